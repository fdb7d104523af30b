#pragma once

#include "platform/gui/event/keyboard.hpp"
#include "platform/gui/x11/x_errors.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::gui::x11 {

// Keys through xkbcommon-x11 over our own connection: the core keyboard's keymap and state,
// following keymap and state changes, with the server's detectable autorepeat when it offers it.
class Keymap {
public:
    struct Key {
        keyboard::Key key;
        keyboard::Physical physical = keyboard::Physical::Unidentified;
        std::string text; // what the key types; empty for control characters
    };

    // Null when the server lacks XKB.
    static std::unique_ptr<Keymap> create(xcb_connection_t*, ErrorLog&);
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // Without it, a release and a press of one key at one instant stand for a repeat.
    bool detectable_repeat() const { return detectable_repeat_; }
    // True when the event was an XKB one (and was consumed).
    bool handle(const xcb_generic_event_t&);
    Key translate(xcb_keycode_t) const;

private:
    Keymap() = default;
    bool reload();

    xcb_connection_t* connection_ = nullptr;
    int32_t device_ = -1;
    uint8_t event_base_ = 0;
    bool detectable_repeat_ = false;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
};

// Shift, Control, Mod1 (alt) and Mod4 (logo) of a core event's state; buttons masked out.
keyboard::Modifiers modifiers_of(uint16_t state);

} // namespace platform::gui::x11
