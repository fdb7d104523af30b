/*
 * Keeps a parameter's plain and normalised value in one atomic word, so a reader on another thread
 * gets a matching pair. The setters refuse non-finite input, bring the rest into range, work out
 * the other half and publish both through store(). The audio thread follows that value through
 * next_smoothed(), while activate() puts the smoother straight onto it. The text methods only
 * convert and store nothing, so a parsed text takes effect once its result is passed to a setter.
 */
#include "platform/plugin/float_parameter.hpp"

#include "platform/plugin/host_text.hpp"
#include "platform/plugin/number_text.hpp"

#include <bit>
#include <cmath>

namespace platform::plugin {

namespace {

// An atomic that used a lock could make the audio thread wait for a setter, so the build stops on
// such a platform.
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);

// Plain goes into the upper 32 bits and normalised into the lower, the order load() takes them
// apart in: plain 1.0 with normalised 0.5 gives 0x3F8000003F000000.
std::uint64_t pack(float plain, float normalized) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(plain)) << 32) |
           std::bit_cast<std::uint32_t>(normalized);
}

} // namespace

// value_ and smoothed_ are built from the two defaults, which works because the class declares the
// defaults before them.
FloatParameter::FloatParameter(std::string name, float default_plain, FloatRange range)
    : ParameterBase(std::move(name)), range_(range), default_plain_(range.clamp(default_plain)),
      default_normalized_(range.normalize(default_plain)),
      value_(pack(default_plain_, default_normalized_)), smoothed_(default_plain_) {
    smoother_.reset(default_plain_);
}

FloatParameter::FloatParameter(FloatParameter&& other) noexcept
    : ParameterBase(std::move(other)), range_(other.range_), default_plain_(other.default_plain_),
      default_normalized_(other.default_normalized_),
      value_(other.value_.load(std::memory_order_relaxed)),
      smoothed_(other.smoothed_.load(std::memory_order_relaxed)), smoother_(other.smoother_),
      unit_(std::move(other.unit_)), step_size_(other.step_size_),
      to_text_(std::move(other.to_text_)), to_value_(std::move(other.to_value_)) {}

FloatParameter& FloatParameter::with_smoothing(SmoothingStyle style) & {
    // The new smoother is given only its style, so it is put on the current value here and gets
    // its sample rate in activate().
    smoother_ = Smoother(style);
    smoother_.reset(value());
    return *this;
}

FloatParameter& FloatParameter::with_unit(std::string unit) & {
    unit_ = std::move(unit);
    return *this;
}

FloatParameter& FloatParameter::with_value_to_text(FloatToText to_text) & {
    to_text_ = std::make_shared<const FloatToText>(std::move(to_text));
    return *this;
}

FloatParameter& FloatParameter::with_text_to_value(TextToFloat to_value) & {
    to_value_ = std::make_shared<const TextToFloat>(std::move(to_value));
    return *this;
}

FloatParameter& FloatParameter::with_flags(std::uint32_t flags) & {
    add_flags(flags);
    return *this;
}

FloatParameter& FloatParameter::with_step_size(float step) & {
    step_size_ = step;
    return *this;
}

// Within a member function *this is an lvalue, so the inner call picks the & overload and does not
// recurse. The && overloads let a chain on a temporary end in the move constructor.
FloatParameter&& FloatParameter::with_smoothing(SmoothingStyle style) && {
    return std::move(with_smoothing(style));
}
FloatParameter&& FloatParameter::with_unit(std::string unit) && {
    return std::move(with_unit(std::move(unit)));
}
FloatParameter&& FloatParameter::with_value_to_text(FloatToText to_text) && {
    return std::move(with_value_to_text(std::move(to_text)));
}
FloatParameter&& FloatParameter::with_text_to_value(TextToFloat to_value) && {
    return std::move(with_text_to_value(std::move(to_value)));
}
FloatParameter&& FloatParameter::with_flags(std::uint32_t flags) && {
    return std::move(with_flags(flags));
}
FloatParameter&& FloatParameter::with_step_size(float step) && {
    return std::move(with_step_size(step));
}

void FloatParameter::store(float plain, float normalized) {
    // Relaxed order is enough because both halves travel in one word; it orders no other memory
    // for the reader.
    value_.store(pack(plain, normalized), std::memory_order_relaxed);
    note_set();
}

// The setters clamp but do not call this, so a stored value may lie between two steps.
float FloatParameter::snap(float plain) const {
    return step_size_ ? range_.snap(plain, *step_size_) : range_.clamp(plain);
}

bool FloatParameter::set_plain(float plain) {
    if (!std::isfinite(plain)) {
        return false;
    }
    const float clamped = range_.clamp(plain);
    store(clamped, range_.normalize(clamped));
    return true;
}

bool FloatParameter::restore(float plain, std::optional<float> normalized) {
    if (!std::isfinite(plain)) {
        return false;
    }
    const float clamped = range_.clamp(plain);
    // The comparison is exact on purpose: the saved normalised value is kept only if it still
    // leads to this very float. After a change of range it may not, and NaN fails the bounds, so
    // set_plain() then derives a new one.
    if (normalized && *normalized >= 0.0f && *normalized <= 1.0f &&
        range_.unnormalize(*normalized) == clamped) {
        store(clamped, *normalized);
        return true;
    }
    return set_plain(clamped);
}

bool FloatParameter::set_normalized(float normalized) {
    // This must come before the clamp, since fmin and fmax ignore a NaN operand and would turn NaN
    // into 1.
    if (!std::isfinite(normalized)) {
        return false;
    }
    const float n = std::fmax(0.0f, std::fmin(1.0f, normalized));
    // Stores n itself, not one recomputed from the plain value, so a reader gets back the position
    // that was set.
    store(range_.unnormalize(n), n);
    return true;
}

std::string FloatParameter::value_text(float plain) const {
    if (to_text_) {
        return (*to_text_)(plain);
    }
    return step_size_ ? fixed_decimals_text(plain, decimals_of_step(*step_size_))
                      : shortest_float_text(plain);
}

std::string FloatParameter::host_text(float plain) const {
    return value_text(plain) + unit_;
}

std::optional<float> FloatParameter::parse_host_text(std::string_view text) const {
    const std::string_view trimmed = trim_blanks(text);
    std::optional<float> plain;
    if (to_value_) {
        // The own parser receives the text with its unit still on; only the default path strips
        // it.
        plain = (*to_value_)(trimmed);
    } else if (auto number = parse_decimal(strip_unit_repetitions(trimmed, unit_))) {
        plain = finite_float(*number);
    }
    if (!plain || !std::isfinite(*plain)) {
        return std::nullopt;
    }
    return range_.clamp(*plain);
}

void FloatParameter::activate(float sample_rate) {
    smoother_.set_sample_rate(sample_rate);
    smoother_.reset(value());
    // Without this, smoothed_value() would give an old value until the first next_smoothed().
    smoothed_.store(value(), std::memory_order_relaxed);
}

} // namespace platform::plugin
