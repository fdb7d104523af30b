#pragma once

#include "platform/plugin/parameter_base.hpp"
#include "platform/plugin/range.hpp"
#include "platform/plugin/smoothing.hpp"
#include "platform/plugin/text_conversion.hpp"

#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// A float parameter. Values are atomics readable from any thread; setters from any thread only
// store atomics. No host modulation is offered, so the current value is the unmodulated one.
class FloatParameter : public ParameterBase {
public:
    FloatParameter(std::string name, float default_plain, FloatRange range);
    // For handing a freshly built parameter on while the record is built; not concurrent-safe.
    FloatParameter(FloatParameter&& other) noexcept;
    FloatParameter& operator=(FloatParameter&&) = delete;

    // Builder steps.
    FloatParameter& with_smoothing(SmoothingStyle style) &;
    FloatParameter& with_unit(std::string unit) &;
    FloatParameter& with_value_to_text(FloatToText to_text) &;
    FloatParameter& with_text_to_value(TextToFloat to_value) &;
    FloatParameter& with_flags(std::uint32_t flags) &;
    FloatParameter& with_step_size(float step) &;
    FloatParameter&& with_smoothing(SmoothingStyle style) &&;
    FloatParameter&& with_unit(std::string unit) &&;
    FloatParameter&& with_value_to_text(FloatToText to_text) &&;
    FloatParameter&& with_text_to_value(TextToFloat to_value) &&;
    FloatParameter&& with_flags(std::uint32_t flags) &&;
    FloatParameter&& with_step_size(float step) &&;

    struct Value {
        float plain;
        float normalized;
    };

    // Any thread.
    float value() const { return load().plain; }
    // Both at once, as one setter left them.
    Value current() const { return load(); }
    // Both as one number: the bits of plain and normalised value.
    std::uint64_t value_key() const { return value_.load(std::memory_order_relaxed); }
    float normalized_value() const { return load().normalized; }
    float unmodulated_value() const { return value(); }
    float unmodulated_normalized_value() const { return normalized_value(); }
    float default_value() const { return default_plain_; }
    float default_normalized_value() const { return default_normalized_; }
    // What the audio thread's last smoothing step produced.
    float smoothed_value() const { return smoothed_.load(std::memory_order_relaxed); }

    const FloatRange& range() const { return range_; }
    std::optional<float> step_size() const { return step_size_; }
    const std::string& unit() const { return unit_; }
    const SmoothingStyle& smoothing() const { return smoother_.style(); }

    float plain_of(float normalized) const { return range_.unnormalize(normalized); }
    float normalized_of(float plain) const { return range_.normalize(plain); }
    // Nearest step multiple within the range; plain clamped when there is no step size.
    float snap(float plain) const;

    // Any thread. A non-finite input is refused (returns false) and the value is kept.
    bool set_plain(float plain);
    bool set_normalized(float normalized);
    // A saved value back as it was: the normalised value is kept when it is the one `plain`
    // came from (many normalised values may share one plain float), else as set_plain.
    bool restore(float plain, std::optional<float> normalized);

    // Texts: any thread but the audio thread.
    std::string value_text(float plain) const; // without the unit
    std::string host_text(float plain) const;  // value text followed by the unit
    // Trimmed, then the own parser or (without one) trailing unit repetitions stripped and a
    // decimal number read; the result is clamped. Nothing for rejected or non-finite text.
    std::optional<float> parse_host_text(std::string_view text) const;

    // Audio thread: one smoothing step towards the current value; also stored as smoothed_value().
    float next_smoothed() {
        const float v = smoother_.next(value());
        // Read before the store, so the compiler sees the rest path never ramps.
        const bool ramping = smoother_.steps_left() != 0;
        smoothed_.store(v, std::memory_order_relaxed);
        if (ramping) {
            note_ramping();
        }
        return v;
    }
    // Main thread while no processing runs: step counts for the rate, smoother at the value.
    void activate(float sample_rate);

private:
    Value load() const {
        const std::uint64_t bits = value_.load(std::memory_order_relaxed);
        return {std::bit_cast<float>(static_cast<std::uint32_t>(bits >> 32)),
                std::bit_cast<float>(static_cast<std::uint32_t>(bits))};
    }
    void store(float plain, float normalized);

    FloatRange range_;
    float default_plain_;
    float default_normalized_;
    std::atomic<std::uint64_t> value_; // plain and normalized together, so readers never mix
    std::atomic<float> smoothed_;
    Smoother smoother_;
    std::string unit_;
    std::optional<float> step_size_;
    SharedConversion<FloatToText> to_text_;
    SharedConversion<TextToFloat> to_value_;
};

} // namespace platform::plugin
