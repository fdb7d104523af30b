/*
 * Converts requested values for float, integer and choice parameters into published edits. A
 * normalized input is mapped to the plain value it reaches, compared with the stored one, and sent
 * as the normalized form of that plain value. The set_*_from_normalized functions publish a bare
 * Set and rely on the caller's open gesture, while the resets and select_enum_option() bring their
 * own Begin and End. The two SetOnce functions need no gesture around them.
 */
#include "velmik/src/widgets/param_edit.hpp"

#include <algorithm>
#include <cmath>

namespace velmik {
namespace {

std::int32_t unmodulated_option(const ChoiceParameter& param, std::int32_t option_count) {
    return choice_option(param.unmodulated_value(), option_count);
}

// Publishes a Set of `option` when it is not the option the parameter holds unmodulated.
void set_option_if_changed(const ParamEditShell& shell, ChoiceParameter& param, std::int32_t option,
                           std::int32_t option_count) {
    if (option != unmodulated_option(param, option_count)) {
        shell.publish(set_edit(param, param.normalized_of(option)));
    }
}

// The default taken once through the range and back, as a reset reaches it.
float float_reset_target(const FloatParameter& param) {
    // With a step of 0.1, a default of 0.25 becomes a neighbouring step, and it is this snapped
    // value that a reset compares and sends.
    return normalized_to_snapped_plain(param, param.normalized_of(param.default_value()));
}

} // namespace

float normalized_to_snapped_plain(const FloatParameter& param, float normalized) {
    const float plain = param.plain_of(normalized);
    return param.step_size() ? param.snap(plain) : plain;
}

void set_float_param_from_normalized(const ParamEditShell& shell, FloatParameter& param,
                                     float normalized) {
    // For a linear 0 to 10 range with step 0.5, an input of 0.51 gives 5.1, snaps to 5.0 and is
    // sent as 0.5. Further inputs within that step publish nothing once 5.0 is stored.
    const float plain = normalized_to_snapped_plain(param, normalized);
    if (plain != param.unmodulated_value()) {
        shell.publish(set_edit(param, param.normalized_of(plain)));
    }
}

void set_int_param_from_normalized(const ParamEditShell& shell, IntParameter& param,
                                   float normalized) {
    const std::int32_t plain = param.plain_of(normalized);
    if (plain != param.unmodulated_value()) {
        shell.publish(set_edit(param, param.normalized_of(plain)));
    }
}

void set_enum_param_from_normalized(const ParamEditShell& shell, ChoiceParameter& param,
                                    float normalized) {
    const std::int32_t count = param.option_count();
    set_option_if_changed(shell, param, choice_option(param.plain_of(normalized), count), count);
}

void reset_float_param(const ParamEditShell& shell, FloatParameter& param) {
    shell.publish(begin_edit(param));
    const float target = float_reset_target(param);
    if (target != param.unmodulated_value()) {
        shell.publish(set_edit(param, param.normalized_of(target)));
    }
    shell.publish(end_edit(param));
}

void reset_int_param(const ParamEditShell& shell, IntParameter& param) {
    shell.publish(begin_edit(param));
    const std::int32_t target = param.plain_of(param.default_normalized_value());
    if (target != param.unmodulated_value()) {
        shell.publish(set_edit(param, param.normalized_of(target)));
    }
    shell.publish(end_edit(param));
}

void reset_enum_param(const ParamEditShell& shell, ChoiceParameter& param) {
    const std::int32_t count = param.option_count();
    shell.publish(begin_edit(param));
    const std::int32_t default_option = choice_option(param.default_value(), count);
    // A default outside the options has already become option 0 here; the trip through the range
    // then gives the option that the Set would reach.
    const std::int32_t option =
        choice_option(param.plain_of(param.normalized_of(default_option)), count);
    set_option_if_changed(shell, param, option, count);
    shell.publish(end_edit(param));
}

void select_enum_option(const ParamEditShell& shell, ChoiceParameter& param, unsigned index) {
    const std::int32_t count = param.option_count();
    // At least 1, so a single-option choice doesn't divide by zero. With 4 options, last is 3:
    // index 1 gives 1/3 and index 7 is cut to 3/3 = 1.
    const unsigned last = static_cast<unsigned>(std::max(count - 1, 1));
    const float normalized = static_cast<float>(std::min(index, last)) / static_cast<float>(last);
    shell.publish(begin_edit(param));
    set_option_if_changed(shell, param, choice_option(param.plain_of(normalized), count), count);
    shell.publish(end_edit(param));
}

void set_enum_param_once(const ParamEditShell& shell, ChoiceParameter& param, float division,
                         DivisionRounding rounding) {
    // Must come before the clamp: std::clamp lets NaN through, and converting NaN to an integer is
    // undefined.
    if (!std::isfinite(division)) {
        return;
    }
    const float clamped = std::clamp(division, 1.0f, 12.0f);
    // 3.7 becomes 3 toward zero and 4 with Nearest. Clamping first turns 0.4 into 1, so option 0,
    // free running, can't be chosen here.
    const auto index = static_cast<std::int32_t>(
        rounding == DivisionRounding::Nearest ? std::round(clamped) : std::trunc(clamped));
    if (index == choice_option(param.value(), sync_division_options)) {
        return;
    }
    shell.publish(set_once_edit(param, param.normalized_of(index)));
}

// The index is used as given, without the limit that select_enum_option() applies, and the caller
// has to publish the returned edit.
ParamEdit pick_option_as_param_edit(ChoiceParameter& param, std::uint8_t index) {
    return set_once_edit(param, param.normalized_of(index));
}

} // namespace velmik
