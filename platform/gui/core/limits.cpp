#include "platform/gui/core/limits.hpp"

#include <cmath>

namespace platform::gui {

float clamp_length(float value, float lo, float hi) {
    if (!(value >= lo)) return lo;  // also catches NaN
    return value > hi ? hi : value;
}

namespace {

float non_negative(float v) { return v > 0 ? v : 0; }  // NaN -> 0

float resolve_axis(Length length, bool compressed, float min, float max, float intrinsic) {
    if (auto px = length.fixed_px()) return clamp_length(*px, min, max);
    if (length.fills() && !compressed && std::isfinite(max)) return max;
    return clamp_length(intrinsic, min, max);
}

}  // namespace

Limits::Limits(Size min, Size max) {
    min_ = {non_negative(min.width), non_negative(min.height)};
    max_ = {std::isnan(max.width) ? min_.width : std::fmax(max.width, min_.width),
            std::isnan(max.height) ? min_.height : std::fmax(max.height, min_.height)};
}

Limits Limits::width(Length length) const {
    Limits l = *this;
    if (auto px = length.fixed_px()) {
        const float w = clamp_length(*px, min_.width, max_.width);
        l.min_.width = l.max_.width = w;
    } else if (length.is_shrink()) {
        l.compressed_x_ = true;
    }
    return l;
}

Limits Limits::height(Length length) const {
    Limits l = *this;
    if (auto px = length.fixed_px()) {
        const float h = clamp_length(*px, min_.height, max_.height);
        l.min_.height = l.max_.height = h;
    } else if (length.is_shrink()) {
        l.compressed_y_ = true;
    }
    return l;
}

Limits Limits::max_width(float w) const {
    Limits l = *this;
    l.max_.width = clamp_length(w, min_.width, max_.width);
    return l;
}

Limits Limits::max_height(float h) const {
    Limits l = *this;
    l.max_.height = clamp_length(h, min_.height, max_.height);
    return l;
}

Limits Limits::min_width(float w) const {
    Limits l = *this;
    l.min_.width = clamp_length(w, min_.width, max_.width);
    return l;
}

Limits Limits::min_height(float h) const {
    Limits l = *this;
    l.min_.height = clamp_length(h, min_.height, max_.height);
    return l;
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

Size Limits::clamp(Size s) const {
    return {clamp_length(s.width, min_.width, max_.width),
            clamp_length(s.height, min_.height, max_.height)};
}

Size Limits::resolve(Length width, Length height, Size intrinsic) const {
    return {resolve_axis(width, compressed_x_, min_.width, max_.width, intrinsic.width),
            resolve_axis(height, compressed_y_, min_.height, max_.height, intrinsic.height)};
}

}  // namespace platform::gui
