/*
 * Converts parameter values between their plain range and 0..1. The float path finds the value's
 * linear position between min and max, bends it with a power and applies reversal last; the way
 * back undoes these steps in the opposite order. The integer path has no skew, computes in double
 * and rounds to the nearest value. Results depend only on the range's fields and the argument, so
 * no call order matters.
 */
#include "platform/plugin/range.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::plugin {

namespace {

float clamp01(float x) {
    // fmin and fmax return the other operand when one is NaN, so NaN comes out as 1 here, not as
    // 0.
    return std::fmax(0.0f, std::fmin(1.0f, x));
}

float skew_up(float p, float factor) {
    return std::pow(p, factor);
}
float skew_down(float n, float factor) {
    return std::pow(n, 1.0f / factor);
}

} // namespace

FloatRange FloatRange::linear(float min, float max) {
    return {Kind::Linear, min, max, 1.0f, 0.0f};
}

FloatRange FloatRange::skewed(float min, float max, float factor) {
    return {Kind::Skewed, min, max, factor, 0.0f};
}

FloatRange FloatRange::symmetrical_skewed(float min, float max, float factor, float center) {
    return {Kind::SymmetricalSkewed, min, max, factor, center};
}

FloatRange FloatRange::as_reversed() const {
    FloatRange r = *this;
    r.reversed = !reversed;
    return r;
}

float FloatRange::skew_factor(float exponent) {
    return std::exp2(exponent);
}

float FloatRange::clamp(float plain) const {
    return std::fmax(min, std::fmin(max, plain));
}

float FloatRange::normalize(float plain) const {
    // Written as a negation so that NaN bounds end here too, before the division by max - min.
    if (!(max > min)) {
        return 0.0f;
    }
    const float p = (clamp(plain) - min) / (max - min);
    float n = p;
    switch (kind) {
    case Kind::Linear:
        break;
    case Kind::Skewed:
        n = skew_up(p, factor);
        break;
    case Kind::SymmetricalSkewed: {
        // Each side of the center gets half of the travel. With 0..10, center 2 and factor 0.5, c
        // is 0.2; plain 4 gives p 0.4, (0.4 - 0.2) / 0.8 = 0.25, skewed to 0.5, so n is 0.75.
        const float c = clamp01((center - min) / (max - min));
        if (p >= c) {
            // A center at max makes c 1 and would divide 0 by 0. The lower branch needs no such
            // test: p is at least 0, so c is above 0 there.
            n = c < 1.0f ? 0.5f + 0.5f * skew_up((p - c) / (1.0f - c), factor) : 1.0f;
        } else {
            n = 0.5f - 0.5f * skew_up((c - p) / c, factor);
        }
        break;
    }
    }
    n = clamp01(n);
    return reversed ? 1.0f - n : n;
}

float FloatRange::unnormalize(float normalized) const {
    float n = clamp01(normalized);
    if (reversed) {
        n = 1.0f - n;
    }
    float p = n;
    switch (kind) {
    case Kind::Linear:
        break;
    case Kind::Skewed:
        p = skew_down(n, factor);
        break;
    case Kind::SymmetricalSkewed: {
        const float c = clamp01((center - min) / (max - min));
        if (n >= 0.5f) {
            p = c + (1.0f - c) * skew_down((n - 0.5f) * 2.0f, factor);
        } else {
            p = c - c * skew_down((0.5f - n) * 2.0f, factor);
        }
        break;
    }
    }
    return clamp(min + clamp01(p) * (max - min));
}

float FloatRange::snap(float plain, float step) const {
    if (!(step > 0.0f)) {
        return clamp(plain);
    }
    // Multiples count from 0, not from min, and the clamp can leave the grid: in 1..10 with step
    // 4, plain 1.5 rounds to 0 and becomes 1.
    return clamp(std::round(plain / step) * step);
}

IntRange IntRange::linear(std::int32_t min, std::int32_t max) {
    return {min, max, false};
}

IntRange IntRange::as_reversed() const {
    return {min, max, !reversed};
}

std::int32_t IntRange::clamp(std::int32_t plain) const {
    return plain < min ? min : (plain > max ? max : plain);
}

std::int32_t IntRange::step_count() const {
    // The difference of two 32-bit bounds can need 33 bits, hence the wider type before
    // saturating.
    const std::int64_t steps = static_cast<std::int64_t>(max) - min;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(steps, 0, std::numeric_limits<std::int32_t>::max()));
}

float IntRange::normalize(std::int32_t plain) const {
    if (max <= min) {
        return 0.0f;
    }
    const double n = (static_cast<double>(clamp(plain)) - min) / (static_cast<double>(max) - min);
    const float f = static_cast<float>(n);
    return reversed ? 1.0f - f : f;
}

std::int32_t IntRange::unnormalize(float normalized) const {
    if (max <= min) {
        return min;
    }
    // Tested apart because clamp01 would turn NaN into 1, the far end of the range.
    double n = std::isnan(normalized) ? 0.0 : clamp01(normalized);
    if (reversed) {
        n = 1.0 - n;
    }
    const double span = static_cast<double>(max) - min;
    return clamp(static_cast<std::int32_t>(static_cast<double>(min) + std::round(span * n)));
}

} // namespace platform::plugin
