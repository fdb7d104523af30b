#pragma once

#include "platform/gui/widget/shell.hpp"
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/param_ref.hpp"

#include <cstdint>

namespace velmik {

using platform::plugin::ChoiceParameter;
using platform::plugin::FloatParameter;
using platform::plugin::IntParameter;
using platform::plugin::ParamChange;
using platform::plugin::ParamChangeList;
using platform::plugin::ParamKind;
using platform::plugin::ParamRef;

enum class ParamEditStep : std::uint32_t { Begin = 0, Set = 1, End = 2, SetOnce = 3 };

// What a control publishes instead of writing a parameter: the editor's update performs it.
struct ParamEdit {
    ParamEditStep step;
    float value; // normalized; read by Set and SetOnce only
    ParamRef param;

    friend bool operator==(const ParamEdit&, const ParamEdit&) = default;
};

inline ParamEdit begin_edit(ParamRef param) {
    return {ParamEditStep::Begin, 0.0f, param};
}
inline ParamEdit set_edit(ParamRef param, float normalized) {
    return {ParamEditStep::Set, normalized, param};
}
inline ParamEdit end_edit(ParamRef param) {
    return {ParamEditStep::End, 0.0f, param};
}
inline ParamEdit set_once_edit(ParamRef param, float normalized) {
    return {ParamEditStep::SetOnce, normalized, param};
}

// Where the helpers below append: the shell of the event being handled.
using ParamEditShell = platform::gui::Shell<ParamEdit>;

// The options of the tempo-sync choice: 0 free running, 1..12 the divisions.
inline constexpr std::int32_t sync_division_options = 13;

// A choice's plain value read as one of its n options; anything outside reads as option 0.
constexpr std::int32_t choice_option(std::int32_t plain, std::int32_t option_count) {
    return plain >= 0 && plain < option_count ? plain : 0;
}

// The plain value of a normalized one, snapped to the step size when the parameter has one.
float normalized_to_snapped_plain(const FloatParameter& param, float normalized);

// Drag steps: a Set only when the value reached differs from the unmodulated one, carrying the
// normalized value of what was reached (not the input).
void set_float_param_from_normalized(const ParamEditShell& shell, FloatParameter& param,
                                     float normalized);
void set_int_param_from_normalized(const ParamEditShell& shell, IntParameter& param,
                                   float normalized);
// A choice reads its plain value as one of its own options.
void set_enum_param_from_normalized(const ParamEditShell& shell, ChoiceParameter& param,
                                    float normalized);

// Whole gestures: Begin, a Set only when the default differs, End.
void reset_float_param(const ParamEditShell& shell, FloatParameter& param);
void reset_int_param(const ParamEditShell& shell, IntParameter& param);
void reset_enum_param(const ParamEditShell& shell, ChoiceParameter& param);

// Begin, a Set only when the option differs, End. An index past the last option picks the last.
void select_enum_option(const ParamEditShell& shell, ChoiceParameter& param, unsigned index);

// How a division number between two divisions is taken.
enum class DivisionRounding : std::uint8_t { TowardZero, Nearest };

// One SetOnce choosing division 1..12 of the tempo-sync choice, when it differs from the current
// (modulated) one. The number is clamped to 1..12; a non-finite one chooses nothing.
void set_enum_param_once(const ParamEditShell& shell, ChoiceParameter& param, float division,
                         DivisionRounding rounding = DivisionRounding::TowardZero);

// A pick list's choice: one SetOnce even for the current option, normalized in the integer range.
ParamEdit pick_option_as_param_edit(ChoiceParameter& param, std::uint8_t index);

} // namespace velmik
