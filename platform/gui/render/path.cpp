/*
 * Builds paths segment by segment and computes their bounds, equality, hash and translation. The
 * builder tracks in open_ whether there is a point to draw from; non-finite input clears it, which
 * breaks the outline there and keeps that input out of the segments. A path holds its segments in
 * a vector, or in line_ for a single line, and the other methods reach either through segments()
 * or mutable_segments().
 */
#include "platform/gui/render/path.hpp"

#include "platform/gui/render/hash.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform::gui {

namespace {

bool finite(Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

Path::Builder& Path::Builder::move_to(Point p) {
    open_ = finite(p);
    if (open_)
        segments_.push_back({PathSegment::Kind::MoveTo, p});
    return *this;
}

Path::Builder& Path::Builder::line_to(Point p) {
    if (!finite(p)) {
        open_ = false;
        return *this;
    }
    // After a break the point starts a new subpath: for A, NaN, B, C, B becomes a MoveTo and C a
    // LineTo, so no edge bridges the gap.
    segments_.push_back({open_ ? PathSegment::Kind::LineTo : PathSegment::Kind::MoveTo, p});
    open_ = true;
    return *this;
}

Path::Builder& Path::Builder::arc(Point center, float radius, float start, float end) {
    if (!finite(center) || !std::isfinite(radius) || !std::isfinite(start) || !std::isfinite(end)) {
        open_ = false;
        return *this;
    }
    segments_.push_back({PathSegment::Kind::Arc, center, radius, start, end});
    open_ = true;
    return *this;
}

Path::Builder& Path::Builder::circle(Point center, float radius) {
    // Starts on the rim at angle 0, so no line runs in from an earlier point. Non-finite input
    // leaves open_ false, which skips both the arc and the close.
    move_to({center.x + radius, center.y});
    if (open_)
        arc(center, radius, 0, 2 * std::numbers::pi_v<float>);
    return close();
}

Path::Builder& Path::Builder::close() {
    if (open_)
        segments_.push_back({PathSegment::Kind::Close, {}});
    return *this;
}

Path::Builder& Path::Builder::reserve(std::size_t segments) {
    segments_.reserve(segments);
    return *this;
}

Path Path::Builder::build() && {
    Path path;
    path.segments_ = std::move(segments_);
    return path;
}

Path Path::line(Point from, Point to) {
    // The builder drops a non-finite end; the direct form below stores both points unchecked.
    if (!finite(from) || !finite(to))
        return std::move(Path::Builder().move_to(from).line_to(to)).build();
    Path path;
    path.line_ = {PathSegment{PathSegment::Kind::MoveTo, from},
                  PathSegment{PathSegment::Kind::LineTo, to}};
    path.is_line_ = true;
    return path;
}

std::span<const PathSegment> Path::segments() const {
    if (is_line_)
        return line_;
    return segments_;
}

std::span<PathSegment> Path::mutable_segments() {
    if (is_line_)
        return line_;
    return segments_;
}

bool Path::operator==(const Path& other) const {
    // Compares segments rather than storage, so a path from line() equals the same line from the
    // builder.
    return std::ranges::equal(segments(), other.segments());
}

Rect Path::bounds() const {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto add = [&](float x, float y, float r) {
        x0 = std::min(x0, x - r);
        y0 = std::min(y0, y - r);
        x1 = std::max(x1, x + r);
        y1 = std::max(y1, y + r);
    };
    for (const auto& s : segments()) {
        if (s.kind == PathSegment::Kind::Close)
            continue;
        // An arc counts as its full circle whatever its angles: centre (10, 10) and radius 4 span
        // 6 to 14 on both axes.
        add(s.point.x, s.point.y, s.kind == PathSegment::Kind::Arc ? std::max(s.radius, 0.0f) : 0);
    }
    if (x0 > x1)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Path Path::translated(Vector offset) const& {
    // The copy is an rvalue, so this picks the overload below, which shifts it in place.
    return Path(*this).translated(offset);
}

Path Path::translated(Vector offset) && {
    for (auto& s : mutable_segments())
        if (s.kind != PathSegment::Kind::Close)
            s.point = s.point + offset;
    return std::move(*this);
}

uint64_t Path::hash() const {
    Fnv h;
    for (const auto& s : segments())
        h.byte(static_cast<uint8_t>(s.kind)).point(s.point).f(s.radius).f(s.start).f(s.end);
    return h.value();
}

} // namespace platform::gui
