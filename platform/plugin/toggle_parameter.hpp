#pragma once

#include "platform/plugin/parameter_base.hpp"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::plugin {

// An on/off parameter. Normalized values above 0.5 are on.
class ToggleParameter : public ParameterBase {
public:
    ToggleParameter(std::string name, bool default_value);
    ToggleParameter(ToggleParameter&& other) noexcept;
    ToggleParameter& operator=(ToggleParameter&&) = delete;

    ToggleParameter& with_flags(std::uint32_t flags) &;
    ToggleParameter&& with_flags(std::uint32_t flags) &&;

    // Any thread.
    bool value() const { return value_.load(std::memory_order_relaxed); }
    float normalized_value() const { return value() ? 1.0f : 0.0f; }
    bool unmodulated_value() const { return value(); }
    float unmodulated_normalized_value() const { return normalized_value(); }
    bool default_value() const { return default_; }
    float default_normalized_value() const { return default_ ? 1.0f : 0.0f; }

    static bool plain_of(float normalized) { return normalized > 0.5f; }

    void set_value(bool on);
    // A non-finite input is refused (returns false) and the value is kept.
    bool set_normalized(float normalized);

    // "On" / "Off".
    static std::string value_text(bool on);
    // Trimmed; "on" or "true" in any letter case is on, any other text off.
    static bool parse_host_text(std::string_view text);

private:
    bool default_;
    std::atomic<bool> value_;
};

} // namespace platform::plugin
