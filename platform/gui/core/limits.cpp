/*
 * Narrows the size range a parent offers and finally picks a size inside it. Each modifier changes
 * a copy and returns it, so calls chain and their order counts: a later step clamps against what
 * the earlier ones left. resolve then combines two lengths with the content size, one axis at a
 * time.
 */
#include "platform/gui/core/limits.hpp"

#include <cmath>

namespace platform::gui {

float clamp_length(float value, float lo, float hi) {
    if (!(value >= lo))
        return lo; // also catches NaN
    return value > hi ? hi : value;
}

namespace {

float non_negative(float v) {
    return v > 0 ? v : 0;
} // NaN -> 0

float resolve_axis(Length length, bool compressed, float min, float max, float intrinsic) {
    if (auto px = length.fixed_px())
        return clamp_length(*px, min, max);
    // Infinite room cannot be filled, so a filling child falls back to its content size there, as
    // on a compressed axis. With min 0 and content 50, a max of 200 gives 200 and an infinite max
    // gives 50.
    if (length.fills() && !compressed && std::isfinite(max))
        return max;
    return clamp_length(intrinsic, min, max);
}

} // namespace

Limits::Limits(Size min, Size max) {
    // min_ must be set first because max_ is raised to it: min 50 with max 30 becomes 50 to 50.
    min_ = {non_negative(min.width), non_negative(min.height)};
    max_ = {std::isnan(max.width) ? min_.width : std::fmax(max.width, min_.width),
            std::isnan(max.height) ? min_.height : std::fmax(max.height, min_.height)};
}

Limits Limits::with_length(float Size::*axis, bool Limits::*compressed, Length length) const {
    Limits l = *this;
    if (auto px = length.fixed_px()) {
        // Both ends take the clamped value, so a fixed 300 under a max of 200 becomes exactly 200.
        l.min_.*axis = l.max_.*axis = clamp_length(*px, min_.*axis, max_.*axis);
    } else if (length.is_shrink()) {
        l.*compressed = true;
    }
    return l;
}

Limits Limits::with_max(float Size::*axis, float value) const {
    Limits l = *this;
    // The result stays between the min and the old max, so this can tighten the range but never
    // widen it.
    l.max_.*axis = clamp_length(value, min_.*axis, max_.*axis);
    return l;
}

Limits Limits::width(Length length) const {
    return with_length(&Size::width, &Limits::compressed_x_, length);
}
Limits Limits::height(Length length) const {
    return with_length(&Size::height, &Limits::compressed_y_, length);
}
Limits Limits::max_width(float w) const {
    return with_max(&Size::width, w);
}
Limits Limits::max_height(float h) const {
    return with_max(&Size::height, h);
}

Limits Limits::compress_x(bool on) const {
    Limits l = *this;
    l.compressed_x_ = on;
    return l;
}

Limits Limits::compress_y(bool on) const {
    Limits l = *this;
    l.compressed_y_ = on;
    return l;
}

Limits Limits::shrink(const Padding& p) const {
    Limits l = *this;
    l.min_ = {non_negative(min_.width - p.horizontal()), non_negative(min_.height - p.vertical())};
    l.max_ = {non_negative(max_.width - p.horizontal()), non_negative(max_.height - p.vertical())};
    return l;
}

Limits Limits::loose() const {
    Limits l = *this;
    l.min_ = {0, 0};
    return l;
}

Size Limits::resolve(Length width, Length height, Size intrinsic) const {
    return {resolve_axis(width, compressed_x_, min_.width, max_.width, intrinsic.width),
            resolve_axis(height, compressed_y_, min_.height, max_.height, intrinsic.height)};
}

} // namespace platform::gui
