/*
 * Finds controls by trial: a search runs the editor program in a simulator, acts on it where
 * needed, and reports the position that had the wanted effect or showed the wanted text. Separate
 * Headless instances keep the edits and notes of one search out of another. A search that finds
 * nothing returns an empty optional.
 */
#include "tests/host/gui/editor_layout.hpp"

#include "platform/gui/testing/simulator.hpp"
#include "platform/plugin/param_id.hpp"
#include "src/editor/editor_program.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tamsel/src/computer_keyboard/queued_note.hpp"
#include "tests/support/recording_param_context.hpp"

#include <memory>
#include <mutex>

namespace vorlane::e2e {

namespace gui = platform::gui;

namespace {

// Member order matters: program reads the plugin's params, state takes plugin and context, and sim
// is built over program and state. Members are initialised in this order and destroyed in reverse.
struct Headless {
    std::unique_ptr<SynthPlugin> plugin = build_synth_plugin();
    std::shared_ptr<testing::RecordingParamContext> context =
        std::make_shared<testing::RecordingParamContext>();
    EditorProgram program{*plugin->params};
    VorlaneGui state = create_editor_state(editor_inputs_of(*plugin), context);
    std::unique_ptr<gui::testing::Simulator<EditorMessage>> sim =
        gui::testing::Simulator<EditorMessage>::of(program, state);
};

std::uint32_t host_id_of(SynthPlugin& plugin, platform::plugin::ParamRef param) {
    for (const auto& entry : plugin.params->param_list()) {
        // Parameters match by the address of their base object, not by name.
        if (&entry.param.base() == &param.base()) {
            return platform::plugin::param_id_of_text(entry.id);
        }
    }
    return 0;
}

// The first place in the box, row by row, where an upward drag moves the value of the parameter
// named `name` (a slider's thumb only begins and ends).
std::optional<KnobSpot> scan_for_knob(gui::Rect box, const std::string& name) {
    Headless h;
    for (float y = box.y; y < box.y + box.height; y += 15) {
        for (float x = box.x; x < box.x + box.width; x += 15) {
            h.sim->drag({x, y}, {x, y - 30}, 3);
            // A match from an earlier drag would have returned already, so a hit here belongs to
            // this spot.
            for (const auto& call : h.context->calls()) {
                if (call.step == testing::RecordingParamContext::Step::Set &&
                    call.param.base().name() == name) {
                    return KnobSpot{{x, y}, host_id_of(*h.plugin, call.param)};
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<KnobSpot> find_knob(const std::string& label) {
    Headless h;
    const auto text = h.sim->find(label);
    if (!text) {
        return std::nullopt;
    }
    // A knob's label sits under it, within its own width.
    const gui::Rect around{text->x - 30, text->y - 90, text->width + 60, text->height + 100};
    // A label at x 100, y 400, 40 wide and 12 high gives x 70 to 170 and y 310 to 422: at steps of
    // 15, at most 7 by 8 drags.
    return scan_for_knob(around, label);
}

std::optional<gui::Point> find_text(const std::string& content) {
    Headless h;
    const auto box = h.sim->find(content);
    return box ? std::optional(box->center()) : std::nullopt;
}

std::optional<ScreenKey> find_screen_key() {
    Headless h;
    // Probes 19 heights, from 695 down to 605.
    for (float y = 695; y > 600; y -= 5) {
        h.sim->move_to({550, y});
        h.sim->press();
        h.sim->release();
        const std::lock_guard lock(h.plugin->editor_channels.editor_to_audio.note_queue->lock);
        if (!h.plugin->editor_channels.editor_to_audio.note_queue->entries.empty()) {
            return ScreenKey{
                {550, y},
                tamsel::unpack_queued_note(
                    h.plugin->editor_channels.editor_to_audio.note_queue->entries.front())
                    .key};
        }
    }
    return std::nullopt;
}

std::optional<MenuChoice> find_menu_choice(const std::string& current, const std::string& choice) {
    Headless h;
    const auto list = h.sim->find(current);
    if (!list)
        return std::nullopt;
    // The option is looked up only after this click, because the closed list shows just its
    // current choice.
    h.sim->click(list->center());
    const auto option = h.sim->find(choice);
    if (!option)
        return std::nullopt;
    return MenuChoice{list->center(), option->center()};
}

} // namespace vorlane::e2e
