#pragma once

#include <cstdint>

namespace platform::plugin {

struct SmoothingStyle {
    enum class Kind : std::uint8_t { None, Linear, Logarithmic };

    Kind kind = Kind::None;
    float ms = 0.0f;

    static SmoothingStyle none() { return {}; }
    static SmoothingStyle linear(float ms) { return {Kind::Linear, ms}; }
    // Equal ratios per sample; meant for strictly positive ranges such as gains.
    static SmoothingStyle logarithmic(float ms) { return {Kind::Logarithmic, ms}; }

    // round(ms / 1000 * sample_rate), saturated; 0 for None.
    std::int32_t steps_at(float sample_rate) const;
};

// Ramp state of one float parameter. Audio thread only, except set_sample_rate and reset, which
// run at activation while no processing can happen.
class Smoother {
public:
    explicit Smoother(SmoothingStyle style = {}) : style_(style) {}

    const SmoothingStyle& style() const { return style_; }
    void set_sample_rate(float sample_rate);
    // Jumps to value with no ramp in progress.
    void reset(float value);

    // One sample: a target different from the last one seen starts a new ramp of the style's step
    // count; the last step lands exactly on the target; with no steps left, the target itself.
    // Inline: every smoothed parameter takes one step per sample.
    float next(float target) {
        // At rest current_ equals target_, so an unchanged target needs no writes.
        if (steps_left_ == 0 && target == target_) [[likely]] {
            return target_;
        }
        if (target != target_) {
            start_ramp(target);
        }
        if (steps_left_ <= 1) {
            steps_left_ = 0;
            current_ = target_;
            return current_;
        }
        --steps_left_;
        current_ = logarithmic_ramp_ ? current_ * step_ : current_ + step_;
        return current_;
    }

    float current() const { return current_; }
    std::int32_t steps_left() const { return steps_left_; }
    std::int32_t ramp_steps() const { return ramp_steps_; }

private:
    void start_ramp(float target);

    SmoothingStyle style_;
    std::int32_t ramp_steps_ = 0;
    std::int32_t steps_left_ = 0;
    float current_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 0.0f; // an increment (linear) or a ratio (logarithmic)
    bool logarithmic_ramp_ = false;
};

} // namespace platform::plugin
