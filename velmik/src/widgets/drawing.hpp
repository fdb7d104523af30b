#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/path.hpp"
#include "platform/gui/render/renderer.hpp"

#include <span>

namespace velmik {

using platform::gui::Color;
using platform::gui::Path;
using platform::gui::Point;
using platform::gui::Rect;
using platform::gui::Renderer;

// Each draws one quad at once; nothing is kept between frames.
void fill_rect(Renderer& r, const Rect& bounds, Color color);
void fill_rounded_rect(Renderer& r, const Rect& bounds, Color color, float radius);
void fill_circle(Renderer& r, Color color, float cx, float cy, float radius);
// 1-px lines centred on their coordinate: the line at y = 10 covers 9.5..10.5.
void fill_hline(Renderer& r, Color color, float x, float y, float width);
void fill_vline(Renderer& r, Color color, float x, float y, float height);
// One column of a filled area between two heights, unsnapped: side by side, columns stay seamless
// at any zoom (snapping each on its own would leave gaps or doubled rows of device pixels).
void fill_area_column(Renderer& r, Color color, float x, float width, float y1, float y2);
// A display's backdrop: background fill, 1-px track border, radius 8.
void fill_panel_rect(Renderer& r, const Rect& bounds);

// Angles in radians clockwise from 12 o'clock, in either order: the arc runs from the smaller to
// the larger.
Path arc_path_from_top(float cx, float cy, float radius, float a, float b);

// Strokes a finished path with round caps and joins in a frame covering its bounds grown by the
// width on every side, and draws it at once.
void stroke_path_in_frame(Renderer& r, const Path& path, const Rect& path_bounds, Color color,
                          float width);
// An open polyline through the points; nothing at all for no points. Non-finite coordinates stay
// out of the bounds, and a non-finite point breaks the line.
void stroke_points(Renderer& r, std::span<const Point> points, Color color, float width);
// The points moved right by offset, keeping those whose moved x is below limit.
void stroke_points_clipped(Renderer& r, std::span<const Point> points, float offset, float limit,
                           Color color, float width);
void stroke_line_segment(Renderer& r, Color color, float x1, float y1, float x2, float y2,
                         float width);

struct PlacedGeometry {
    platform::gui::Geometry geometry;
    Point origin;
};
struct LineSegment {
    Point from, to;
    Color color;
    float width = 1;
};
// Round-capped segments in one geometry, each drawn as stroke_line_segment draws it: where they
// meet they overlap, and each keeps its own colour and width. A segment with a non-finite end
// draws nothing.
PlacedGeometry line_segments_geometry(std::span<const LineSegment> segments);
void stroke_line_segments(Renderer& r, std::span<const LineSegment> segments);

} // namespace velmik
