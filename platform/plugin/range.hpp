#pragma once

#include <cstdint>

namespace platform::plugin {

// Plain <-> normalized mapping of a float parameter. Inputs are clamped first (NaN-ignoring);
// a degenerate range (min == max) maps everything to 0 / min.
struct FloatRange {
    enum class Kind : std::uint8_t { Linear, Skewed, SymmetricalSkewed };

    Kind kind = Kind::Linear;
    float min = 0.0f;
    float max = 1.0f;
    float factor = 1.0f; // skew power; below 1 gives the low end more travel
    float center = 0.0f; // SymmetricalSkewed only
    bool reversed = false;

    static FloatRange linear(float min, float max);
    static FloatRange skewed(float min, float max, float factor);
    static FloatRange symmetrical_skewed(float min, float max, float factor, float center);
    FloatRange as_reversed() const;

    // 2 to the power e, the usual way skew factors are written.
    static float skew_factor(float exponent);

    float normalize(float plain) const;
    float unnormalize(float normalized) const;
    // Nearest multiple of step, clamped into the range; a step of 0 or less leaves plain as is.
    float snap(float plain, float step) const;
    float clamp(float plain) const;
};

struct IntRange {
    std::int32_t min = 0;
    std::int32_t max = 1;
    bool reversed = false;

    static IntRange linear(std::int32_t min, std::int32_t max);
    IntRange as_reversed() const;

    float normalize(std::int32_t plain) const;
    // min + round((max - min) * clamp(n, 0, 1)); NaN reads as 0.
    std::int32_t unnormalize(float normalized) const;
    std::int32_t clamp(std::int32_t plain) const;
    std::int32_t step_count() const;
};

} // namespace platform::plugin
