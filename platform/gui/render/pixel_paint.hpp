#pragma once

#include "platform/gui/render/display_list.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace platform::gui {

// Whole device pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// A solid shape painted straight into premultiplied ARGB32 pixels, in device pixels: a box with
// fractional edges, or a capsule (a segment swept by a disc; a disc when its ends meet). A pixel's
// coverage depends on that pixel alone, so any clip cuts it without changing what is left.
struct PixelShape {
    enum class Kind : uint8_t { Box, Capsule };
    Kind kind = Kind::Box;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // box edges, or the segment's ends
    double radius = 0;                     // capsule only
    Color color;
};

// Per-call overhead dominates cairo's cost for the many tiny boxes, dots and round-capped segments
// of the live displays. A command that is one of those, small, gets its shape here; any other
// (gradients, borders, other radii, paths, text) is left to cairo.
std::optional<PixelShape> pixel_shape(const Command& command, float scale);
// One op of a geometry drawn at `origin` when it is a small round-capped segment.
std::optional<PixelShape> pixel_segment(const GeometryOp& op, Point origin, float scale);
// A geometry of two or more single segments, one stroke op each: a chain of springs or a shape's
// preview in one command. Its ops are drawn in order, each as a command of its own would be.
bool segments_only(const Command& command);

// A round-capped, round-joined polyline, as the displays' traces are: its path stays in the
// command.
struct PixelPolyline {
    const Path* path;
    Point origin;
    double radius; // logical
    Color color;
    double scale;
};
std::optional<PixelPolyline> pixel_polyline(const Command& command, float scale);
// One op of a geometry drawn at `origin`, with the bounds it may touch.
std::optional<PixelPolyline> pixel_polyline(const GeometryOp& op, Point origin, const Rect& bounds,
                                            float scale);
// Keeps its buffers from call to call, and reads and clears only the stretch of each row that the
// segments reached, where a trace's box is mostly empty.
class PolylineRun {
public:
    void paint(unsigned char* data, int stride, const PixelPolyline& line, const PixelBox& clip);

private:
    struct Ends {
        double x0, y0, x1, y1;
    };
    std::vector<Ends> ends_;
    std::vector<float> coverage_; // all zero between calls
    std::vector<std::pair<int, int>> reached_;
};

void paint_shape(unsigned char* data, int stride, const PixelShape& shape, const PixelBox& clip);

// Boxes painted in order, each pixel as each box alone would paint it: a display's shading, or a
// trace's columns, is hundreds of one-pixel boxes. Boxes next to each other that share their top
// and bottom edges are painted together, and a row they cover wholly that held what the row before
// held comes out as that row did, so it is copied, not blended again. Keeps its buffers from call
// to call.
class BoxRun {
public:
    void paint(unsigned char* data, int stride, std::span<const PixelShape> boxes,
               const PixelBox& clip);

private:
    // Boxes that share their top and bottom edges.
    void paint_rows(unsigned char* data, int stride, std::span<const PixelShape> boxes,
                    const PixelBox& clip);
    struct Span {
        int x0, x1;
        uint32_t source, keep;
    };
    void spans_at(std::span<const PixelShape> boxes, const PixelBox& clip, double cy);
    void apply(uint32_t* row) const;
    // Rows the boxes cover wholly, all with the same spans.
    void paint_alike(unsigned char* data, int stride, int y0, int y1);
    std::vector<Span> spans_;
    std::vector<uint32_t> before_, after_;
};

// The device pixels of a snapped quad's radius squares (top left, top right, bottom right,
// bottom left), where all its curves lie; empty for a square corner.
std::array<PixelBox, 4> corner_squares(const Quad& quad, float scale);

// Where a corner's arcs lie: within `solid` of the centre the corner is fill only, a pixel clear of
// the arcs cairo flattens and anti-aliases.
struct CornerArc {
    double x = 0, y = 0, solid = 0;
};

// A snapped rounded quad with an opaque fill and an opaque border or none, away from its corners:
// there every pixel is wholly inside or outside, so it takes the fill's or the border's colour
// exactly as cairo writes it. The corners, which must not overlap, are left to cairo.
struct PixelBody {
    PixelBox box;
    int border = 0; // whole pixels
    uint32_t fill = 0, edge = 0;
    std::array<PixelBox, 4> corners;
    std::array<CornerArc, 4> arcs;
    PixelBox skip; // left as it is: a later panel paints over it
};
std::optional<PixelBody> pixel_body(const Command& command, float scale);
void paint_body(unsigned char* data, int stride, const PixelBody& body, const PixelBox& clip);
// True when what of the box lies in the corners lies wholly inside their arcs, where it takes the
// fill: painted with its corners as fill there, the body comes out as cairo draws the quad.
bool clear_of_arcs(const PixelBody& body, const PixelBox& box);

} // namespace platform::gui
