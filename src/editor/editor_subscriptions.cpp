/*
 * Turns window events into editor messages. Small filters look at one event and return a message
 * or nothing; they keep no state, so whether a note sounds or a drag is under way is settled
 * later, by the code that handles the message. The two builders wrap the filters as listeners and
 * batch them, and the link's batch is lifted into the editor's own message type. Listeners do not
 * exclude one another, so one event can produce several messages.
 */
#include "src/editor/editor_subscriptions.hpp"

#include <array>

namespace vorlane {
namespace {

namespace gui = platform::gui;
namespace keyboard = platform::gui::keyboard;
namespace mouse = platform::gui::mouse;
using keyboard::Named;
using keyboard::Physical;

// The size has to match the rows. A row too many fails to compile, but a missing one leaves a
// zeroed pair at the end that takes part in the search.
constexpr std::array<std::pair<Physical, char>, 20> typing_keys{{
    {Physical::KeyA, 'a'}, {Physical::KeyW, 'w'},      {Physical::KeyS, 's'},
    {Physical::KeyE, 'e'}, {Physical::KeyD, 'd'},      {Physical::KeyF, 'f'},
    {Physical::KeyT, 't'}, {Physical::KeyG, 'g'},      {Physical::KeyY, 'y'},
    {Physical::KeyH, 'h'}, {Physical::KeyU, 'u'},      {Physical::KeyJ, 'j'},
    {Physical::KeyK, 'k'}, {Physical::KeyO, 'o'},      {Physical::KeyL, 'l'},
    {Physical::KeyP, 'p'}, {Physical::Semicolon, ';'}, {Physical::Quote, '\''},
    {Physical::KeyZ, 'z'}, {Physical::KeyX, 'x'},
}};

bool is_left_release(const Event& event) {
    const auto* release = gui::event_as<mouse::ButtonReleased>(event);
    return release && release->button == mouse::Button::Left;
}

const keyboard::KeyPressed* named_press(const Event& event, Named key) {
    const auto* press = gui::event_as<keyboard::KeyPressed>(event);
    return press && keyboard::is_named(press->key, key) ? press : nullptr;
}

// Compares the whole modifier set with an empty one, so a single held modifier is enough to make
// this false.
bool no_modifier(const keyboard::Modifiers& m) {
    return m == keyboard::Modifiers{};
}

} // namespace

std::optional<char> typing_key_character(Physical key) {
    for (const auto& [physical, character] : typing_keys) {
        if (physical == key) {
            return character;
        }
    }
    return std::nullopt;
}

// The status is ignored, so a drag goes on following the pointer, and ends, even over a widget
// that captured the event. Messages are sent whether or not something is being dragged.
std::optional<velmik::ModPanelMessage> map_drag_event(const Event& event, Status) {
    namespace mp = velmik::mod_panel;
    if (const auto* moved = gui::event_as<mouse::CursorMoved>(event)) {
        return mp::CursorMoved{moved->position.x, moved->position.y};
    }
    if (is_left_release(event)) {
        return mp::Released{};
    }
    if (gui::event_as<mouse::CursorLeft>(event)) {
        return mp::CursorLeft{};
    }
    if (named_press(event, Named::Escape)) {
        return mp::Dismiss{};
    }
    return std::nullopt;
}

// The same left release also passes map_drag_event, so it yields two messages, one for the
// modulation panel and one for the rack.
std::optional<velmik::FxRackMessage> fx_rack_release_listener(const Event& event, Status) {
    if (is_left_release(event)) {
        return velmik::fx_rack::Released{};
    }
    return std::nullopt;
}

std::optional<std::pair<ComputerKeyAction, char32_t>> key_event_listener(const Event& event,
                                                                         Status status) {
    if (const auto* press = gui::event_as<keyboard::KeyPressed>(event)) {
        const auto character = typing_key_character(press->physical);
        // A captured press belongs to a widget such as a text field, a repeat would start a held
        // note again, and Control or Alt marks a shortcut.
        if (!character || status == Status::Captured || press->repeat || press->modifiers.control ||
            press->modifiers.alt) {
            return std::nullopt;
        }
        return std::pair{ComputerKeyAction::Press, static_cast<char32_t>(*character)};
    }
    // Releases skip the status and modifier tests of a press. If A goes down, then Control, and A
    // comes up, the note still gets its Release; with the same tests it would hang.
    if (const auto* release = gui::event_as<keyboard::KeyReleased>(event)) {
        if (const auto character = typing_key_character(release->physical)) {
            return std::pair{ComputerKeyAction::Release, static_cast<char32_t>(*character)};
        }
        return std::nullopt;
    }
    // Without focus the window may not see the keys come up, so everything held is released at
    // once. The zero character is a filler, since no single key is meant.
    if (gui::event_as<gui::window::Unfocused>(event)) {
        return std::pair{ComputerKeyAction::ReleaseAll, char32_t{0}};
    }
    return std::nullopt;
}

std::optional<tamsel::PresetBrowserMessage> map_browser_key(const Event& event, Status status) {
    using K = tamsel::PresetBrowserMessageKind;
    if (const auto* enter = named_press(event, Named::Enter)) {
        // A focused field takes its own Enter, and a modified Enter is some other command.
        if (status == Status::Captured || !no_modifier(enter->modifiers)) {
            return std::nullopt;
        }
        return tamsel::PresetBrowserMessage{K::Confirm};
    }
    if (named_press(event, Named::ArrowDown)) {
        // Down sends 1 and up sends 0, not -1. Unlike Enter, the arrows and Escape ignore the
        // status, so they work while a field has the focus.
        return tamsel::PresetBrowserMessage{K::Step, 1};
    }
    if (named_press(event, Named::ArrowUp)) {
        return tamsel::PresetBrowserMessage{K::Step, 0};
    }
    if (named_press(event, Named::Escape)) {
        return tamsel::PresetBrowserMessage{K::Cancel};
    }
    return std::nullopt;
}

gui::Subscription<EditorLinkMessage> build_link_subscription(const EditorLink& link) {
    using Sub = gui::Subscription<EditorLinkMessage>;
    std::vector<Sub> parts;
    // A part that is switched off is pushed as none() rather than left out, so the four parts keep
    // their places in the batch.
    parts.push_back(
        link.typing_keyboard
            ? Sub::listen([](const Event& e, Status s) -> std::optional<EditorLinkMessage> {
                  if (const auto key = key_event_listener(e, s)) {
                      return ComputerKey{key->first, key->second};
                  }
                  return std::nullopt;
              })
            : Sub::none());
    parts.push_back(Sub::frames([](gui::Instant) -> EditorLinkMessage { return FrameTick{}; }));
    parts.push_back(Sub::resizes([](gui::Size logical, float scale) -> EditorLinkMessage {
        return WindowResized{logical, scale};
    }));
    // While the browser is open, Escape reaches both this listener and the drag listener, giving a
    // Cancel and a Dismiss.
    parts.push_back(
        link.browser.open
            ? Sub::listen([](const Event& e, Status s) -> std::optional<EditorLinkMessage> {
                  if (auto m = map_browser_key(e, s)) {
                      return pass_message_through<EditorLinkMessage>(std::move(*m));
                  }
                  return std::nullopt;
              })
            : Sub::none());
    return Sub::batch(std::move(parts));
}

gui::Subscription<EditorMessage> build_editor_subscription(const VorlaneGui& state) {
    using Sub = gui::Subscription<EditorMessage>;
    std::vector<Sub> parts;
    parts.push_back(build_link_subscription(state.link).map(wrap_as_link));
    // This listener is installed at all times, so pointer moves without a drag also become
    // messages and raise the revision in update_editor.
    parts.push_back(Sub::listen([](const Event& e, Status s) -> std::optional<EditorMessage> {
        if (auto m = map_drag_event(e, s)) {
            return wrap_modulation_message(std::move(*m));
        }
        return std::nullopt;
    }));
    parts.push_back(Sub::listen([](const Event& e, Status s) -> std::optional<EditorMessage> {
        if (auto m = fx_rack_release_listener(e, s)) {
            return wrap_fx_rack_message(std::move(*m));
        }
        return std::nullopt;
    }));
    return Sub::batch(std::move(parts));
}

} // namespace vorlane
