/*
 * Builds an LFO's rate control: a free-running knob, or a knob over tempo divisions with a Sync
 * toggle beside it. The sync parameter's plain value picks the form: 0 runs free, 1 and up are
 * divisions. The controls write no parameter here; they send ParamEdits, and those of the division
 * knob pass through keep_on_divisions first.
 */
#include "src/editor/lfo_controls.hpp"

#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/widget_styles.hpp"
#include "tamsel/src/params/choices.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

namespace vorlane {

namespace {

constexpr std::int32_t first_division = 1, quarter_note = 5;

ParamEdit identity(ParamEdit e) {
    return e;
}

// A drag or wheel past the first division stays on it instead of leaving tempo sync.
ParamEdit keep_on_divisions(ParamEdit e, const ChoiceParameter& sync) {
    // Other steps pass through unchanged. A Set that lands on plain 0 leaves with the normalized
    // value of division 1.
    if ((e.step == velmik::ParamEditStep::Set || e.step == velmik::ParamEditStep::SetOnce) &&
        sync.plain_of(e.value) < first_division)
        e.value = sync.normalized_of(first_division);
    return e;
}

gui::Element<ParamEdit> plain_knob(velmik::ParamRef param, std::string label, float diameter) {
    velmik::Knob k(param, std::move(label), diameter);
    k.label_font = geist;
    return k;
}

} // namespace

bool is_rate_synced(const ChoiceParameter& sync) {
    return tamsel::is_tempo_synced(sync.value());
}

float synced_rate_hz(std::int32_t division) {
    // The check also keeps a free-running value from indexing the table. At 2 beats per second, a
    // cycle of four beats gives 0.5 Hz.
    return tamsel::is_tempo_synced(division) ? 2.0f / tamsel::sync_beats_per_cycle[division] : 0;
}

gui::Element<ParamEdit> build_sync_rate_row(ChoiceParameter& sync) {
    const bool synced = is_rate_synced(sync);
    const float next = sync.normalized_of(synced ? 0 : quarter_note);
    return gui::Button<ParamEdit>(gui::text("Sync").font(geist_mono).size(9.5f).line_height(1.3f))
        .padding(gui::Padding(2, 4))
        .style(selectable_text_button_style(synced))
        .on_press(velmik::set_once_edit(velmik::ParamRef(sync), next));
}

gui::Element<ParamEdit> build_division_knob(ChoiceParameter& sync, std::string label,
                                            float diameter) {
    // The mapping runs when an edit arrives, after this call has returned, so the parameter must
    // outlive the element.
    ChoiceParameter* param = &sync;
    return plain_knob(velmik::ParamRef(sync), std::move(label), diameter)
        .map([param](ParamEdit&& e) { return keep_on_divisions(e, *param); });
}

gui::Element<ParamEdit> build_lfo_controls(tamsel::LfoParams& set, ChoiceParameter* sync,
                                           std::string_view label, float diameter) {
    auto rate_knob = [&] {
        return plain_knob(velmik::ParamRef(set.rate), std::string(label), diameter);
    };
    if (!sync)
        return rate_knob();
    // At a diameter of 36 the toggle starts 9 px down, which puts it about level with the knob's
    // middle.
    return build_rate_with_toggle<ParamEdit>(
        build_synced_rate_knob<ParamEdit>(*sync, std::string(label), diameter, identity, rate_knob),
        *sync, diameter / 2 - 9, identity);
}

} // namespace vorlane
