/*
 * Tells single, double and triple clicks apart by comparing a press with the click before it.
 * Nothing is kept here: the caller passes the returned Click back as the previous one at the next
 * press.
 */
#include "platform/gui/event/click.hpp"

#include <chrono>

namespace platform::gui {

namespace {

constexpr auto max_interval = std::chrono::milliseconds(300);
constexpr float max_distance = 6;

bool continues(const Click& previous, Point p, mouse::Button button, Instant now) {
    if (previous.button != button || now < previous.time || now - previous.time > max_interval)
        return false;
    const float dx = p.x - previous.position.x, dy = p.y - previous.position.y;
    // Squares are compared, which saves the root: an offset of (3, 4) gives 25 < 36 and continues,
    // while (6, 0) gives 36 and does not.
    return dx * dx + dy * dy < max_distance * max_distance; // false for NaN
}

Click::Kind advance(Click::Kind kind) {
    return kind == Click::Kind::Single   ? Click::Kind::Double
           : kind == Click::Kind::Double ? Click::Kind::Triple
                                         : Click::Kind::Double;
}

} // namespace

Click Click::classify(Point p, mouse::Button button, Instant now,
                      const std::optional<Click>& previous) {
    const Kind kind =
        previous && continues(*previous, p, button, now) ? advance(previous->kind) : Kind::Single;
    return {p, button, now, kind};
}

} // namespace platform::gui
