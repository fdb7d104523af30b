#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/core/length.hpp"

#include <limits>

namespace platform::gui {

// Min and max size offered to a layout, plus per-axis compression: a compressed axis asks a
// filling child for its content size instead of all the room.
class Limits {
public:
    static constexpr float inf = std::numeric_limits<float>::infinity();

    Limits(Size min, Size max); // normalises so that max >= min on each axis, both >= 0
    static Limits exact(Size size) { return {size, size}; }

    Size min() const { return min_; }
    Size max() const { return max_; }
    bool compressed_x() const { return compressed_x_; }
    bool compressed_y() const { return compressed_y_; }

    Limits width(Length) const;
    Limits height(Length) const;
    Limits max_width(float) const;
    Limits max_height(float) const;
    Limits compress_x(bool on = true) const;
    Limits compress_y(bool on = true) const;
    Limits shrink(const Padding&) const;
    Limits loose() const;
    Size resolve(Length width, Length height, Size intrinsic) const;

private:
    Limits with_length(float Size::*axis, bool Limits::*compressed, Length) const;
    Limits with_max(float Size::*axis, float) const;

    Size min_, max_;
    bool compressed_x_ = false, compressed_y_ = false;
};

// NaN-ignoring clamp: a NaN value gives lo.
float clamp_length(float value, float lo, float hi);

} // namespace platform::gui
