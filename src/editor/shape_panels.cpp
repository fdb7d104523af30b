/*
 * Builds the LFO and envelope panels from parameter sets, together with the curve previews used by
 * shape selectors. The two preview functions share one helper and differ in the curve they pass
 * and the number of shapes. build_lfo_panel binds the selector, the controls and the wave display
 * to one set, so they work on the same parameters; build_envelope_panel does the same with an
 * editor and four knobs. The sets are passed by reference and handed on to the widgets, not copied
 * here.
 */
#include "src/editor/shape_panels.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "src/dsp/excitation.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/lfo_controls.hpp"
#include "velmik/src/fx_rack/lfo_wave_view.hpp"
#include "velmik/src/widgets/envelope_editor.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <cmath>

namespace vorlane {

namespace {

using gui::Length;
using velmik::ParamEdit;

constexpr std::uint8_t lfo_shape_count = 6, strike_shape_count = 7, s_and_h = 5;
constexpr float held_steps[] = {0.6f, -0.4f, 0.9f, -0.8f};

// first must not exceed end, or the reserve size turns negative and then huge. Indices from count
// on draw shape 0 but keep their place: first 4, end 8 and a count of 6 give shapes 4, 5, 0, 0.
std::vector<velmik::SegmentOption> previews(float (*shape)(std::uint8_t, float), std::uint8_t first,
                                            std::uint8_t end, std::uint8_t count) {
    std::vector<velmik::SegmentOption> out;
    out.reserve(end - first);
    for (unsigned i = first; i < end; ++i)
        out.emplace_back(
            velmik::ShapeFunction{shape, static_cast<std::uint8_t>(i < count ? i : 0)});
    return out;
}

gui::Element<ParamEdit> knob(velmik::ParamRef param, const char* label, float diameter) {
    velmik::Knob k(param, std::string(label), diameter);
    k.label_font = geist;
    return k;
}

} // namespace

// The wave view's shapes, but S&H as fixed steps: a preview has no cycles to draw values for.
float lfo_shape_value(std::uint8_t k, float t) {
    if (k != s_and_h)
        return velmik::lfo_shape_value(k, t, 0);
    // t = 0.3 gives q = 1 and so -0.4; t = 1 gives 4, held at 3, and so -0.8. A negative or NaN t
    // fails the q > 0 test and takes the first step.
    const float q = std::floor(4 * t);
    return held_steps[q > 0 ? static_cast<int>(std::fmin(q, 3.0f)) : 0];
}

float lfo_display_rate(const tamsel::LfoParams& set) {
    // A division counts only while the sync choice is exposed; a hidden choice leaves the free
    // rate in charge even if it holds one.
    if (set.sync_exposed && is_rate_synced(set.sync))
        return synced_rate_hz(set.sync.value());
    return set.rate.value();
}

// The helper takes a bare function pointer, so a preview curve has to depend on these two
// arguments alone.
float call_lfo_shape(std::uint8_t k, float t) {
    return lfo_shape_value(k, t);
}

float call_profile_shape(std::uint8_t k, float t) {
    return strike_shape_preview(k, t);
}

std::vector<velmik::SegmentOption> lfo_panel_shape_previews(std::uint8_t first, std::uint8_t end) {
    return previews(call_lfo_shape, first, end, lfo_shape_count);
}

std::vector<velmik::SegmentOption> strike_shape_previews(std::uint8_t first, std::uint8_t end) {
    return previews(call_profile_shape, first, end, strike_shape_count);
}

gui::Element<ParamEdit> build_lfo_panel(tamsel::LfoParams& set, gui::Color colour) {
    velmik::SegmentedControl shape(set.shape, lfo_panel_shape_previews(0, lfo_shape_count));
    shape.layout_kind = velmik::SegmentGrid{3};
    shape.custom_height = 20;
    shape.label_font = geist;

    auto controls =
        gui::Row<ParamEdit>()
            .spacing(12)
            .align_y(gui::Align::Center)
            .push(std::move(shape))
            .push(build_lfo_controls(set, set.sync_exposed ? &set.sync : nullptr, "Rate", 36));
    if (set.delay_exposed)
        controls.push(knob(set.delay, "Delay", 36));

    velmik::LfoWaveView wave(Length::fill(), Length::fixed(64), colour);
    // The display gets the parameter to edit and, below, a rate to run at; the two can differ
    // while a division is chosen.
    wave.rate_param = &set.rate;
    // A hidden sync choice must not turn the display's drag into division steps.
    wave.sync_param = set.sync_exposed ? &set.sync : nullptr;
    wave.rate = lfo_display_rate(set);
    // Checked as a signed value before the cast, so -1 or 6 falls back to shape 0 and the display
    // never gets an index above 5.
    const std::int32_t k = set.shape.value();
    wave.shape = static_cast<std::uint8_t>(k >= 0 && k < lfo_shape_count ? k : 0);

    return gui::Column<ParamEdit>()
        .spacing(12)
        .push(gui::Container<ParamEdit>(std::move(wave))
                  .width(Length::fill())
                  .height(Length::fixed(44)))
        .push(std::move(controls));
}

gui::Element<ParamEdit> build_envelope_panel(tamsel::EnvelopeParams& set, gui::Color colour,
                                             std::uint8_t form, float editor_height,
                                             float knob_diameter) {
    const bool compact = form == 1;
    const float d = compact ? knob_diameter : 44;
    // This is the left-to-right order of the knobs. Attack must stay first, as the loop recognises
    // the knob without a spacer before it by that address.
    const std::pair<velmik::FloatParameter*, const char*> knobs[] = {{&set.attack, "Attack"},
                                                                     {&set.decay, "Decay"},
                                                                     {&set.sustain, "Sustain"},
                                                                     {&set.release, "Release"}};
    auto row = gui::Row<ParamEdit>().align_y(gui::Align::Start);
    // In the compact form, three equal fillers between four knobs put the first at the left edge
    // and the last at the right; otherwise the knobs sit side by side.
    for (const auto& [param, label] : knobs) {
        if (compact && param != &set.attack)
            row.push(gui::Space(Length::fill(), Length::shrink()));
        row.push(knob(*param, label, d));
    }

    // The editor takes the same four parameters as the knobs, so a drag in either one edits the
    // same values.
    velmik::EnvelopeEditor editor(set.attack, set.decay, set.sustain, set.release, colour);
    editor.width = Length::fill();
    editor.height = Length::fixed(editor_height);
    editor.labels = false;
    return gui::Column<ParamEdit>().spacing(12).push(std::move(editor)).push(std::move(row));
}

gui::Element<ParamEdit> build_mod_envelope_panel(tamsel::EnvelopeParams& set, gui::Color colour) {
    return build_envelope_panel(set, colour, 1, 44, 36);
}

} // namespace vorlane
