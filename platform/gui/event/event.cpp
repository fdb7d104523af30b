/*
 * Tests an event's leaf type against the broadcast kinds. Frame is the one window event left out,
 * and touch events never qualify.
 */
#include "platform/gui/event/event.hpp"

namespace platform::gui {

bool is_broadcast(const Event& e) {
    if (event_as<keyboard::ModifiersChanged>(e))
        return true;
    if (event_as<mouse::CursorEntered>(e) || event_as<mouse::CursorLeft>(e))
        return true;
    const auto* w = std::get_if<window::Event>(&e);
    return w != nullptr && !std::holds_alternative<window::Frame>(*w);
}

} // namespace platform::gui
