/*
 * Turns link messages into changes of EditorLink, note events for the queue and an outcome for the
 * caller. update_editor_link visits the message with a visitor that holds the link by reference,
 * so changes land in the caller's object, and returns the outcome with a task for the GUI to run.
 * A chosen preset stays pending until the current preset matches it or a countdown of frame ticks
 * runs out. Notes started from the screen or the typing keyboard are tracked so that
 * release_editor_notes can end them.
 */
#include "src/editor/editor_link.hpp"

#include <string>

namespace vorlane {
namespace {

using platform::gui::Task;

struct LinkVisitor {
    EditorLink& link;
    std::uint8_t current;

    using Result = std::pair<LinkOutcome, Task<EditorLinkMessage>>;
    static Result done() { return {Done{}, Task<EditorLinkMessage>::none()}; }

    Result operator()(const FrameTick&) {
        // Tested before the decrement: a countdown set to 30 reaches 0 on the 30th tick, and the
        // 31st gives the preset up if it has still not become current.
        if (link.pending_preset != no_preset &&
            (link.pending_countdown == 0 || link.pending_preset == current)) {
            link.pending_preset = no_preset;
        }
        --link.pending_countdown; // wraps; means nothing once no preset is pending
        link.held_keys = lit_keys_to_flags(*link.note_queue);
        return {RefreshModified{}, Task<EditorLinkMessage>::none()};
    }
    Result operator()(const WindowResized& m) {
        link.editor_state->record_window_size({m.logical.width, m.logical.height, m.system_scale});
        return done();
    }
    Result operator()(const SetZoom& m) {
        // The shared cell takes the zoom only if the editor state accepted it, so a refused value
        // does not get into the cell.
        if (link.editor_state->set_scale_factor(m.zoom)) {
            link.zoom_cell->store(m.zoom, std::memory_order_relaxed);
        }
        return done();
    }
    Result operator()(const tamsel::PresetBrowserMessage& m) {
        // Until a chosen preset is reported as current, the browser is told that the chosen one
        // is. With 4 current and 5 pending it gets 5, so a quick second step does not start again
        // from 4.
        const std::uint8_t counted =
            link.pending_preset != no_preset ? link.pending_preset : current;
        const tamsel::PresetBrowserUpdate update =
            tamsel::update_preset_browser(link.browser, m, counted);
        Task<EditorLinkMessage> task = Task<EditorLinkMessage>::none();
        if (update.focus_widget) {
            task = Task<EditorLinkMessage>::focus(
                platform::gui::WidgetId(std::string(*update.focus_widget)));
        }
        // The browser may ask for focus without loading anything, so the task is passed on in both
        // cases.
        if (update.load == no_preset) {
            return {Done{}, std::move(task)};
        }
        // Choosing again while a preset is pending replaces it and restarts the full countdown.
        link.pending_preset = update.load;
        link.pending_countdown = pending_preset_ticks;
        return {ApplyPreset{update.load}, std::move(task)};
    }
    Result operator()(const KeyNoteOn& m) {
        // Notes of 128 and above are dropped here, since bitset::set would throw for them. The bit
        // is what lets release_editor_notes end the note later.
        if (m.note < link.screen_notes.size()) {
            link.screen_notes.set(m.note);
            push_note_event(*link.note_queue, tamsel::queued_note_on(m.note, screen_key_velocity));
        }
        return done();
    }
    Result operator()(const KeyNoteOff& m) {
        if (m.note < link.screen_notes.size()) {
            link.screen_notes.reset(m.note);
            push_note_event(*link.note_queue, tamsel::queued_note_off(m.note));
        }
        return done();
    }
    Result operator()(const ComputerKey& m) {
        if (!link.typing_keyboard) {
            return done();
        }
        // The keyboard state decides whether a key yields a note; an empty result queues nothing.
        tamsel::ComputerKeyboard& keyboard = *link.typing_keyboard;
        // Only the 7-bit characters of the key map name a key.
        const char character = m.character < 0x80 ? static_cast<char>(m.character) : '\0';
        switch (m.action) {
        case ComputerKeyAction::ReleaseAll:
            for (const tamsel::QueuedNote& note : tamsel::release_all_computer_keys(keyboard)) {
                push_note_event(*link.note_queue, note);
            }
            break;
        case ComputerKeyAction::Release:
            if (const auto note = tamsel::release_computer_key(keyboard, character)) {
                push_note_event(*link.note_queue, *note);
            }
            break;
        default:
            if (const auto note = tamsel::press_computer_key(keyboard, character)) {
                push_note_event(*link.note_queue, *note);
            }
            break;
        }
        return done();
    }
};

} // namespace

EditorLink create_editor_link(std::shared_ptr<platform::plugin::ParamSettingContext> context,
                              std::shared_ptr<NoteQueue> note_queue, ZoomCell zoom_cell,
                              std::shared_ptr<EditorState> editor_state) {
    EditorLink link;
    link.browser = tamsel::new_preset_browser_state();
    // The context has to be asked here, before it is moved into the link below.
    if (context->api() == platform::plugin::EditorApi::Standalone) {
        link.typing_keyboard.emplace();
    }
    link.context = std::move(context);
    link.note_queue = std::move(note_queue);
    link.zoom_cell = std::move(zoom_cell);
    link.editor_state = std::move(editor_state);
    return link;
}

std::pair<LinkOutcome, platform::gui::Task<EditorLinkMessage>>
update_editor_link(EditorLink& link, const EditorLinkMessage& message, std::uint8_t current) {
    return std::visit(LinkVisitor{link, current}, message);
}

void release_editor_notes(EditorLink& link) {
    // The current preset passed as 0 is not read for this message, and without a typing keyboard
    // the call does nothing.
    LinkVisitor{link, 0}(ComputerKey{ComputerKeyAction::ReleaseAll});
    for (std::size_t note = 0; note < link.screen_notes.size(); ++note) {
        if (link.screen_notes.test(note)) {
            push_note_event(*link.note_queue,
                            tamsel::queued_note_off(static_cast<std::uint8_t>(note)));
        }
    }
    // With the bits cleared, a second call sends no further note-offs for these notes.
    link.screen_notes.reset();
}

} // namespace vorlane
