/*
 * Models keyboard input as plain values: an Event is a press, a release or a change of modifiers.
 * Presses and releases carry the logical key beside the physical one, so callers can match on
 * either. The macro list feeds both the Physical enum and the name table, so a key is added in one
 * place.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform::gui::keyboard {

// One flag per modifier: the left and right shift keys can be told apart only through Physical.
struct Modifiers {
    bool shift = false, control = false, alt = false, logo = false;
    bool operator==(const Modifiers&) const = default;
};

// Physical keys named by their US position, listed with their evdev codes.
// clang-format off
#define VORLANE_GUI_PHYSICAL_KEYS(X)                                                             \
    X(Escape, 1) X(Digit1, 2) X(Digit2, 3) X(Digit3, 4) X(Digit4, 5) X(Digit5, 6) X(Digit6, 7)   \
    X(Digit7, 8) X(Digit8, 9) X(Digit9, 10) X(Digit0, 11) X(Minus, 12) X(Equal, 13)              \
    X(Backspace, 14) X(Tab, 15) X(KeyQ, 16) X(KeyW, 17) X(KeyE, 18) X(KeyR, 19) X(KeyT, 20)      \
    X(KeyY, 21) X(KeyU, 22) X(KeyI, 23) X(KeyO, 24) X(KeyP, 25) X(BracketLeft, 26)               \
    X(BracketRight, 27) X(Enter, 28) X(ControlLeft, 29) X(KeyA, 30) X(KeyS, 31) X(KeyD, 32)      \
    X(KeyF, 33) X(KeyG, 34) X(KeyH, 35) X(KeyJ, 36) X(KeyK, 37) X(KeyL, 38) X(Semicolon, 39)     \
    X(Quote, 40) X(Backquote, 41) X(ShiftLeft, 42) X(Backslash, 43) X(KeyZ, 44) X(KeyX, 45)      \
    X(KeyC, 46) X(KeyV, 47) X(KeyB, 48) X(KeyN, 49) X(KeyM, 50) X(Comma, 51) X(Period, 52)       \
    X(Slash, 53) X(ShiftRight, 54) X(NumpadMultiply, 55) X(AltLeft, 56) X(Space, 57)             \
    X(CapsLock, 58) X(F1, 59) X(F2, 60) X(F3, 61) X(F4, 62) X(F5, 63) X(F6, 64) X(F7, 65)        \
    X(F8, 66) X(F9, 67) X(F10, 68) X(NumLock, 69) X(ScrollLock, 70) X(Numpad7, 71)               \
    X(Numpad8, 72) X(Numpad9, 73) X(NumpadSubtract, 74) X(Numpad4, 75) X(Numpad5, 76)            \
    X(Numpad6, 77) X(NumpadAdd, 78) X(Numpad1, 79) X(Numpad2, 80) X(Numpad3, 81)                 \
    X(Numpad0, 82) X(NumpadDecimal, 83) X(IntlBackslash, 86) X(F11, 87) X(F12, 88)               \
    X(NumpadEnter, 96) X(ControlRight, 97) X(NumpadDivide, 98) X(PrintScreen, 99)                \
    X(AltRight, 100) X(Home, 102) X(ArrowUp, 103) X(PageUp, 104) X(ArrowLeft, 105)               \
    X(ArrowRight, 106) X(End, 107) X(ArrowDown, 108) X(PageDown, 109) X(Insert, 110)             \
    X(Delete, 111) X(NumpadEqual, 117) X(Pause, 119) X(MetaLeft, 125) X(MetaRight, 126)          \
    X(ContextMenu, 127)
// clang-format on

enum class Physical : uint16_t {
    // Must stay first: name() takes 0 as the value without a table row.
    Unidentified,
// The code is dropped here, so values follow list position. They equal the evdev codes up to
// NumpadDecimal, 83, but IntlBackslash, evdev 86, gets 84; convert with from_evdev, not a cast.
#define VORLANE_GUI_ENUM_ENTRY(name, code) name,
    VORLANE_GUI_PHYSICAL_KEYS(VORLANE_GUI_ENUM_ENTRY)
#undef VORLANE_GUI_ENUM_ENTRY
};

// The view refers to a string literal, so it never expires.
std::string_view name(Physical);    // "KeyA", "Semicolon", ...; "Unidentified"
// For example, X keycode 38 gives evdev 30, which is KeyA.
Physical from_evdev(uint32_t code); // the X keycode minus 8; unknown codes give Unidentified

enum class Named : uint8_t {
    Escape,
    Enter,
    Tab,
    Backspace,
    Delete,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Home,
    End,
    Other
};
// The logical key: named, or the character(s) it types.
using Key = std::variant<Named, std::string>;

struct KeyPressed {
    // A default-constructed Key holds the first alternative at value 0, which is Named::Escape, so
    // set it explicitly.
    Key key;
    Physical physical = Physical::Unidentified;
    Modifiers modifiers;
    std::string text;
    bool repeat = false;
};
struct KeyReleased {
    Key key;
    Physical physical = Physical::Unidentified;
    Modifiers modifiers;
};
struct ModifiersChanged {
    Modifiers modifiers;
};
using Event = std::variant<KeyPressed, KeyReleased, ModifiersChanged>;

// False for a key held as characters, whatever they are: a string "\t" does not match Named::Tab.
bool is_named(const Key&, Named);

} // namespace platform::gui::keyboard
