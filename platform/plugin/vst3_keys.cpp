/*
 * Translates a key forwarded by the host into the toolkit's pressed or released event. The virtual
 * code is tried first and the character after it, so keys such as Enter and Tab become named keys
 * even when the host also sends a character.
 */
#include "platform/plugin/vst3_keys.hpp"

#include "platform/plugin/utf16.hpp"
#include "platform/plugin/vst3/key_codes.hpp"

namespace platform::plugin {

namespace kb = gui::keyboard;

namespace {

kb::Key key_of(char16_t character, std::int16_t key_code) {
    switch (key_code) {
    case vst3::key_escape:
        return kb::Named::Escape;
    case vst3::key_return:
    case vst3::key_enter:
        return kb::Named::Enter;
    case vst3::key_tab:
        return kb::Named::Tab;
    case vst3::key_back:
        return kb::Named::Backspace;
    case vst3::key_delete:
        return kb::Named::Delete;
    case vst3::key_up:
        return kb::Named::ArrowUp;
    case vst3::key_down:
        return kb::Named::ArrowDown;
    case vst3::key_left:
        return kb::Named::ArrowLeft;
    case vst3::key_right:
        return kb::Named::ArrowRight;
    case vst3::key_home:
        return kb::Named::Home;
    case vst3::key_end:
        return kb::Named::End;
    // Given as text and not as a named key, so that a press also types a space.
    case vst3::key_space:
        return std::string(" ");
    default:
        break;
    }
    // An unlisted code without a character still yields an event, but one that types nothing.
    if (character == 0) {
        return kb::Named::Other;
    }
    // Converts a single UTF-16 unit, so a character that needs a surrogate pair can't arrive whole
    // in one call.
    return utf8_from_utf16(&character, 1);
}

} // namespace

kb::Event vst3_key_event(bool pressed, char16_t character, std::int16_t key_code,
                         std::int16_t modifiers) {
    const kb::Modifiers held{
        (modifiers & vst3::modifier_shift) != 0, (modifiers & vst3::modifier_control) != 0,
        (modifiers & vst3::modifier_alternate) != 0, (modifiers & vst3::modifier_command) != 0};
    const kb::Key key = key_of(character, key_code);
    if (!pressed) {
        return kb::KeyReleased{key, kb::Physical::Unidentified, held};
    }
    // Only a key held as a string carries text: "a" types "a", while Escape gives an empty string.
    const std::string* text = std::get_if<std::string>(&key);
    return kb::KeyPressed{key, kb::Physical::Unidentified, held, text ? *text : std::string(),
                          false};
}

} // namespace platform::plugin
