/*
 * Supplies the test simulator's helpers: a mapping from physical keys to logical ones, a text
 * engine loaded with the embedded fonts, and the box of a recorded text command.
 */
#include "platform/gui/testing/simulator.hpp"

#include "platform/gui/text/embedded_fonts.hpp"

namespace platform::gui::testing {

keyboard::Key us_key(keyboard::Physical p, std::string_view text) {
    using keyboard::Named;
    using keyboard::Physical;
    // Named keys are settled before `text` is looked at, so Enter stays Named::Enter even when it
    // types something.
    switch (p) {
    case Physical::Escape:
        return Named::Escape;
    case Physical::Enter:
    case Physical::NumpadEnter:
        return Named::Enter;
    case Physical::Tab:
        return Named::Tab;
    case Physical::Backspace:
        return Named::Backspace;
    case Physical::Delete:
        return Named::Delete;
    case Physical::ArrowUp:
        return Named::ArrowUp;
    case Physical::ArrowDown:
        return Named::ArrowDown;
    case Physical::ArrowLeft:
        return Named::ArrowLeft;
    case Physical::ArrowRight:
        return Named::ArrowRight;
    case Physical::Home:
        return Named::Home;
    case Physical::End:
        return Named::End;
    default:
        break;
    }
    if (!text.empty())
        return std::string(text);
    // With no typed text, the key's own name gives the character: "KeyA" becomes "a" and "Digit7"
    // becomes "7". The exact lengths keep out longer names with the same prefix. Modifiers play no
    // part, so a capital has to arrive through `text`.
    const std::string_view n = keyboard::name(p);
    if (n.size() == 4 && n.substr(0, 3) == "Key")
        return std::string(1, static_cast<char>(n[3] - 'A' + 'a'));
    if (n.size() == 6 && n.substr(0, 5) == "Digit")
        return std::string(1, n[5]);
    if (p == Physical::Semicolon)
        return std::string(";");
    if (p == Physical::Quote)
        return std::string("'");
    if (p == Physical::Space)
        return std::string(" ");
    return Named::Other;
}

std::unique_ptr<TextEngine> embedded_text_engine() {
    Settings settings;
    for (const FontBytes& face : embedded_geist_faces())
        settings.fonts.push_back(face);
    return std::make_unique<TextEngine>(settings);
}

// The recorded anchor is an alignment point and not a corner, so the alignment offsets are taken
// off it to reach the left and top edges.
Rect text_box(const TextCommand& t) {
    return {t.anchor.x - align_offset(t.align_x, t.bounds.width, 0),
            t.anchor.y - align_offset(t.align_y, t.bounds.height, 0), t.bounds.width,
            t.bounds.height};
}

} // namespace platform::gui::testing
