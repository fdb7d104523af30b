#pragma once

#include "platform/gui/core/geometry.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::gui {

struct PathSegment {
    enum class Kind : uint8_t { MoveTo, LineTo, Arc, Close };
    Kind kind = Kind::MoveTo;
    Point point; // MoveTo, LineTo: the point; Arc: the centre
    float radius = 0, start = 0, end = 0;
    bool operator==(const PathSegment&) const = default;
};

// Only finite segments are ever stored: a non-finite point ends the sub-path and the next finite
// point starts a new one, so a display fed NaN samples draws the finite runs.
class Path {
public:
    class Builder {
    public:
        Builder& move_to(Point p);
        Builder& line_to(Point p);
        // Radians, 0 along +x, clockwise on screen; from start towards growing angles. Joined to
        // the current point by a line, as a pen would.
        Builder& arc(Point center, float radius, float start, float end);
        Builder& circle(Point center, float radius);
        Builder& close();
        // Room for this many segments: a builder that knows its size allocates once.
        Builder& reserve(std::size_t segments);
        Path build() &&;

    private:
        std::vector<PathSegment> segments_;
        bool open_ = false; // a sub-path has a current point
    };

    // One straight line, the shape a display strokes most, held without an allocation; the path
    // the builder gives when an end is not finite.
    static Path line(Point from, Point to);

    std::span<const PathSegment> segments() const;
    bool empty() const { return segments().empty(); }
    // From the segments; an arc counts as centre +- radius. Zero-sized for a single point.
    Rect bounds() const;
    uint64_t hash() const;
    Path translated(Vector offset) const&;
    Path translated(Vector offset) &&; // moves the segments in place, no copy
    bool operator==(const Path& other) const;

private:
    std::span<PathSegment> mutable_segments();

    std::array<PathSegment, 2> line_{};
    bool is_line_ = false;
    std::vector<PathSegment> segments_;
};

} // namespace platform::gui
