/*
 * Prepares knobs and segmented selectors for the page and maps the messages they emit into the
 * editor's own message type. A knob is made first, can still be changed by the caller, and is then
 * moved into one of the two knob builders.
 */
#include "src/editor/page_controls.hpp"

#include "src/editor/fonts.hpp"
#include "src/editor/mod_knob_view.hpp"

namespace vorlane {

velmik::Knob page_knob(platform::plugin::ParamRef param, std::optional<std::string> caption,
                       float diameter) {
    velmik::Knob knob(param, std::move(caption), diameter);
    knob.label_font = geist;
    return knob;
}

gui::Element<EditorMessage> build_plain_knob(velmik::Knob knob) {
    return gui::Element<velmik::ParamEdit>(std::move(knob)).map(wrap_as_param_edit);
}

gui::Element<EditorMessage> build_page_mod_knob(const VorlaneGui& gui, velmik::Knob knob,
                                                std::uint8_t target) {
    // The clock is read at each build, so the time passed on is that of the current view.
    return build_mod_knob(gui.mod_panel, std::move(knob), target, gui.inputs.params->mod_matrix,
                          gui.clock->now())
        .map(wrap_as_modulation);
}

gui::Element<EditorMessage> build_page_selector(ChoiceParameter& param,
                                                std::vector<velmik::SegmentOption> options,
                                                gui::Length width) {
    velmik::SegmentedControl control(param, std::move(options));
    // Set before the control is moved into its element.
    control.width = width;
    return gui::Element<velmik::ParamEdit>(std::move(control)).map(wrap_as_param_edit);
}

} // namespace vorlane
