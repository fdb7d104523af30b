/*
 * Turns X key codes into toolkit keys and text through an xkbcommon state that mirrors the
 * server's core keyboard. create loads the first keymap and state and asks for XKB events. handle
 * has to see those events, because translate reads whatever state the last one left. A keymap
 * change rebuilds both objects through reload, while a state change only updates the masks.
 */
#include "platform/gui/x11/keymap.hpp"

// xkb.h names a field `explicit`, a C++ keyword.
#define explicit explicit_components
#include <xcb/xkb.h>
#undef explicit
#include <array>
#include <cstdlib>
#include <xkbcommon/xkbcommon-x11.h>

namespace platform::gui::x11 {

namespace {

// Keypad and main symbols share one name, so KP_Enter and Return both give Enter. Other symbols
// become their own UTF-8 text, or Other when they have none.
keyboard::Key logical_key(xkb_keysym_t sym) {
    using keyboard::Named;
    switch (sym) {
    case XKB_KEY_Escape:
        return Named::Escape;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        return Named::Enter;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab:
        return Named::Tab;
    case XKB_KEY_BackSpace:
        return Named::Backspace;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return Named::Delete;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return Named::ArrowUp;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return Named::ArrowDown;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return Named::ArrowLeft;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return Named::ArrowRight;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return Named::Home;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return Named::End;
    default:
        break;
    }
    std::array<char, 8> utf8{};
    const int n = xkb_keysym_to_utf8(sym, utf8.data(), utf8.size());
    // The count includes the terminating zero: "a" gives 2, a symbol without a character 0.
    if (n > 1 && static_cast<unsigned char>(utf8[0]) >= 0x20 && utf8[0] != 0x7f)
        return std::string(utf8.data());
    return Named::Other;
}

// The cast lets multi-byte UTF-8 through: as a signed char, a byte of 0x80 or more would be
// negative and pass for a control character.
bool printable(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return !text.empty();
}

} // namespace

keyboard::Modifiers modifiers_of(uint16_t state) {
    keyboard::Modifiers m;
    m.shift = (state & XCB_MOD_MASK_SHIFT) != 0;
    m.control = (state & XCB_MOD_MASK_CONTROL) != 0;
    m.alt = (state & XCB_MOD_MASK_1) != 0;
    m.logo = (state & XCB_MOD_MASK_4) != 0;
    return m;
}

std::unique_ptr<Keymap> Keymap::create(xcb_connection_t* c, ErrorLog& errors) {
    // The constructor is private, so make_unique cannot reach it. On an early return the
    // destructor frees what exists so far; the xkb unref calls accept null.
    std::unique_ptr<Keymap> k(new Keymap());
    k->connection_ = c;
    if (!xkb_x11_setup_xkb_extension(
            c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &k->event_base_, nullptr)) {
        errors.log()("the X server has no XKB: no keyboard input");
        return nullptr;
    }
    k->device_ = xkb_x11_get_core_keyboard_device_id(c);
    k->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // reload uses both the device and the context, so it is tried last.
    if (k->device_ < 0 || !k->context_ || !k->reload()) {
        errors.log()("no XKB keymap for the core keyboard: no keyboard input");
        return nullptr;
    }
    const auto device = static_cast<xcb_xkb_device_spec_t>(k->device_);
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    auto* flags = xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, device, flag, flag, 0, 0, 0), nullptr);
    // The server's answer decides, not the request; a failed reply counts as no support.
    k->detectable_repeat_ = flags && (flags->value & flag) != 0;
    std::free(flags);

    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                            XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    const uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                               XCB_XKB_MAP_PART_MODIFIER_MAP |
                               XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
                               XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    // A refusal does not fail create: keys still translate, by the keymap and state loaded above.
    errors.accepted(
        c,
        xcb_xkb_select_events_checked(c, device, events, 0, events, map_parts, map_parts, nullptr),
        "XKB event selection");
    return k;
}

Keymap::~Keymap() {
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

// Both new objects are built before the old pair is released, so a failed reload leaves the
// previous keymap and state in use.
bool Keymap::reload() {
    xkb_keymap* keymap =
        xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return false;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, connection_, device_);
    if (!state) {
        xkb_keymap_unref(keymap);
        return false;
    }
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = state;
    return true;
}

bool Keymap::handle(const xcb_generic_event_t& e) {
    // The mask drops the bit that marks events sent by another client. All XKB events share this
    // one code and differ in their second byte.
    if ((e.response_type & 0x7f) != event_base_)
        return false;
    // Every XKB event starts with its own type and the device it concerns.
    struct Head {
        uint8_t response_type, xkb_type;
        uint16_t sequence;
        xcb_timestamp_t time;
        uint8_t device;
    };
    const auto& head = reinterpret_cast<const Head&>(e);
    // Another device's event is consumed too, but changes nothing here.
    if (head.device != device_)
        return true;
    if (head.xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY || head.xkb_type == XCB_XKB_MAP_NOTIFY) {
        reload();
    } else if (head.xkb_type == XCB_XKB_STATE_NOTIFY) {
        const auto& s = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(e);
        // The state follows the server's masks alone; key presses are not fed into it, which would
        // count a modifier twice.
        xkb_state_update_mask(state_, s.baseMods, s.latchedMods, s.lockedMods,
                              static_cast<xkb_layout_index_t>(s.baseGroup),
                              static_cast<xkb_layout_index_t>(s.latchedGroup),
                              static_cast<xkb_layout_index_t>(s.lockedGroup));
    }
    return true;
}

Keymap::Key Keymap::translate(xcb_keycode_t code) const {
    Key k;
    // X key codes are evdev codes plus 8, so 38 becomes 30. Codes below 8 become 0 instead of
    // wrapping around.
    k.physical = keyboard::from_evdev(code >= 8 ? code - 8u : 0u);
    k.key = logical_key(xkb_state_key_get_one_sym(state_, code));
    std::array<char, 64> utf8{};
    xkb_state_key_get_utf8(state_, code, utf8.data(), utf8.size());
    k.text = utf8.data();
    // With Control held, the A key types the byte 0x01: its text is cleared, but its logical key
    // stays.
    if (!printable(k.text))
        k.text.clear();
    return k;
}

} // namespace platform::gui::x11
