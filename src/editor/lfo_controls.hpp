#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widget/element.hpp"
#include "src/editor/keyed.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// The rate controls that switch between free running and a tempo division. Window thread, built
// with every view; edits leave as ParamEdits.
namespace vorlane {

namespace gui = platform::gui;
using velmik::ChoiceParameter;
using velmik::ParamEdit;

// The sync choice holds a division ("4/1" .. "1/32") rather than free running.
bool is_rate_synced(const ChoiceParameter& sync);
// Cycles per second of division 1..12 at 120 beats per minute.
float synced_rate_hz(std::int32_t division);

// The "Sync" toggle, lit while synced; a press turns a division off and free running into "1/4".
gui::Element<ParamEdit> build_sync_rate_row(ChoiceParameter& sync);

// A knob on the division itself whose drags, wheel steps and resets stay on the divisions.
gui::Element<ParamEdit> build_division_knob(ChoiceParameter& sync, std::string label,
                                            float diameter);

// While synced, the division knob; otherwise what `free_rate()` builds. Each form is its own
// keyed node, so a form dropped mid-drag (sync flipped by the host or a preset) ends the
// gesture of the parameter it began.
template <class Msg, class Wrap, class FreeRate>
gui::Element<Msg> build_synced_rate_knob(ChoiceParameter& sync, std::string label, float diameter,
                                         Wrap&& wrap, FreeRate&& free_rate) {
    if (is_rate_synced(sync))
        return Keyed<Msg>(
            build_division_knob(sync, std::move(label), diameter).map(std::forward<Wrap>(wrap)), 1);
    return Keyed<Msg>(std::forward<FreeRate>(free_rate)(), 2);
}

// The rate knob with the toggle beside it, the toggle `toggle_top` below the knob's top.
template <class Msg, class Wrap>
gui::Element<Msg> build_rate_with_toggle(gui::Element<Msg> rate, ChoiceParameter& sync,
                                         float toggle_top, Wrap&& wrap) {
    return gui::Row<Msg>()
        .spacing(2)
        .align_y(gui::Align::Start)
        .push(std::move(rate))
        .push(gui::Column<Msg>()
                  .push(gui::Space(gui::Length::shrink(), gui::Length::fixed(toggle_top)))
                  .push(build_sync_rate_row(sync).map(std::forward<Wrap>(wrap))));
}

// The LFO's rate control: a knob on its rate, or, with a sync parameter, the synced rate knob
// beside the toggle.
gui::Element<ParamEdit> build_lfo_controls(tamsel::LfoParams& set, ChoiceParameter* sync,
                                           std::string_view label, float diameter);

} // namespace vorlane
