#pragma once

#include "platform/gui/core/geometry.hpp"

#include <cstdint>
#include <optional>

namespace platform::gui {

// The toolkit's current pointer, passed beside each event.
class Cursor {
public:
    static Cursor available(Point p) { return Cursor(p); }
    static Cursor unavailable() { return Cursor(); }
    std::optional<Point> position() const { return position_; }
    bool is_over(const Rect& r) const { return position_ && r.contains(*position_); }
    bool operator==(const Cursor&) const = default;

private:
    Cursor() = default;
    explicit Cursor(Point p) : position_(p) {}
    std::optional<Point> position_;
};

// The pointer shapes a widget may ask for.
enum class Interaction : uint8_t {
    None,
    Pointer,
    Crosshair,
    Grab,
    Grabbing,
    ResizeHorizontal,
    ResizeVertical,
    Text
};

} // namespace platform::gui
