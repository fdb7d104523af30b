#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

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

} // namespace platform::gui::x11
