/*
 * Records fill and stroke operations in a frame, then freezes them into a shared, constant
 * geometry. Unusable strokes are dropped and colours clamped as each operation is added, so the
 * final pass computes bounds and hash without checking again. That pass runs in into_geometry,
 * which consumes the frame; afterwards the accessors only read stored values.
 */
#include "platform/gui/render/geometry.hpp"

#include "platform/gui/render/hash.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform::gui {

namespace {

// cairo's default miter limit: a miter reaches at most this many half widths from its point.
constexpr float miter_limit = 10;

// Farthest that ink can lie from the path. The miter case comes first because it is the largest:
// width 2 gives 10, against about 1.41 for the corner of a square cap and 1 otherwise.
float stroke_reach(const Stroke& s) {
    if (s.join == LineJoin::Miter)
        return miter_limit * s.width / 2;
    if (s.cap == LineCap::Square)
        return s.width * std::numbers::sqrt2_v<float> / 2;
    return s.width / 2;
}

bool usable(const Stroke& s) {
    if (!std::isfinite(s.width) || !(s.width > 0))
        return false;
    if (!s.dash)
        return true;
    const Dash& d = *s.dash;
    // The count is checked before the loop, which would otherwise read past the segment array.
    if (d.count > d.segments.size() || !std::isfinite(d.offset))
        return false;
    float total = 0;
    for (uint8_t i = 0; i < d.count; ++i) {
        if (!std::isfinite(d.segments[i]) || d.segments[i] < 0)
            return false;
        total += d.segments[i];
    }
    // cairo refuses an all-zero pattern with a latched error.
    return d.count == 0 || total > 0;
}

} // namespace

struct Geometry::Data {
    std::vector<GeometryOp> ops;
    Rect bounds;
    Size frame_size;
    // Equals what into_geometry computes for a frame without operations, so both kinds of empty
    // geometry hash alike.
    uint64_t hash = Fnv().value();
};

Geometry::Geometry() : Geometry(std::make_shared<const Data>()) {}
Geometry::Geometry(std::shared_ptr<const Data> data) : data_(std::move(data)) {}

const std::vector<GeometryOp>& Geometry::ops() const {
    return data_->ops;
}
bool Geometry::empty() const {
    return data_->ops.empty();
}
Rect Geometry::bounds() const {
    return data_->bounds;
}
Size Geometry::frame_size() const {
    return data_->frame_size;
}
uint64_t Geometry::hash() const {
    return data_->hash;
}

Frame::Frame(Size size) : size_(size) {}

void Frame::fill(Path path, Color color, FillRule rule) {
    if (!path.empty())
        ops_.push_back(FillOp{std::move(path), sanitize(color), rule});
}

void Frame::stroke(Path path, const Stroke& stroke) {
    if (path.empty() || !usable(stroke))
        return;
    Stroke clean = stroke;
    // Clamped before hashing, so colours that clamp to the same value hash alike.
    clean.color = sanitize(stroke.color);
    ops_.push_back(StrokeOp{std::move(path), clean});
}

Geometry Frame::into_geometry() && {
    auto data = std::make_shared<Geometry::Data>();
    Fnv h;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const auto& op : ops_) {
        const Path& path = std::visit([](const auto& o) -> const Path& { return o.path; }, op);
        float reach = 1; // anti-aliasing
        if (const auto* f = std::get_if<FillOp>(&op)) {
            // The leading 0 here and 1 below tell a fill from a stroke of the same path.
            h.byte(0).u64(path.hash()).color(f->color).byte(static_cast<uint8_t>(f->rule));
        } else {
            const Stroke& s = std::get<StrokeOp>(op).stroke;
            reach += stroke_reach(s);
            h.byte(1).u64(path.hash()).color(s.color).f(s.width);
            h.byte(static_cast<uint8_t>(s.cap)).byte(static_cast<uint8_t>(s.join));
            if (s.dash) {
                h.byte(s.dash->count).f(s.dash->offset);
                for (uint8_t i = 0; i < s.dash->count; ++i)
                    h.f(s.dash->segments[i]);
            }
        }
        const Rect b = path.bounds();
        x0 = std::min(x0, b.x - reach);
        y0 = std::min(y0, b.y - reach);
        x1 = std::max(x1, b.x + b.width + reach);
        y1 = std::max(y1, b.y + b.height + reach);
    }
    // Without operations the limits stay inverted and the bounds keep their default.
    if (x0 <= x1)
        data->bounds = {x0, y0, x1 - x0, y1 - y0};
    data->hash = h.value();
    data->frame_size = size_;
    // Moved last, since the loop above reads the paths in place.
    data->ops = std::move(ops_);
    return Geometry(std::move(data));
}

} // namespace platform::gui
