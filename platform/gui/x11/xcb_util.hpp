#pragma once

#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace platform::gui::x11 {

// A reply xcb allocated, freed with its scope.
template <class T> struct Reply {
    T* p = nullptr;
    ~Reply() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

inline uint8_t type_of(const xcb_generic_event_t& e) {
    return e.response_type & 0x7f;
}

// XEmbed messages (version 0) and flags.
inline constexpr uint32_t xembed_embedded_notify = 0;
inline constexpr uint32_t xembed_request_focus = 3;
inline constexpr uint32_t xembed_focus_in = 4;
inline constexpr uint32_t xembed_focus_out = 5;
inline constexpr uint32_t xembed_mapped = 1;

// An XEmbed message to a window's owner: time, message, detail 0, data1.
inline void send_xembed(xcb_connection_t* c, xcb_atom_t xembed, xcb_window_t to, uint32_t time,
                        uint32_t message, uint32_t data1 = 0) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = to;
    m.type = xembed;
    m.data.data32[0] = time;
    m.data.data32[1] = message;
    m.data.data32[3] = data1;
    xcb_send_event(c, 0, to, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
}

} // namespace platform::gui::x11
