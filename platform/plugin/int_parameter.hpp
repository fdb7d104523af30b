#pragma once

#include "platform/plugin/parameter_base.hpp"
#include "platform/plugin/range.hpp"
#include "platform/plugin/text_conversion.hpp"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// An integer parameter; never smoothed. Values are atomics readable from any thread.
class IntParameter : public ParameterBase {
public:
    IntParameter(std::string name, std::int32_t default_plain, IntRange range);
    // For handing a freshly built parameter on while the record is built; not concurrent-safe.
    IntParameter(IntParameter&& other) noexcept;
    IntParameter& operator=(IntParameter&&) = delete;

    IntParameter& with_unit(std::string unit) &;
    IntParameter& with_value_to_text(IntToText to_text) &;
    IntParameter& with_text_to_value(TextToInt to_value) &;
    IntParameter& with_flags(std::uint32_t flags) &;
    IntParameter&& with_unit(std::string unit) &&;
    IntParameter&& with_value_to_text(IntToText to_text) &&;
    IntParameter&& with_text_to_value(TextToInt to_value) &&;
    IntParameter&& with_flags(std::uint32_t flags) &&;

    // Any thread.
    std::int32_t value() const { return value_.load(std::memory_order_relaxed); }
    float normalized_value() const { return range_.normalize(value()); }
    std::int32_t unmodulated_value() const { return value(); }
    float unmodulated_normalized_value() const { return normalized_value(); }
    std::int32_t default_value() const { return default_plain_; }
    float default_normalized_value() const { return range_.normalize(default_plain_); }

    const IntRange& range() const { return range_; }
    std::int32_t step_count() const { return range_.step_count(); }
    const std::string& unit() const { return unit_; }

    std::int32_t plain_of(float normalized) const { return range_.unnormalize(normalized); }
    float normalized_of(std::int32_t plain) const { return range_.normalize(plain); }

    // Any thread; the value is clamped into the range.
    void set_plain(std::int32_t plain);
    // A non-finite input is refused (returns false) and the value is kept.
    bool set_normalized(float normalized);

    // Texts: any thread but the audio thread.
    std::string value_text(std::int32_t plain) const;
    std::string host_text(std::int32_t plain) const;
    // Trimmed, then the own parser or (without one) trailing unit repetitions stripped and a
    // decimal number read and rounded; the result is clamped.
    std::optional<std::int32_t> parse_host_text(std::string_view text) const;

private:
    IntRange range_;
    std::int32_t default_plain_;
    std::atomic<std::int32_t> value_;
    std::string unit_;
    SharedConversion<IntToText> to_text_;
    SharedConversion<TextToInt> to_value_;
};

} // namespace platform::plugin
