/*
 * Ties the editor's state to the GUI runtime. open_editor_window hands a program and its state to
 * a HostedRuntime, and the program's methods pass messages, view building, subscriptions and
 * closing on to the editor's own functions. What they add is the wish for window size, zoom and
 * keyboard, and a revision hashed from inputs that can change without an editor message.
 */
#include "src/editor/editor_program.hpp"

#include "platform/gui/runtime/hosted_runtime.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "src/editor/editor_subscriptions.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/fonts.hpp"
#include "src/editor/window_view.hpp"
#include "src/editor/word_hash.hpp"

namespace vorlane {

// Folds parameters, lit keys, scope, snapshot and modulation values into one number, so that a
// change in what the editor shows gives a different revision, barring a hash collision. The
// atomics are loaded one by one with relaxed order, so one revision may mix values from two
// moments; a later call hashes what has changed since. Scope and snapshot may be null and are then
// left out.
std::uint64_t editor_input_revision(const VorlaneGui& gui,
                                    const platform::plugin::ParamList& list) {
    WordHash h;
    for (const platform::plugin::ParamListEntry& entry : list)
        hash_param(h, entry.param);
    for (const auto& word : gui.inputs.note_queue->lit_keys)
        h.word(word.load(std::memory_order_relaxed));
    // The content of the shown window, not the free-running index, which moves in silence too.
    if (gui.inputs.scope)
        for (float s : tamsel::read_scope_window(*gui.inputs.scope))
            h.f(s);
    if (gui.inputs.snapshot) {
        for (const auto& array : gui.inputs.snapshot->arrays)
            for (const auto& cell : array)
                h.f(cell.load(std::memory_order_relaxed));
        for (const auto& cell : gui.inputs.snapshot->scalars)
            h.f(cell.load(std::memory_order_relaxed));
    }
    hash_values(h, gui.inputs.source_values.get());
    hash_values(h, gui.inputs.target_values.get());
    return h.value();
}

// True while something in the editor runs on time or waits for the user: a status note, a target
// flash, a pending preset, or a dragged or armed source. The pending preset counts because
// update_editor_link clears it on frame ticks.
bool editor_needs_frames(const VorlaneGui& gui) {
    // Read once, so the note and the flash are judged at the same instant; the flash is over as
    // soon as the clock equals its deadline.
    const platform::gui::Instant now = gui.clock->now();
    const velmik::ModPanelState& panel = gui.mod_panel;
    const auto& flash = panel.target_flash.deadline;
    return velmik::is_status_note_visible(panel.status_note, now) || (flash && now < *flash) ||
           gui.link.pending_preset != no_preset || panel.dragged_source != velmik::no_source ||
           panel.armed_source != velmik::no_source;
}

platform::gui::Task<EditorMessage> EditorProgram::update(VorlaneGui& gui, EditorMessage message) {
    return update_editor(gui, message);
}

platform::gui::Element<EditorMessage> EditorProgram::view(const VorlaneGui& gui) const {
    return build_editor_view(gui);
}

platform::gui::Subscription<EditorMessage>
EditorProgram::subscription(const VorlaneGui& gui) const {
    return build_editor_subscription(gui);
}

platform::gui::WindowWish EditorProgram::window(const VorlaneGui& gui) const {
    // The size comes from the shared editor state, where WindowResized messages record it, and not
    // from the view.
    const EditorWindowSize size = gui.inputs.editor_state->window_size();
    const velmik::ModPanelState& panel = gui.mod_panel;
    // Keys go to the window only while something wants them; else the host keeps its shortcuts.
    const bool keyboard = gui.link.browser.open || panel.dragged_source != velmik::no_source ||
                          panel.armed_source != velmik::no_source;
    return {{static_cast<float>(size.width), static_cast<float>(size.height)},
            gui.inputs.editor_state->scale_factor(),
            keyboard};
}

std::uint64_t EditorProgram::external_revision(const VorlaneGui& gui) const {
    return editor_input_revision(gui, params_);
}

void EditorProgram::close(VorlaneGui& gui) {
    close_editor(gui);
}

std::unique_ptr<platform::gui::AnyRuntime>
open_editor_window(EditorInputs inputs,
                   std::shared_ptr<platform::plugin::ParamSettingContext> context) {
    // The program must be made first: it takes the parameters through inputs, which the next
    // statement moves from.
    auto program = std::make_shared<EditorProgram>(*inputs.params);
    auto state =
        std::make_shared<VorlaneGui>(create_editor_state(std::move(inputs), std::move(context)));
    return std::make_unique<platform::gui::HostedRuntime<EditorProgram>>(
        std::move(program), std::move(state),
        std::make_unique<platform::gui::TextEngine>(build_editor_settings({})));
}

} // namespace vorlane
