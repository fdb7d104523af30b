/*
 * Builds the panel of one rack effect: a caption, a display of what the effect does and a row of
 * controls. build_fx_module_panel has panel_parts choose the function for the effect, which
 * returns the display and controls as PanelParts, and then lays them out the same way for all
 * effects. A KnobMaker travels along, sending modulatable knobs through the caller's builder and
 * plain ones through the edit wrapper. Several displays copy parameter values as they are built,
 * so those follow a change at the next build.
 */
#include "src/editor/fx_module_panel.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/fx_rack_rows.hpp"
#include "src/editor/layout_helpers.hpp"
#include "src/editor/lfo_controls.hpp"
#include "tamsel/src/effects/fx_frame.hpp"
#include "velmik/src/fx_rack/drive_curve.hpp"
#include "velmik/src/fx_rack/fx_displays.hpp"
#include "velmik/src/fx_rack/lfo_wave_view.hpp"
#include "velmik/src/widgets/eq_curve/eq_curve.hpp"
#include "velmik/src/widgets/segmented/segmented_control.hpp"
#include "velmik/src/widgets/waveform_view.hpp"

#include <string>
#include <utility>
#include <vector>

namespace vorlane {

namespace {

using gui::Length;
using Controls = std::vector<gui::Element<EditorMessage>>;

constexpr float knob_diameter = 44;
constexpr float sync_toggle_top = 13;
// Synced displays are drawn at this fixed tempo, so they can differ from what is heard when the
// host runs at another.
constexpr float editor_tempo = 120; // the editor does not know the host's

// The FX target indices of the panel's modulatable knobs.
namespace fx_index {
// The numbers cannot be found by counting knobs: 2, 5, 8, 12, 15 and 18 have no modulatable knob
// here. They have to match the indices the knob builder expects, so do not close the gaps.
constexpr std::uint8_t filter_cutoff = 0, filter_res = 1, dist_drive = 3, dist_tone = 4,
                       chorus_rate = 6, chorus_depth = 7, flanger_rate = 9, flanger_depth = 10,
                       flanger_fb = 11, delay_time = 13, delay_fb = 14, reverb_size = 16,
                       reverb_damp = 17, eq_lgain = 19, eq_mfreq = 20, eq_mgain = 21, eq_hgain = 22;
} // namespace fx_index

constexpr std::string_view filter_modes[] = {"LP", "HP", "BP", "Notch"};
// Has to equal the number of labels above, which in turn follow the order of the mode parameter's
// choices.
constexpr std::uint8_t filter_mode_count = 4;

// What one effect's panel is made of, before composition.
struct PanelParts {
    gui::Element<EditorMessage> display;
    Controls controls;
};

// Builds the knobs of one panel: modulatable ones through the builder, plain ones through the
// edit wrapper.
struct KnobMaker {
    // Held by reference, so a KnobMaker must not outlive the builder it was made from.
    const FxKnobBuilder& builder;
    ParamEditWrapper wrap;

    gui::Element<EditorMessage> mod(FloatParameter& p, std::string_view caption, std::uint8_t index,
                                    bool bipolar = false) const {
        // The knob is finished before it is moved to the builder, because this function has no
        // hold on it afterwards.
        velmik::Knob k = fx_panel_knob(p, caption);
        k.bipolar = bipolar;
        return builder(index, std::move(k));
    }
    gui::Element<EditorMessage> plain(FloatParameter& p, std::string_view caption) const {
        return gui::Element<ParamEdit>(fx_panel_knob(p, caption)).map(wrap);
    }
    gui::Element<EditorMessage> cell(FloatParameter& rate, ChoiceParameter& sync,
                                     std::string_view caption, std::uint8_t index) const {
        return build_fx_knob_cell(builder, wrap, rate, sync, caption, index);
    }
    // For widgets other than knobs that report edits, here the mode selector and the LFO and EQ
    // displays.
    gui::Element<EditorMessage> edits(gui::Element<ParamEdit> e) const {
        return std::move(e).map(wrap);
    }
};

// An initializer list would have to copy the elements, so they are forwarded one by one. The fold
// runs from left to right, which makes the order of the arguments the order of the controls in the
// row.
template <class... E> Controls controls_of(E&&... e) {
    Controls out;
    (out.push_back(std::forward<E>(e)), ...);
    return out;
}

// The rate the wave view draws: one cycle per division at the editor's tempo while synced.
float shown_lfo_rate(const FloatParameter& rate, const ChoiceParameter& sync) {
    return is_rate_synced(sync) ? synced_rate_hz(sync.value()) : rate.value();
}

// The view keeps the addresses of the rate and sync parameters, so both must outlive it, while the
// rate and depth it draws are copied now. Depth is taken unmodulated, so the wave keeps the height
// set on the knob while modulation runs.
velmik::LfoWaveView lfo_display(FloatParameter& rate, ChoiceParameter& sync,
                                const FloatParameter& depth, gui::Color accent) {
    velmik::LfoWaveView view(Length::fill(), Length::fill(), accent);
    view.rate_param = &rate;
    view.sync_param = &sync;
    view.rate = shown_lfo_rate(rate, sync);
    view.depth = depth.unmodulated_normalized_value();
    return view;
}

PanelParts filter_panel(tamsel::FilterFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    // Cutoff, resonance and mode are copied into the view, which reports no edits; the selector
    // and the two knobs below do the editing.
    velmik::FilterResponseView view(Length::fill(), Length::fill(), accent);
    view.cutoff = p.cutoff.value();
    view.resonance = p.resonance.value();
    view.mode = static_cast<std::uint8_t>(velmik::choice_option(p.mode.value(), filter_mode_count));
    velmik::SegmentedControl modes(p.mode, {std::begin(filter_modes), std::end(filter_modes)});
    modes.width = Length::fixed(180);
    modes.text_size = 11;
    modes.accent = palette::accent;
    auto selector =
        gui::Container<EditorMessage>(knobs.edits(std::move(modes))).padding(gui::Padding(10, 0));
    return {std::move(view),
            controls_of(std::move(selector), knobs.mod(p.cutoff, "Cutoff", fx_index::filter_cutoff),
                        knobs.mod(p.resonance, "Resonance", fx_index::filter_res))};
}

PanelParts distortion_panel(tamsel::DistortionFxParams& p, gui::Color accent,
                            const KnobMaker& knobs) {
    // The curve is computed from the present drive value. It sends no edits, so it goes into the
    // panel without the wrapper the LFO and EQ displays need.
    velmik::WaveformView curve(velmik::build_drive_curve(p.drive.value()));
    curve.height = Length::fill();
    curve.colour = accent;
    curve.peak_floor = 1.0f;
    return {std::move(curve), controls_of(knobs.mod(p.drive, "Drive", fx_index::dist_drive),
                                          knobs.mod(p.tone, "Tone", fx_index::dist_tone))};
}

// Time is a plain knob and has no entry in fx_index, whereas rate and depth can be modulated.
PanelParts chorus_panel(tamsel::ChorusFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    return {knobs.edits(lfo_display(p.rate, p.sync, p.depth, accent)),
            controls_of(knobs.cell(p.rate, p.sync, "Rate", fx_index::chorus_rate),
                        knobs.mod(p.depth, "Depth", fx_index::chorus_depth),
                        knobs.plain(p.delay, "Time"))};
}

// Uses the same wave view as the chorus and adds the polarity. Feedback can be negative, so its
// knob is the one here that asks for the bipolar form.
PanelParts flanger_panel(tamsel::FlangerFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    velmik::LfoWaveView view = lfo_display(p.rate, p.sync, p.depth, accent);
    view.polarity = p.feedback.value(); // a negative feedback flips the wave
    return {knobs.edits(std::move(view)),
            controls_of(knobs.cell(p.rate, p.sync, "Rate", fx_index::flanger_rate),
                        knobs.mod(p.depth, "Depth", fx_index::flanger_depth),
                        knobs.plain(p.delay, "Time"),
                        knobs.mod(p.feedback, "Feedback", fx_index::flanger_fb, true))};
}

PanelParts delay_panel(tamsel::DelayFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    velmik::DelayTapsView view(Length::fill(), Length::fill(), accent);
    // An empty result means there is no synced time, and the time parameter is used instead. At
    // 120 beats a minute a quarter note lasts 0.5 s, whatever tempo the host plays.
    view.time = tamsel::synced_delay_time(p, editor_tempo).value_or(p.time.value());
    view.feedback = p.feedback.value();
    return {std::move(view), controls_of(knobs.cell(p.time, p.sync, "Time", fx_index::delay_time),
                                         knobs.mod(p.feedback, "Feedback", fx_index::delay_fb))};
}

// The view is given size, damping and width, so turning Pre-delay does not alter the drawing.
PanelParts reverb_panel(tamsel::ReverbFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    velmik::ReverbDecayView view(Length::fill(), Length::fill(), accent);
    view.room_size = p.size.value();
    view.damping = p.damp.value();
    view.stereo_width = p.width.value();
    return {std::move(view),
            controls_of(knobs.mod(p.size, "Size", fx_index::reverb_size),
                        knobs.mod(p.damp, "Damping", fx_index::reverb_damp),
                        knobs.plain(p.width, "Width"), knobs.plain(p.pre_delay, "Pre-delay"))};
}

// The curve receives the whole parameter group and reports edits of its own, so curve and knobs
// work on the same parameters. The controls run from the low end to the high end.
PanelParts eq_panel(tamsel::EqFxParams& p, gui::Color accent, const KnobMaker& knobs) {
    return {knobs.edits(velmik::EqCurve(p, accent)),
            controls_of(knobs.plain(p.low_cut, "Low cut"), knobs.plain(p.low_freq, "Low"),
                        knobs.mod(p.low_gain, "Low gain", fx_index::eq_lgain),
                        knobs.mod(p.mid_freq, "Mid", fx_index::eq_mfreq),
                        knobs.mod(p.mid_gain, "Mid gain", fx_index::eq_mgain),
                        knobs.plain(p.mid_q, "Q"), knobs.plain(p.high_freq, "High"),
                        knobs.mod(p.high_gain, "High gain", fx_index::eq_hgain),
                        knobs.plain(p.high_cut, "High cut"))};
}

std::optional<PanelParts> panel_parts(std::uint8_t effect, tamsel::FxParams& fx, gui::Color accent,
                                      const KnobMaker& knobs) {
    switch (static_cast<tamsel::EffectKind>(effect)) {
    case tamsel::EffectKind::Filter:
        return filter_panel(fx.filter, accent, knobs);
    case tamsel::EffectKind::Distortion:
        return distortion_panel(fx.distortion, accent, knobs);
    case tamsel::EffectKind::Chorus:
        return chorus_panel(fx.chorus, accent, knobs);
    case tamsel::EffectKind::Flanger:
        return flanger_panel(fx.flanger, accent, knobs);
    case tamsel::EffectKind::Delay:
        return delay_panel(fx.delay, accent, knobs);
    case tamsel::EffectKind::Reverb:
        return reverb_panel(fx.reverb, accent, knobs);
    case tamsel::EffectKind::Eq:
        return eq_panel(fx.eq, accent, knobs);
    }
    // Reached when the number matches no case. The caller then shows an empty column.
    return std::nullopt;
}

} // namespace

// The common look of the panel's knobs. Callers can still change the returned knob, as KnobMaker
// does for the bipolar form.
velmik::Knob fx_panel_knob(velmik::ParamRef param, std::string_view caption) {
    velmik::Knob k(param, std::string(caption), knob_diameter);
    k.label_font = geist;
    k.text_size = 11;
    k.colour = palette::accent;
    return k;
}

gui::Element<EditorMessage> build_fx_knob_cell(const FxKnobBuilder& knob_builder,
                                               ParamEditWrapper wrap_edit, FloatParameter& rate,
                                               ChoiceParameter& sync, std::string_view caption,
                                               std::uint8_t index) {
    // Captures the caption and index parameters by reference, so it has to be called before this
    // function returns. It makes the modulatable knob for the free-running form.
    auto free_rate = [&] { return knob_builder(index, fx_panel_knob(rate, caption)); };
    return build_rate_with_toggle<EditorMessage>(
        build_synced_rate_knob<EditorMessage>(sync, std::string(caption), knob_diameter, wrap_edit,
                                              free_rate),
        sync, sync_toggle_top, wrap_edit);
}

gui::Element<EditorMessage> build_fx_module_panel(std::uint8_t effect, tamsel::FxParams& fx,
                                                  gui::Color accent,
                                                  const FxKnobBuilder& knob_builder,
                                                  ParamEditWrapper wrap_edit) {
    auto column = gui::Column<EditorMessage>().spacing(12).height(Length::fill());
    // The KnobMaker is a temporary that is gone after this statement, so the panel functions must
    // not leave a reference to it in the elements they return.
    std::optional<PanelParts> parts =
        panel_parts(effect, fx, accent, KnobMaker{knob_builder, wrap_edit});
    if (!parts)
        return column;
    auto controls = gui::Row<EditorMessage>().width(Length::fill());
    // The controls share the width equally: the filter's three get a third each and the
    // equalizer's nine a ninth each.
    for (auto& control : parts->controls)
        controls.push(gui::Container<EditorMessage>(std::move(control))
                          .width(Length::fill())
                          .align_x(gui::Align::Center));
    // The entry is dereferenced without a test, which relies on the rack having one for each
    // effect that panel_parts accepts. Other numbers have returned above.
    column.push(build_caption(fx_rack_entry(fx, effect)->name))
        .push(gui::Container<EditorMessage>(std::move(parts->display))
                  .width(Length::fill())
                  .height(Length::fill()))
        .push(std::move(controls));
    return column;
}

} // namespace vorlane
