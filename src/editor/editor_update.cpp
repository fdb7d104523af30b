/*
 * Carries out editor messages on the window state and the host's parameters. update_editor counts
 * the message in the revision and hands it to the visitor; the link, modulation panel and rack run
 * their own update first and return an outcome that says what is left to do. Single edits run
 * through perform_param_edit, track_edited_section and send_param_edit, while presets and other
 * change lists go through apply_changes. Gestures begun on the first path stay in open_gestures
 * until their End, so close_editor can finish them.
 */
#include "src/editor/editor_update.hpp"

#include "platform/plugin/logger.hpp"
#include "src/editor/edited_section.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vorlane {
namespace {

using platform::gui::Task;
using platform::plugin::ParamChangeList;
using platform::plugin::ParamRef;

SynthParams& params_of(VorlaneGui& gui) {
    return *gui.inputs.params;
}

void report_preset_failure(std::string_view what, const std::string& error) {
    platform::plugin::print_error_line("[vorlane] preset " + std::string(what) +
                                       " failed: " + error);
}

// The host hears of every edit through here, so the gestures it has open are known at close.
void perform_param_edit(VorlaneGui& gui, const ParamEdit& edit) {
    // SetOnce is not recorded, because send_param_edit begins and ends that gesture within one
    // call.
    if (edit.step == velmik::ParamEditStep::Begin) {
        gui.open_gestures.push_back(edit.param);
    } else if (edit.step == velmik::ParamEditStep::End) {
        // Removes one entry per End, so a parameter begun twice needs two. An End without a
        // recorded Begin leaves the list alone but is still sent on.
        const auto open = std::find(gui.open_gestures.begin(), gui.open_gestures.end(), edit.param);
        if (open != gui.open_gestures.end()) {
            gui.open_gestures.erase(open);
        }
    }
    track_edited_section(gui, edit);
}

// This path touches neither open_gestures nor active_section, so a preset does not light up a
// section.
void apply_changes(VorlaneGui& gui, ParamChangeList changes) {
    platform::plugin::apply_param_changes(*gui.link.context, std::move(changes));
}

void apply_factory_preset(VorlaneGui& gui, std::uint8_t index) {
    apply_changes(gui, preset_to_param_changes(tamsel::factory_preset_with_default_routes(index),
                                               params_of(gui), index));
    // The reset is requested after the changes are handed over; pasting a preset keeps the same
    // order.
    request_sound_reset(params_of(gui));
}

void refresh_preset_modified(VorlaneGui& gui, std::uint8_t current) {
    fill_preset_param_changes(gui.modified_check,
                              tamsel::factory_preset_with_default_routes(current), params_of(gui),
                              current);
    gui.preset_modified = preset_differs_from_params(gui.modified_check);
}

// Hover and flash are cleared so that a row or target lit on the old page does not stay lit once
// its widgets are gone.
void show_page(VorlaneGui& gui, EditorPage page) {
    gui.page = page;
    gui.mod_panel.hovered_row.reset();
    gui.mod_panel.hovered_target = velmik::no_target;
    gui.mod_panel.target_flash = {};
}

// The normalized value through the parameter's own grid: integer, step or toggle.
float snapped_normalized(ParamRef param, float normalized) {
    if (const auto* f = param.as_float()) {
        return f->normalized_of(velmik::normalized_to_snapped_plain(*f, normalized));
    }
    if (const auto* i = param.as_int()) {
        return i->normalized_of(i->plain_of(normalized));
    }
    // A parameter that is neither float nor integer has its value compared as given.
    return normalized;
}

// Has one overload for each kind of message, and a new kind without a matching overload fails to
// compile. Apart from the link overload, they return an empty task.
struct UpdateVisitor {
    VorlaneGui& gui;

    Task<EditorMessage> operator()(const EditorLinkMessage& m) {
        // Read before the link update, so the outcome is judged against the preset that was
        // current when the message arrived.
        const std::uint8_t current = current_preset_index(params_of(gui));
        auto [outcome, task] = update_editor_link(gui.link, m, current);
        if (std::holds_alternative<RefreshModified>(outcome)) {
            refresh_preset_modified(gui, current);
        } else if (const auto* apply = std::get_if<ApplyPreset>(&outcome)) {
            apply_factory_preset(gui, apply->preset);
        }
        return std::move(task).map(wrap_as_link);
    }
    Task<EditorMessage> operator()(const ParamEdit& edit) {
        perform_param_edit(gui, edit);
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const CopyPreset&) {
        if (const auto copied = gui.presets.copy(params_of(gui)); !copied) {
            report_preset_failure("copy", copied.error());
        }
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const PastePreset&) {
        auto pasted = gui.presets.paste();
        // A failed paste is logged and changes neither parameters nor sound. A good one passes
        // no_preset in place of a factory index.
        if (!pasted) {
            report_preset_failure("paste", pasted.error());
        } else {
            apply_changes(gui, preset_to_param_changes(pasted.value(), params_of(gui), no_preset));
            request_sound_reset(params_of(gui));
        }
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const SetPage& m) {
        show_page(gui, m.page);
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const HoverEnter& m) {
        gui.hovered_section = m.section;
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const HoverLeave& m) {
        // The Enter of the next section can arrive before the Leave of the last. After Enter
        // Drive, a late Leave Strike must not clear Drive, so a Leave counts just for its own
        // section.
        if (gui.hovered_section == m.section) {
            gui.hovered_section = EditorSection::None;
        }
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const velmik::ModPanelMessage& m) {
        velmik::ModPanelOutcome outcome =
            velmik::update_mod_panel(gui.mod_panel, m, params_of(gui).mod_matrix, gui.clock->now());
        // Forwarded edits take the same path as the knobs' own, so their gestures are tracked for
        // closing too. With an outcome not listed here, nothing remains to be done.
        if (auto* forward = std::get_if<velmik::Forward>(&outcome)) {
            perform_param_edit(gui, forward->edit);
        } else if (auto* apply = std::get_if<velmik::Apply>(&outcome)) {
            apply_changes(gui, std::move(apply->changes));
        } else if (std::holds_alternative<velmik::mod_panel::ShowModPage>(outcome)) {
            show_page(gui, mod_page);
        }
        return Task<EditorMessage>::none();
    }
    Task<EditorMessage> operator()(const velmik::FxRackMessage& m) {
        velmik::FxRackOutcome outcome = velmik::update_fx_rack(gui.rack, m, params_of(gui).fx);
        if (auto* forward = std::get_if<velmik::Forward>(&outcome)) {
            perform_param_edit(gui, forward->edit);
        } else if (auto* apply = std::get_if<velmik::Apply>(&outcome)) {
            apply_changes(gui, std::move(apply->changes));
        }
        return Task<EditorMessage>::none();
    }
};

} // namespace

Task<EditorMessage> update_editor(VorlaneGui& gui, const EditorMessage& message) {
    const auto* link = std::get_if<EditorLinkMessage>(&message);
    // Frame ticks are left out, or each frame would look like a change. Other messages count even
    // when they end up changing nothing.
    if (!link || !std::holds_alternative<FrameTick>(*link))
        ++gui.revision;
    return std::visit(UpdateVisitor{gui}, message);
}

std::uint8_t current_preset_index(const SynthParams& params) {
    const std::int32_t index = params.preset.value();
    // The range is tested before the value is narrowed: 85 stays 85 and 86 gives 0, while a bare
    // cast would turn 257 into preset 1.
    return index >= 1 && index <= 85 ? static_cast<std::uint8_t>(index) : 0;
}

// Set and SetOnce leave the marked section as it is, and an End clears it whichever parameter it
// names.
void track_edited_section(VorlaneGui& gui, const ParamEdit& edit) {
    if (edit.step == velmik::ParamEditStep::Begin) {
        gui.active_section = section_of_param(params_of(gui), edit.param);
    } else if (edit.step == velmik::ParamEditStep::End) {
        gui.active_section = EditorSection::None;
    }
    send_param_edit(*gui.link.context, edit);
}

void send_param_edit(platform::plugin::ParamSettingContext& context, const ParamEdit& edit) {
    switch (edit.step) {
    case velmik::ParamEditStep::Begin:
        context.begin_edit(edit.param);
        break;
    case velmik::ParamEditStep::Set:
        context.set_normalized(edit.param, edit.value);
        break;
    case velmik::ParamEditStep::End:
        context.end_edit(edit.param);
        break;
    // The host sees a complete gesture with a single value, so no Begin or End may be sent around
    // it.
    case velmik::ParamEditStep::SetOnce:
        context.begin_edit(edit.param);
        context.set_normalized(edit.param, edit.value);
        context.end_edit(edit.param);
        break;
    }
}

// The target is snapped first because the parameter itself sits on its grid; a raw preset value
// between two steps would look edited right after loading. Against a target of 0.5, a current
// 0.50005 counts as equal and 0.5002 as changed. An empty list gives false.
bool preset_differs_from_params(const ParamChangeList& list) {
    return std::any_of(list.begin(), list.end(), [](const platform::plugin::ParamChange& change) {
        const float target = snapped_normalized(change.param, change.value);
        const float current = change.param.normalized_value();
        return std::fabs(current - target) > 0.0001f;
    });
}

void close_editor(VorlaneGui& gui) {
    // Calls the context directly, since perform_param_edit would erase from open_gestures while
    // this loop walks it. Clearing the list afterwards means a second close sends no End twice.
    for (const ParamRef param : gui.open_gestures) {
        gui.link.context->end_edit(param);
    }
    gui.open_gestures.clear();
    gui.active_section = EditorSection::None;
    release_editor_notes(gui.link);
}

} // namespace vorlane
