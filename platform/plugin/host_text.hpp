#pragma once

#include <string_view>

namespace platform::plugin {

// Shared by the parameter kinds' default host-text handling.

// Every trailing repetition of the unit removed ("1500 Hz Hz" -> "1500"); an empty unit removes
// nothing.
std::string_view strip_unit_repetitions(std::string_view text, std::string_view unit);
// Decimals a step size implies: 1 -> 0, 0.1 -> 1, 0.25 -> 2, ..., at most 5.
int decimals_of_step(float step);

} // namespace platform::plugin
