#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/path.hpp"
#include "platform/gui/render/stroke.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace platform::gui {

struct FillOp {
    Path path{};
    Color color{};
    FillRule rule = FillRule::NonZero;
};
struct StrokeOp {
    Path path{};
    Stroke stroke{};
};
using GeometryOp = std::variant<FillOp, StrokeOp>;

// Immutable and cheap to copy: fill and stroke ops in frame coordinates, with their bounds (the
// segments plus half the stroke, the miter limit for miter joins, 1 px of anti-aliasing) and hash.
class Geometry {
public:
    Geometry();
    const std::vector<GeometryOp>& ops() const;
    bool empty() const;
    Rect bounds() const;
    Size frame_size() const; // the size of the frame it was drawn in
    uint64_t hash() const;
    struct Data; // defined beside Frame, which fills it

private:
    friend class Frame;
    explicit Geometry(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> data_;
};

// A canvas in its own coordinates; it never clips, so its size is only a hint. Strokes whose
// width or dash is unusable are dropped, colours are clamped (NaN reads as 0).
class Frame {
public:
    explicit Frame(Size size);
    Size size() const { return size_; }
    // By value: a path built for the call moves in without a copy.
    void fill(Path path, Color color, FillRule rule = FillRule::NonZero);
    void stroke(Path path, const Stroke& stroke);
    void reserve(std::size_t ops) { ops_.reserve(ops); }
    Geometry into_geometry() &&;

private:
    Size size_;
    std::vector<GeometryOp> ops_;
};

// Kept in a widget's state: the geometry is rebuilt only after clear() or a size change, and
// keeps its hash meanwhile, so an unchanged body adds no damage.
class Cache {
public:
    template <class F> const Geometry& draw(Size size, F&& build) {
        if (!valid_ || !(size == size_)) {
            Frame frame(size);
            build(frame);
            geometry_ = std::move(frame).into_geometry();
            size_ = size;
            valid_ = true;
            ++builds_;
        }
        return geometry_;
    }
    void clear() { valid_ = false; }
    uint32_t builds() const { return builds_; }

private:
    Geometry geometry_;
    Size size_;
    bool valid_ = false;
    uint32_t builds_ = 0;
};

// Clamps each component to 0..1; NaN reads as 0. Inline: recording calls it for every command.
inline Color sanitize(Color c) {
    // Every comparison with NaN is false, so NaN falls to 0.
    const auto unit = [](float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; };
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

} // namespace platform::gui
