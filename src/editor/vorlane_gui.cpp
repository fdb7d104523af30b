/*
 * Assembles the state of a newly opened editor window from the inputs handed to it, and provides
 * the default clock.
 */
#include "src/editor/vorlane_gui.hpp"

#include "src/editor/synth_page.hpp"

namespace vorlane {

const platform::gui::Clock& steady_clock() {
    // A function-local static lives until the program ends, so states may keep its address.
    static const platform::gui::SteadyClock clock;
    return clock;
}

VorlaneGui create_editor_state(EditorInputs inputs,
                               std::shared_ptr<platform::plugin::ParamSettingContext> context,
                               const platform::gui::Clock& clock, PresetTransfer presets) {
    apply_persisted_zoom(*inputs.editor_state, *inputs.params);
    // Members are initialised in declared order, so mod_panel and link read inputs before it is
    // moved from. Afterwards only gui.inputs may be used, as the loop below does.
    VorlaneGui gui{
        .mod_panel = velmik::new_mod_panel_state(inputs.source_values, inputs.target_values),
        .rack = {},
        .link = create_editor_link(std::move(context), inputs.note_queue, inputs.params->zoom,
                                   inputs.editor_state),
        .inputs = std::move(inputs),
        .page = page_from_environment(),
        .clock = &clock,
        .presets = presets,
        .modified_check = {},
        .open_gestures = {},
        .revision = 0,
        .every_param = {},
    };
    for (const platform::plugin::ParamListEntry& entry : gui.inputs.params->param_list())
        gui.every_param.push_back(entry.param);
    return gui;
}

} // namespace vorlane
