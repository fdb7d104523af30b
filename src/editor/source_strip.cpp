/*
 * Builds the strip of modulation source tiles and the bar that takes its place while a source is
 * armed. build_source_strip makes that choice from the panel state; in the normal case it reads
 * the live values once and passes them to build_source_group for both groups. Tiles and buttons
 * change no state themselves: they emit panel messages. The meters are drawn by a free function
 * from a small record of source and value.
 */
#include "src/editor/source_strip.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "src/editor/display_widget.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/route_views.hpp"
#include "src/editor/widget_styles.hpp"
#include "src/lib/mod_source_text.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane {

namespace mod_panel = velmik::mod_panel;
using velmik::source_colour;

namespace {

// The two lists together hold 0..10 without overlap, in display order; a new source needs a place
// in one of them to get a tile.
constexpr std::uint8_t voice_sources[] = {0, 1, 2, 3, 9};
constexpr std::uint8_t play_sources[] = {4, 5, 6, 7, 8, 10};

// Wraps the output-parameter form so that a name can be used inside an expression.
std::string source_name(std::uint8_t source) {
    std::string name;
    format_source_name(source, name);
    return name;
}

gui::Element<ModPanelMessage> strip_button(std::string label, float padding_x,
                                           ModPanelMessage message) {
    return gui::Button<ModPanelMessage>(build_button_text(std::move(label)))
        .padding(gui::Padding(2, padding_x))
        .style(plain_button_style)
        .on_press(std::move(message));
}

struct SourceMeterRecord {
    std::uint8_t source;
    float value;
};

// Covers both fields that draw_source_meter reads. A new field that affects the drawing belongs in
// the hash too, or a change in it would leave the hash as it was.
void hash_record(gui::DrawHash& h, const SourceMeterRecord& m) {
    h.word(m.source).number(m.value);
}

// The chip, then the bar clipped to it.
void draw_source_meter(gui::Renderer& r, const gui::Rect& bounds, const SourceMeterRecord& m) {
    // One-way sources fill from the left: 0.25 gives a 4 px bar out of 16.
    float gap = 0, bar = 16 * std::clamp(m.value, 0.0f, 1.0f);
    if (velmik::is_two_way_source(m.source)) {
        // Two-way sources grow from the centre at 8 px: 0.5 covers 8..12, while -0.5 gives a gap
        // of 4 and a bar of 4, covering 4..8.
        const float v = std::clamp(m.value, -1.0f, 1.0f);
        gap = v >= 0 ? 8 : 8 + 8 * v;
        bar = 8 * std::fabs(v);
    }
    gui::draw_container_background(r, bounds, chip_style_r2());
    // This must be paired with the pop below, or the clip would go on limiting what is drawn after
    // the meter.
    r.push_clip(bounds);
    // fmax returns its other argument when one is NaN, so a NaN gap or width becomes 0.
    gui::draw_container_background(
        r, {bounds.x + std::fmax(gap, 0.0f), bounds.y, std::fmax(bar, 0.0f), 4},
        tinted_panel_style(source_colour(m.source)));
    r.pop_clip();
}

// Both forms of the strip start from this row, so its fixed height keeps the layout below from
// jumping when a source is armed.
gui::Row<ModPanelMessage> strip_row() {
    gui::Row<ModPanelMessage> row;
    row.spacing(6).align_y(gui::Align::Center).height(gui::Length::fixed(22));
    return row;
}

// The panel's note while it lasts, with its offer of the modulation page.
void push_status_note(gui::Row<ModPanelMessage>& row, const velmik::ModPanelState& state,
                      gui::Instant now) {
    const velmik::StatusNote& note = state.status_note;
    // The text is dereferenced below without a test of its own, so a note that counts as visible
    // must hold one.
    if (!velmik::is_status_note_visible(note, now))
        return;
    row.push(build_small_text(*note.text, note.accent_text ? state.accent : palette::muted));
    if (note.offer_mod_page)
        row.push(strip_button("Mod page", 8, mod_panel::OpenModPage{}));
}

// An armed click on a full table is refused with the note, so the armed bar shows it too:
// without it the click would seem to do nothing.
gui::Element<ModPanelMessage> build_armed_bar(const velmik::ModPanelState& state,
                                              gui::Instant now) {
    const std::uint8_t a = state.armed_source;
    gui::Row<ModPanelMessage> row = strip_row();
    // The tile sends the same press message as this source's tile in the strip, but shows a
    // pointer instead of a grab hand and reports no enter or exit.
    row.push(gui::MouseArea<ModPanelMessage>(build_source_tile(a))
                 .on_press(mod_panel::SourcePressed{a})
                 .interaction(gui::Interaction::Pointer));
    row.push(build_small_text("Drag a control to set its " + source_name(a) +
                                  " amount; click to add or remove it",
                              source_colour(a)));
    // The filler pushes the note and the button to the right end, so "Done" keeps its place
    // whether or not a note is shown.
    row.push(gui::Space(gui::Length::fill(), gui::Length::shrink()));
    push_status_note(row, state, now);
    row.push(strip_button("Done", 10, mod_panel::Dismiss{}));
    return row;
}

} // namespace

gui::Element<ModPanelMessage> build_tooltip_bubble(std::string text) {
    return gui::Container<ModPanelMessage>(build_small_text(std::move(text), palette::text))
        .padding(gui::Padding(4, 8))
        .style(panel_style_r4b());
}

gui::Element<ModPanelMessage> build_source_tile(std::uint8_t source) {
    const gui::Color colour = source_colour(source);
    auto row = gui::Row<ModPanelMessage>()
                   .spacing(6)
                   .align_y(gui::Align::Center)
                   .push(build_source_badge<ModPanelMessage>(source, colour))
                   .push(build_small_text(source_name(source), palette::text));
    return gui::Container<ModPanelMessage>(std::move(row))
        .padding(gui::Padding(2, 8))
        .style(card_style_r10(colour, true));
}

// Names the targets a source currently reaches. Routes that are bypassed, have target 0 or have a
// zero amount are left out; if none remain the result is empty, without the arrow.
std::string list_source_targets_text(const velmik::ModRouteTable& snapshot, std::uint8_t source) {
    std::vector<std::string_view> labels;
    for (const velmik::ModRoute& r : snapshot) {
        if (r.source != source || r.bypass || r.target == 0 || r.amount == 0.0f)
            continue;
        const std::string_view label = velmik::target_label(r.target);
        // Compared by label, not by target id, so targets that share a label appear once, where
        // they first occur: labels A, B, A give "→ A, B".
        if (std::find(labels.begin(), labels.end(), label) == labels.end())
            labels.push_back(label);
    }
    if (labels.empty())
        return {};
    std::string text = "→ ";
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += labels[k];
    }
    return text;
}

// Drawn from the value rather than laid out from it: the value moves every frame, and lengths
// that move would lay the whole window out again each time.
gui::Element<ModPanelMessage> build_source_meter(std::uint8_t source, float value) {
    // draw_source_meter computes with the same 16 by 4 px, so the numbers must change together.
    return DisplayWidget<ModPanelMessage, SourceMeterRecord, draw_source_meter>(
        gui::Length::fixed(16), gui::Length::fixed(4), {source, value});
}

// Appends a title and one tile per source to the caller's row and returns that same row. Without
// values the tiles show badges only.
gui::Row<ModPanelMessage>& build_source_group(const std::optional<std::vector<float>>& values,
                                              gui::Row<ModPanelMessage>& row, std::string title,
                                              std::span<const std::uint8_t> sources) {
    row.push(build_small_text(std::move(title), palette::subtle));
    for (const std::uint8_t s : sources) {
        gui::Row<ModPanelMessage> content;
        content.spacing(4).align_y(gui::Align::Center);
        content.push(build_source_badge<ModPanelMessage>(s, source_colour(s)));
        // A source past the end of the values gets a meter at zero instead of a read out of range:
        // with 10 values, source 10 shows 0.
        if (values)
            content.push(build_source_meter(s, s < values->size() ? (*values)[s] : 0.0f));
        auto tile = gui::Container<ModPanelMessage>(std::move(content))
                        .padding(gui::Padding(2, 4))
                        .style(panel_style_r6());
        auto area = gui::MouseArea<ModPanelMessage>(std::move(tile))
                        .on_press(mod_panel::SourcePressed{s})
                        .on_enter(mod_panel::SourceEntered{s})
                        .on_exit(mod_panel::SourceExited{s})
                        .interaction(gui::Interaction::Grab);
        // The closure copies s, since it may run after the loop variable is gone.
        row.push(gui::Tooltip<ModPanelMessage>(
                     std::move(area), [s] { return build_tooltip_bubble(source_name(s)); },
                     gui::TooltipPosition::Top)
                     .gap(0));
    }
    return row;
}

gui::Element<ModPanelMessage> build_source_strip(const velmik::ModPanelState& state,
                                                 gui::Instant now) {
    // Checked first because the armed bar replaces the whole strip and needs no source values.
    if (state.armed_source != velmik::no_source)
        return build_armed_bar(state, now);
    // One snapshot serves both groups, so the meters of a view come from the same read. If the
    // panel has no values the optional stays empty, which differs from an empty vector: that would
    // draw meters at zero.
    std::optional<std::vector<float>> values;
    if (state.source_values)
        values = snapshot_mod_values(*state.source_values);
    gui::Row<ModPanelMessage> row = strip_row();
    build_source_group(values, row, "Voice", voice_sources);
    row.push(gui::Container<ModPanelMessage>(build_separator<ModPanelMessage>())
                 .height(gui::Length::fixed(14)));
    build_source_group(values, row, "Play", play_sources);
    row.push(build_small_text("Click to arm, or drag onto a control", palette::disabled));
    row.push(gui::Space(gui::Length::fill(), gui::Length::shrink()));
    push_status_note(row, state, now);
    return row;
}

} // namespace vorlane
