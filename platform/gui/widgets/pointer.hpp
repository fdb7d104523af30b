#pragma once

#include "platform/gui/event/event.hpp"

namespace platform::gui {

// What the stock widgets count as a primary press and release: the left button or a finger
// (the first finger moves the toolkit's cursor, so hit tests use the cursor alike).
inline bool is_primary_press(const Event& e) {
    if (const auto* p = event_as<mouse::ButtonPressed>(e))
        return p->button == mouse::Button::Left;
    return event_as<touch::FingerPressed>(e) != nullptr;
}

inline bool is_primary_release(const Event& e) {
    if (const auto* r = event_as<mouse::ButtonReleased>(e))
        return r->button == mouse::Button::Left;
    return event_as<touch::FingerLifted>(e) != nullptr;
}

// A press or touch that ends without a click: the finger was lost.
inline bool is_primary_cancel(const Event& e) {
    return event_as<touch::FingerLost>(e) != nullptr;
}

} // namespace platform::gui
