/*
 * Shows a choice parameter as a row or grid of options and turns a press into a parameter edit.
 * Drawing, hit testing and the pointer shape all place options through option_rect, so a change
 * there moves all of them together. The selected option is not stored here: current_option works
 * it out from the parameter each time, while the tree state keeps the hovered option and the
 * cached preview strokes. The hover changes in update, the previews in draw. hash_draw folds in
 * the widget's own inputs to draw, so a new input to draw belongs there too.
 */
#include "velmik/src/widgets/segmented/segmented_control.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <cmath>

namespace velmik {

namespace {

constexpr float disabled_alpha = 0.35f;

gui::Color dimmed(gui::Color c, bool disabled) {
    return disabled ? c.with_alpha(c.a * disabled_alpha) : c;
}

} // namespace

SegmentedControl::SegmentedControl(ChoiceParameter& param_, std::vector<SegmentOption> options_)
    : options(std::move(options_)), param(&param_) {}

// In a grid, custom_height is the height of one row, not of the whole control. Seven options in 3
// columns take 3 rows: 3 * 40 + 2 * 6 = 132 by default, or 3 * 20 + 2 * 4 = 68 with a custom
// height of 20.
float SegmentedControl::control_height() const {
    const auto* grid = std::get_if<SegmentGrid>(&layout_kind);
    if (!grid)
        return custom_height.value_or(28);
    const uint64_t columns = std::max<uint64_t>(grid->columns, 1);
    // Rounds up so a part-filled last row counts. The minimum of 1 also keeps the unsigned rows -
    // 1 below from wrapping when there are no options.
    const uint64_t rows = std::max<uint64_t>((options.size() + columns - 1) / columns, 1);
    const float row = custom_height.value_or(40), gap = custom_height ? 4 : 6;
    return static_cast<float>(rows) * row + static_cast<float>(rows - 1) * gap;
}

// A grid fills left to right, then down: with 3 columns, option 4 lands in column 1, row 1. Its
// row height and gap must match those in control_height, or the last row would miss the bottom
// edge. A row has a margin of 2 and gaps of 2: four options in a width of 100 are (100 - 4 - 6) /
// 4 = 22.5 wide.
gui::Rect SegmentedControl::option_rect(const gui::Rect& b, size_t i) const {
    const float fi = static_cast<float>(i);
    if (const auto* grid = std::get_if<SegmentGrid>(&layout_kind)) {
        const uint64_t columns = std::max<uint64_t>(grid->columns, 1);
        const float row_h = custom_height.value_or(40), gap = custom_height ? 4 : 6;
        const float w =
            (b.width - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
        const float col = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
        return {b.x + col * (w + gap), b.y + row * (row_h + gap), w, row_h};
    }
    const float m = static_cast<float>(std::max<size_t>(options.size(), 1));
    const float w = (b.width - 4 - 2 * (m - 1)) / m;
    return {b.x + 2 + fi * (w + 2), b.y + 2, w, b.height - 4};
}

// A point in the gap between two options belongs to neither and gives nullopt.
std::optional<unsigned> SegmentedControl::option_at(const gui::Rect& b, gui::Point p) const {
    if (std::holds_alternative<SegmentRow>(layout_kind) &&
        !(p.y >= b.y + 2 && p.y < b.y + b.height - 2))
        return std::nullopt;
    for (size_t i = 0; i < options.size(); ++i)
        if (option_rect(b, i).contains(p))
            return static_cast<unsigned>(i);
    return std::nullopt;
}

// Spreads 0..1 evenly over the parameter's options: with five, d is 4 and a value of 0.5 gives
// option 2. Counting at least two keeps d from reaching 0.
unsigned SegmentedControl::current_option() const {
    const float d = static_cast<float>(std::max(param->option_count(), 2) - 1);
    const float option = std::round(param->normalized_value() * d);
    // NaN and negative values fail the comparison and become 0, and fmin caps the top, so the cast
    // to unsigned stays in range.
    return option > 0 ? static_cast<unsigned>(std::fmin(option, d)) : 0;
}

gui::Axes<gui::Length> SegmentedControl::size() const {
    return {width, gui::Length::fixed(control_height())};
}

void draw_shape_preview(gui::Renderer& r, const ShapeFunction& f, gui::Color colour, float cx,
                        float cy, float pw, float ph, ShapePreview* kept) {
    const float x0 = cx - pw / 2;
    // Screen y grows downwards, so positive values are subtracted. Clamping keeps an overshooting
    // shape inside the box.
    auto y_of = [&](float u) { return cy - clamp_between(u, -1, 1) * ph / 2; };
    std::array<gui::Point, 49> samples;
    samples[0] = {x0, y_of(f(0))};
    for (int i = 1; i <= 48; ++i) {
        const float t = static_cast<float>(i) / 48;
        // Stopping just short of 1 keeps a shape that wraps there from jumping back to its start
        // value. The x position uses the full t, so the curve still reaches the right edge.
        samples[i] = {x0 + t * pw, y_of(f(std::fmin(t, 0.9999f)))};
    }
    ShapePreview fresh;
    ShapePreview& preview = kept ? *kept : fresh;
    // The samples are absolute positions, so moving or resizing the preview rebuilds the strokes
    // as well as a new shape does.
    if (!preview.strokes || preview.samples != samples || !(preview.colour == colour)) {
        std::array<LineSegment, 48> segments;
        for (size_t i = 0; i < segments.size(); ++i)
            segments[i] = {samples[i], samples[i + 1], colour, 1.5f};
        preview.strokes = line_segments_geometry(segments);
        preview.samples = samples;
        preview.colour = colour;
    }
    r.draw_geometry(preview.strokes->geometry, preview.strokes->origin);
}

void SegmentedControl::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&,
                                 gui::Layout, gui::Cursor, const gui::Rect&) const {
    const auto& st = tree.get<SegmentedState>();
    // Hashes the rounded option, not the raw value, so a change that stays within one option
    // leaves the hash alone. ~0u stands for no hover.
    h.word(layout_kind.index()).word(current_option()).word(st.hovered.value_or(~0u));
    h.text(label_font.family).word(static_cast<uint64_t>(label_font.weight));
    h.color(accent).number(text_size).number(custom_height).flag(disabled).word(options.size());
    if (const auto* grid = std::get_if<SegmentGrid>(&layout_kind))
        h.word(grid->columns);
    for (const SegmentOption& option : options) {
        if (const auto* label = std::get_if<std::string_view>(&option)) {
            h.text(*label);
            continue;
        }
        const ShapeFunction& f = std::get<ShapeFunction>(option);
        h.word(reinterpret_cast<uintptr_t>(f.value)).word(f.shape);
    }
}

void SegmentedControl::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&,
                            gui::Layout layout, gui::Cursor, const gui::Rect& viewport) const {
    const auto& st = tree.get<SegmentedState>();
    // Makes previews[i] valid for each option below, even after the option list has changed
    // length.
    st.previews.resize(options.size());
    const gui::Rect b = layout.bounds();
    const bool row = std::holds_alternative<SegmentRow>(layout_kind);
    if (row)
        fill_rounded_rect(r, b, palette::background, 8);
    const unsigned current = current_option();
    for (size_t i = 0; i < options.size(); ++i) {
        const gui::Rect s = option_rect(b, i);
        const bool selected = i == current, hovered = st.hovered == i;
        if (row) {
            if (selected || hovered)
                fill_rounded_rect(r, s,
                                  dimmed(selected ? palette::track : palette::panel, disabled), 6);
        } else {
            const gui::Color fill = selected  ? palette::white.with_alpha(0.04f)
                                    : hovered ? palette::panel
                                              : gui::Color{0, 0, 0, 0};
            const gui::Color border = selected ? accent : hovered ? palette::hover : palette::track;
            r.fill_quad({s, {dimmed(border, disabled), 1, gui::Radius(8)}}, dimmed(fill, disabled));
        }
        const gui::Point centre{s.x + s.width / 2, s.y + s.height / 2};
        if (const auto* label = std::get_if<std::string_view>(&options[i])) {
            const gui::Font font = selected ? gui::Font{"Geist", gui::Weight::Medium} : label_font;
            const gui::Color colour = selected || hovered ? palette::text : palette::muted;
            draw_text_line(r, {*label, s.size(), text_size, font}, centre, dimmed(colour, disabled),
                           viewport);
        } else {
            // Leaves 3 on each side of a narrow option, up to a fixed maximum: in a row, a 22.5
            // wide option gets a 16.5 wide curve.
            const float pw = std::fmax(std::fmin(s.width - 6, row ? 22.0f : 32.0f), 1.0f);
            draw_shape_preview(r, std::get<ShapeFunction>(options[i]),
                               dimmed(selected ? accent : palette::muted, disabled), centre.x,
                               centre.y, pw, row ? 12.0f : 16.0f, &st.previews[i]);
        }
    }
}

void SegmentedControl::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout,
                              gui::Cursor c, gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<SegmentedState>();
    auto set_hover = [&](std::optional<unsigned> h) {
        if (st.hovered != h)
            shell.request_redraw();
        st.hovered = h;
    };
    // Drops any hover left from before the control was disabled, and leaves the event uncaptured.
    if (disabled) {
        set_hover(std::nullopt);
        return;
    }
    if (!c.position()) {
        if (is_pointer_move(e))
            set_hover(std::nullopt);
        return;
    }
    const std::optional<unsigned> under = option_at(layout.bounds(), *c.position());
    if (is_pointer_move(e)) {
        set_hover(under);
    } else if ((is_left_press(e) || gui::event_as<gui::touch::FingerPressed>(e)) && under) {
        // A press on the current option makes no edit but is still captured.
        if (*under != current_option())
            select_enum_option(shell, *param, *under);
        shell.capture_event();
    }
}

gui::Interaction SegmentedControl::mouse_interaction(const gui::Tree&, gui::Layout layout,
                                                     gui::Cursor c, const gui::Rect&) const {
    return !disabled && c.position() && option_at(layout.bounds(), *c.position())
               ? gui::Interaction::Pointer
               : gui::Interaction::None;
}

} // namespace velmik
