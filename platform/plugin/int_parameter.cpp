/*
 * Stores only the plain integer; the normalised value is worked out from it on each read, so the
 * two cannot disagree. Both setters end in set_plain(), which clamps and then calls note_set().
 * Parsing a text returns a clamped integer but leaves the stored value alone.
 */
#include "platform/plugin/int_parameter.hpp"

#include "platform/plugin/host_text.hpp"
#include "platform/plugin/number_text.hpp"

#include <cmath>
#include <limits>

namespace platform::plugin {

IntParameter::IntParameter(std::string name, std::int32_t default_plain, IntRange range)
    : ParameterBase(std::move(name)), range_(range), default_plain_(range.clamp(default_plain)),
      value_(default_plain_) {}

IntParameter::IntParameter(IntParameter&& other) noexcept
    : ParameterBase(std::move(other)), range_(other.range_), default_plain_(other.default_plain_),
      value_(other.value_.load(std::memory_order_relaxed)), unit_(std::move(other.unit_)),
      to_text_(std::move(other.to_text_)), to_value_(std::move(other.to_value_)) {}

IntParameter& IntParameter::with_unit(std::string unit) & {
    unit_ = std::move(unit);
    return *this;
}

IntParameter& IntParameter::with_value_to_text(IntToText to_text) & {
    to_text_ = std::make_shared<const IntToText>(std::move(to_text));
    return *this;
}

IntParameter& IntParameter::with_text_to_value(TextToInt to_value) & {
    to_value_ = std::make_shared<const TextToInt>(std::move(to_value));
    return *this;
}

IntParameter& IntParameter::with_flags(std::uint32_t flags) & {
    add_flags(flags);
    return *this;
}

// The inner call sees *this as an lvalue and so reaches the & overload, not this one again.
IntParameter&& IntParameter::with_unit(std::string unit) && {
    return std::move(with_unit(std::move(unit)));
}
IntParameter&& IntParameter::with_value_to_text(IntToText to_text) && {
    return std::move(with_value_to_text(std::move(to_text)));
}
IntParameter&& IntParameter::with_text_to_value(TextToInt to_value) && {
    return std::move(with_text_to_value(std::move(to_value)));
}
IntParameter&& IntParameter::with_flags(std::uint32_t flags) && {
    return std::move(with_flags(flags));
}

void IntParameter::set_plain(std::int32_t plain) {
    value_.store(range_.clamp(plain), std::memory_order_relaxed);
    // Called even when the clamped value equals the one already stored.
    note_set();
}

bool IntParameter::set_normalized(float normalized) {
    if (!std::isfinite(normalized)) {
        return false;
    }
    // The position lands on an integer, so normalized_value() may afterwards differ from the
    // number passed in.
    set_plain(range_.unnormalize(normalized));
    return true;
}

std::string IntParameter::value_text(std::int32_t plain) const {
    return to_text_ ? (*to_text_)(plain) : integer_text(plain);
}

std::string IntParameter::host_text(std::int32_t plain) const {
    return value_text(plain) + unit_;
}

std::optional<std::int32_t> IntParameter::parse_host_text(std::string_view text) const {
    const std::string_view trimmed = trim_blanks(text);
    if (to_value_) {
        // The own parser has to cope with the unit itself, as it is stripped only on the default
        // path.
        const auto plain = (*to_value_)(trimmed);
        return plain ? std::optional(range_.clamp(*plain)) : std::nullopt;
    }
    const auto number = parse_decimal(strip_unit_repetitions(trimmed, unit_));
    if (!number) {
        return std::nullopt;
    }
    // Clamping happens in double, before the cast, because converting a double beyond the int32
    // range is undefined. With a range of 0..127, 1e12 gives 127, and 2.5 rounds away from zero to
    // 3.
    const double clamped = std::fmax(range_.min, std::fmin(range_.max, std::round(*number)));
    return static_cast<std::int32_t>(clamped);
}

} // namespace platform::plugin
