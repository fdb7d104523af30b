#pragma once

#include "platform/plugin/parameter_base.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

class FloatParameter;
class IntParameter;
class ChoiceParameter;
class ToggleParameter;

enum class ParamKind : std::uint8_t { Float = 0, Int = 1, Toggle = 2, Choice = 3 };

// A parameter object and its kind, passed by value. The object must outlive every copy.
class ParamRef {
public:
    ParamRef(FloatParameter& param);
    ParamRef(IntParameter& param);
    ParamRef(ChoiceParameter& param);
    ParamRef(ToggleParameter& param);

    ParamKind kind() const { return kind_; }
    const ParameterBase& base() const { return *param_; }

    // The object as that kind, or null. as_int() also serves a choice, which is an integer.
    FloatParameter* as_float() const;
    IntParameter* as_int() const;
    ChoiceParameter* as_choice() const;
    ToggleParameter* as_toggle() const;

    // Kind-independent access for hosts and editors.
    float normalized_value() const;
    float default_normalized_value() const;
    // The current value as one number that changes whenever any part of the value does (a
    // float's plain and normalised value both count).
    std::uint64_t value_key() const;
    // A non-finite value is refused (returns false) and the parameter keeps its value.
    bool set_normalized(float normalized) const;
    // Discrete steps: 0 for a float, max - min for an integer, 1 for a toggle, N - 1 for a choice.
    std::int32_t step_count() const;
    const std::string& unit() const;                              // empty for toggles and choices
    std::string value_text_of_normalized(float normalized) const; // without the unit
    std::string host_text_of_normalized(float normalized) const;  // with the unit
    std::optional<float> normalized_of_host_text(std::string_view text) const;

    friend bool operator==(const ParamRef& a, const ParamRef& b) {
        return a.kind_ == b.kind_ && a.param_ == b.param_;
    }

private:
    ParamKind kind_;
    ParameterBase* param_;
};

struct ParamChange {
    ParamRef param;
    float value; // normalized, 0..1
};

// Applied in order, one whole edit per entry.
using ParamChangeList = std::vector<ParamChange>;

} // namespace platform::plugin
