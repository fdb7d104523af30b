/*
 * Computes how many samples a ramp lasts and how far each one moves; next() in the header applies
 * that step. The count is set by set_sample_rate, and until then it is 0, so new targets are
 * reached at once.
 */
#include "platform/plugin/smoothing.hpp"

#include <cmath>
#include <limits>

namespace platform::plugin {

std::int32_t SmoothingStyle::steps_at(float sample_rate) const {
    if (kind == Kind::None) {
        return 0;
    }
    const double steps = std::round(static_cast<double>(ms) / 1000.0 * sample_rate);
    // The negated test also sends NaN to 0, which must not reach the integer cast.
    if (!(steps > 0.0)) {
        return 0;
    }
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    return steps >= most ? std::numeric_limits<std::int32_t>::max()
                         : static_cast<std::int32_t>(steps);
}

void Smoother::set_sample_rate(float sample_rate) {
    ramp_steps_ = style_.steps_at(sample_rate);
}

void Smoother::reset(float value) {
    current_ = value;
    target_ = value;
    steps_left_ = 0;
}

void Smoother::start_ramp(float target) {
    target_ = target;
    steps_left_ = ramp_steps_;
    // No step is computed, as it would divide by 0; next() then jumps to target_.
    if (steps_left_ == 0) {
        return;
    }
    // A ratio only exists between two values of one sign; otherwise ramp linearly.
    logarithmic_ramp_ = style_.kind == SmoothingStyle::Kind::Logarithmic &&
                        ((current_ > 0.0f && target > 0.0f) || (current_ < 0.0f && target < 0.0f));
    if (logarithmic_ramp_) {
        // From 1 to 8 in 3 steps the ratio is 2, giving 2, 4, 8.
        step_ =
            static_cast<float>(std::pow(static_cast<double>(target) / current_, 1.0 / steps_left_));
    } else {
        step_ = static_cast<float>((static_cast<double>(target) - current_) / steps_left_);
    }
}

} // namespace platform::plugin
