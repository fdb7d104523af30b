/*
 * Shows the string's four material properties as a table, with a bar profile and knobs in each
 * row. material_rows ties a property to its section, modulation target and parameters, and
 * build_material_content turns those entries into rows under the heads. The bars join two sources:
 * their shape comes from the string snapshot, their overall height from the amount parameter.
 * mass_bar_values works these out while the view is built, and draw_mass_bars later paints the
 * stored values without going back to the snapshot.
 */
#include "src/editor/material_rows.hpp"

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/hover_section.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/palette.hpp"
#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane {

void draw_mass_bars(gui::Renderer& r, const gui::Rect& b, const MassBarsRecord& bars) {
    velmik::fill_panel_rect(r, b);
    const size_t n = bars.values.size();
    // The empty panel is still drawn; returning here avoids a division by zero for the slot width.
    if (n == 0)
        return;
    const float slot = std::max(b.width - 10, 0.0f) / static_cast<float>(n);
    const float usable = std::max(b.height - 10, 0.0f);
    const gui::Color colour =
        bars.highlighted ? bars.colour.with_alpha(0.9f) : palette::text.with_alpha(0.32f);
    for (size_t i = 0; i < n; ++i) {
        // fmax takes 0 over NaN, so such a value draws the minimum bar.
        const float v = std::fmin(std::fmax(bars.values[i], 0.0f), 1.0f);
        // At least 1 px high, so a value of zero still leaves a mark for its mass.
        const float h = std::max(v * usable, 1.0f);
        velmik::fill_rect(r,
                          {b.x + 5 + (static_cast<float>(i) + 0.2f) * slot, b.y + b.height - 5 - h,
                           0.6f * slot, h},
                          colour);
    }
}

// At amount 0.5 the mean stands at 0.425, and a mass with twice the mean gets 0.85. At amount 1
// the same mass gets 1.4; results are not limited here, draw_mass_bars cuts them at 1.
std::vector<float> mass_bar_values(const tamsel::SnapshotArray& a, float amount) {
    const float scale = 0.15f + 0.55f * amount;
    float sum = 0;
    for (const float v : a)
        sum += v;
    // The factor fits a profile of 64 entries and has to change along with the array's size.
    const float mean = sum * (1.0f / 64);
    std::vector<float> out(a.size(), scale);
    // A NaN mean fails this test too, so the bars then keep the flat height they were filled with.
    if (mean > 0)
        for (size_t i = 0; i < a.size(); ++i)
            out[i] = a[i] * scale / mean;
    return out;
}

// Returns a reference into the snapshot, which must outlive its use. Stiffness and sections
// without a material property both take the default branch.
const tamsel::SnapshotArray& material_profile(const tamsel::StringSnapshotData& c,
                                              EditorSection s) {
    switch (s) {
    case EditorSection::Tension:
        return c.tensions;
    case EditorSection::Damping:
        return c.dampings;
    case EditorSection::Weight:
        return c.masses;
    default:
        return c.stiffnesses;
    }
}

// The order here is the order on screen; the target numbers do not follow it. The entries point
// into `p`, and `highs` is null except for damping, so it must be tested before use.
std::array<MaterialRow, 4> material_rows(SynthParams& p) {
    return {{
        {"Stiffness", EditorSection::Stiffness, 11, &p.stiffness, &p.stiffness_slope,
         &p.stiffness_scatter, nullptr},
        {"Tension", EditorSection::Tension, 10, &p.tension, &p.tension_slope, &p.tension_scatter,
         nullptr},
        {"Damping", EditorSection::Damping, 12, &p.damping, &p.damping_slope, &p.damping_scatter,
         &p.damping_highs},
        {"Weight", EditorSection::Weight, 13, &p.weight, &p.weight_slope, &p.weight_scatter,
         nullptr},
    }};
}

namespace {

gui::Text head(const char* label, gui::Length width, gui::Align align) {
    return gui::text(label)
        .font(geist_mono_medium)
        .size(10.5f)
        .line_height(1.3f)
        .color(palette::disabled)
        .width(width)
        .align_x(align);
}

gui::Element<EditorMessage> small_knob(FloatParameter& param, bool bipolar) {
    velmik::Knob knob(param, std::nullopt, 24);
    knob.show_value = true;
    knob.bipolar = bipolar;
    return gui::Element<velmik::ParamEdit>(std::move(knob)).map([](velmik::ParamEdit&& e) {
        return wrap_param_edit_message(e);
    });
}

} // namespace

// The widths and the spacing of 12 have to stay in step with the cells of build_material_row, or
// the heads no longer stand over their columns. The leading 70 px space matches the name cell.
gui::Element<EditorMessage> build_material_heads() {
    const auto narrow = gui::Length::fixed(36);
    return gui::Row<EditorMessage>()
        .spacing(12)
        .push(gui::Space(gui::Length::fixed(70), gui::Length::shrink()))
        .push(head("PROFILE", gui::Length::fill(), gui::Align::Start))
        .push(head("AMOUNT", gui::Length::fixed(42), gui::Align::Center))
        .push(head("SLOPE", narrow, gui::Align::Center))
        .push(head("SCATTER", narrow, gui::Align::Center))
        .push(head("HIGHS", narrow, gui::Align::Center));
}

gui::Element<EditorMessage> build_material_row(const tamsel::StringSnapshotData& chain,
                                               EditorSection highlight, const MaterialRow& row,
                                               const AmountKnobBuilder& amount_knob) {
    // Drives both the name's colour and the bars' colour, so the whole row lights up together.
    const bool lit = highlight == row.section;
    // The bars use the unmodulated amount, so their height follows the knob's setting and does not
    // move with the modulation.
    auto cells = gui::Row<EditorMessage>()
                     .spacing(12)
                     .align_y(gui::Align::Center)
                     .push(build_small_text(row.name, lit ? palette::text : palette::muted)
                               .width(gui::Length::fixed(70)))
                     .push(MassBars<EditorMessage>(
                         gui::Length::fill(), gui::Length::fixed(34),
                         {mass_bar_values(material_profile(chain, row.section),
                                          row.amount->unmodulated_normalized_value()),
                          palette::accent, lit}))
                     .push(amount_knob(row))
                     .push(small_knob(*row.slope, true))
                     .push(small_knob(*row.scatter, false));
    // The empty cell is as wide as the HIGHS head, which keeps the columns of all four rows
    // aligned.
    if (row.highs)
        cells.push(small_knob(*row.highs, false));
    else
        cells.push(gui::Space(gui::Length::fixed(36), gui::Length::shrink()));
    return wrap_hover_section(std::move(cells), row.section);
}

gui::Column<EditorMessage> build_material_content(const tamsel::StringSnapshotData& chain,
                                                  EditorSection highlight, SynthParams& params,
                                                  const AmountKnobBuilder& amount_knob) {
    // 2 rather than 4 between the rows: at the default window size four rows of 4 would stand
    // 6 px past the card's padding.
    auto column = gui::Column<EditorMessage>().spacing(2);
    column.push(build_material_heads());
    // The array is a temporary that lives until the loop ends. An amount knob builder may
    // therefore read the row during the call but must not keep a reference to it.
    for (const MaterialRow& row : material_rows(params))
        column.push(build_material_row(chain, highlight, row, amount_knob));
    return column;
}

} // namespace vorlane
