#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/event/keyboard.hpp"

#include <cstdint>
#include <type_traits>
#include <variant>

namespace platform::gui {

namespace mouse {
enum class Button : uint8_t { Left, Middle, Right, Back, Forward, Other };
// Whole wheel detents. y > 0: the wheel turned away from the user (scroll up); x > 0: scroll left.
struct Lines {
    float x = 0, y = 0;
};
// Smooth scrolling in logical pixels, same signs as Lines.
struct Pixels {
    float x = 0, y = 0;
};
struct CursorEntered {};
struct CursorLeft {};
struct CursorMoved {
    Point position;
};
struct ButtonPressed {
    Button button = Button::Left;
};
struct ButtonReleased {
    Button button = Button::Left;
};
struct WheelScrolled {
    std::variant<Lines, Pixels> delta;
};
using Event = std::variant<CursorEntered, CursorLeft, CursorMoved, ButtonPressed, ButtonReleased,
                           WheelScrolled>;
} // namespace mouse

namespace touch {
struct FingerPressed {
    uint64_t id = 0;
    Point position;
};
struct FingerMoved {
    uint64_t id = 0;
    Point position;
};
struct FingerLifted {
    uint64_t id = 0;
    Point position;
};
struct FingerLost {
    uint64_t id = 0;
    Point position;
};
using Event = std::variant<FingerPressed, FingerMoved, FingerLifted, FingerLost>;
} // namespace touch

namespace window {
struct Resized {
    Size logical;
    float system_scale = 1;
};
struct Focused {};
struct Unfocused {};
struct Frame {
    Instant at;
};
using Event = std::variant<Resized, Focused, Unfocused, Frame>;
} // namespace window

using Event = std::variant<mouse::Event, touch::Event, keyboard::Event, window::Event>;

enum class Status : uint8_t { Ignored, Captured };

// Events every widget sees whatever was captured: modifiers, crossings, window events.
bool is_broadcast(const Event&);

template <class T, class V> struct is_alternative;
template <class T, class... Ts>
struct is_alternative<T, std::variant<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {
};

// The leaf event of type T inside a toolkit event, or null.
template <class T> const T* event_as(const Event& e) {
    if constexpr (is_alternative<T, mouse::Event>::value) {
        const auto* m = std::get_if<mouse::Event>(&e);
        return m ? std::get_if<T>(m) : nullptr;
    } else if constexpr (is_alternative<T, touch::Event>::value) {
        const auto* t = std::get_if<touch::Event>(&e);
        return t ? std::get_if<T>(t) : nullptr;
    } else if constexpr (is_alternative<T, keyboard::Event>::value) {
        const auto* k = std::get_if<keyboard::Event>(&e);
        return k ? std::get_if<T>(k) : nullptr;
    } else {
        static_assert(is_alternative<T, window::Event>::value, "not a toolkit event");
        const auto* w = std::get_if<window::Event>(&e);
        return w ? std::get_if<T>(w) : nullptr;
    }
}

} // namespace platform::gui
