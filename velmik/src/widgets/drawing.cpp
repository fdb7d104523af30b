/*
 * Draws the widgets' basic shapes in two ways. A fill is a single quad, whose border argument
 * carries the rounding and the edge. A stroke is built as a path, recorded in a frame and drawn as
 * geometry at an origin. Most strokes are shifted so that their frame starts at zero, and the
 * origin kept beside the geometry puts them back in place, so the two must travel together. The
 * batch of line segments skips that shift and shares one frame at the window's origin.
 */
#include "velmik/src/widgets/drawing.hpp"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace velmik {

namespace pg = platform::gui;

namespace {

void fill(Renderer& r, const Rect& bounds, Color color, pg::Border border = {}) {
    r.fill_quad({bounds, border}, color);
}

// Componentwise min and max of the finite coordinates.
class BoundsGatherer {
public:
    // Each axis is tested on its own, so a point (5, NaN) still widens the x range and leaves y
    // alone.
    void add(Point p) {
        if (std::isfinite(p.x)) {
            x0_ = std::fmin(x0_, p.x);
            x1_ = std::fmax(x1_, p.x);
        }
        if (std::isfinite(p.y)) {
            y0_ = std::fmin(y0_, p.y);
            y1_ = std::fmax(y1_, p.y);
        }
    }
    Rect bounds() const { return {x0_, y0_, x1_ - x0_, y1_ - y0_}; }

private:
    // The range starts inside out, so the first finite value becomes both the minimum and the
    // maximum.
    float x0_ = INFINITY, y0_ = INFINITY, x1_ = -INFINITY, y1_ = -INFINITY;
};

} // namespace

void fill_rect(Renderer& r, const Rect& bounds, Color color) {
    fill(r, bounds, color);
}

void fill_rounded_rect(Renderer& r, const Rect& bounds, Color color, float radius) {
    fill(r, bounds, color, {{0, 0, 0, 0}, 0, pg::Radius(radius)});
}

void fill_circle(Renderer& r, Color color, float cx, float cy, float radius) {
    // A square whose corner radius is half its side is a circle: centre 10 and radius 4 give a
    // quad from 6 to 14.
    fill(r, {cx - radius, cy - radius, 2 * radius, 2 * radius}, color,
         {{0, 0, 0, 0}, 0, pg::Radius(radius)});
}

void fill_hline(Renderer& r, Color color, float x, float y, float width) {
    fill(r, {x, y - 0.5f, width, 1}, color);
}

void fill_vline(Renderer& r, Color color, float x, float y, float height) {
    fill(r, {x - 0.5f, y, 1, height}, color);
}

void fill_area_column(Renderer& r, Color color, float x, float width, float y1, float y2) {
    // The two heights may come in either order: 30 and 12 give a quad from 12 that is 18 high.
    r.fill_quad({{x, std::fmin(y1, y2), width, std::fabs(y2 - y1)}, {}, false}, color);
}

void fill_panel_rect(Renderer& r, const Rect& bounds) {
    fill(r, bounds, Color::rgb8(14, 15, 17), {Color::rgb8(36, 40, 45), 1, pg::Radius(8)});
}

Path arc_path_from_top(float cx, float cy, float radius, float a, float b) {
    constexpr float quarter = std::numbers::pi_v<float> / 2;
    // The builder measures from 3 o'clock, so a quarter turn comes off both ends: angle 0 becomes
    // -pi/2, the top.
    return std::move(Path::Builder().arc({cx, cy}, radius, std::fmin(a, b) - quarter,
                                         std::fmax(a, b) - quarter))
        .build();
}

namespace {

// Bounds at (10, 5) of 40 by 20 with width 2 give origin (8, 3) and a 44 by 24 frame, and the
// path's corner lands at (2, 2) inside it. A round stroke reaches half its width past the path, so
// the margin of a full width keeps caps and joins from being cut off.
PlacedGeometry stroked_in_frame(Path path, const Rect& path_bounds, Color color, float width) {
    const Point origin{path_bounds.x - width, path_bounds.y - width};
    pg::Frame frame({path_bounds.width + 2 * width, path_bounds.height + 2 * width});
    frame.stroke(std::move(path).translated({-origin.x, -origin.y}),
                 {color, width, pg::LineCap::Round, pg::LineJoin::Round, std::nullopt});
    return {std::move(frame).into_geometry(), origin};
}

// Points: at least one.
PlacedGeometry stroked_points(std::span<const Point> points, Color color, float width) {
    Path::Builder path;
    BoundsGatherer bounds;
    // The first point is read unchecked, which is why stroke_points turns away an empty span
    // before calling.
    path.reserve(points.size()).move_to(points[0]);
    bounds.add(points[0]);
    for (const Point& p : points.subspan(1)) {
        path.line_to(p);
        bounds.add(p);
    }
    return stroked_in_frame(std::move(path).build(), bounds.bounds(), color, width);
}

void draw_placed(Renderer& r, const PlacedGeometry& g) {
    r.draw_geometry(g.geometry, g.origin);
}

} // namespace

void stroke_path_in_frame(Renderer& r, const Path& path, const Rect& path_bounds, Color color,
                          float width) {
    draw_placed(r, stroked_in_frame(path, path_bounds, color, width));
}

void stroke_points(Renderer& r, std::span<const Point> points, Color color, float width) {
    if (!points.empty())
        draw_placed(r, stroked_points(points, color, width));
}

void stroke_points_clipped(Renderer& r, std::span<const Point> points, float offset, float limit,
                           Color color, float width) {
    std::vector<Point> kept;
    kept.reserve(points.size());
    // With offset 100 and limit 130, x = 25 is kept as 125 and x = 30 is dropped, since 130 is not
    // below the limit. The kept points form one line, so neighbours of a dropped point are joined
    // directly.
    for (const Point& p : points)
        if (p.x + offset < limit)
            kept.push_back({p.x + offset, p.y});
    stroke_points(r, kept, color, width);
}

void stroke_line_segment(Renderer& r, Color color, float x1, float y1, float x2, float y2,
                         float width) {
    const Point ends[] = {{x1, y1}, {x2, y2}};
    draw_placed(r, stroked_points(ends, color, width));
}

PlacedGeometry line_segments_geometry(std::span<const LineSegment> segments) {
    // Drawn at the window's origin, each end keeps its own coordinates: a frame around each
    // segment would land it on the same pixels.
    pg::Frame frame({0, 0});
    frame.reserve(segments.size());
    for (const LineSegment& s : segments) {
        if (!std::isfinite(s.from.x) || !std::isfinite(s.from.y) || !std::isfinite(s.to.x) ||
            !std::isfinite(s.to.y))
            continue;
        frame.stroke(Path::line(s.from, s.to),
                     {s.color, s.width, pg::LineCap::Round, pg::LineJoin::Round, std::nullopt});
    }
    return {std::move(frame).into_geometry(), {0, 0}};
}

void stroke_line_segments(Renderer& r, std::span<const LineSegment> segments) {
    draw_placed(r, line_segments_geometry(segments));
}

} // namespace velmik
