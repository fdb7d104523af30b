/*
 * Default text helpers that strip units and count a step's decimals.
 */
#include "platform/plugin/host_text.hpp"

#include <cmath>

namespace platform::plugin {

std::string_view strip_unit_repetitions(std::string_view text, std::string_view unit) {
    // Any text ends with an empty unit, so the loop below would never finish.
    if (unit.empty()) {
        return text;
    }
    while (text.ends_with(unit)) {
        text.remove_suffix(unit.size());
    }
    return text;
}

int decimals_of_step(float step) {
    int decimals = 0;
    double scaled = step;
    // The tolerance absorbs float error: 0.1f scaled once is about 1.000000015, which counts as
    // whole.
    while (decimals < 5 && std::fabs(scaled - std::round(scaled)) > 1e-6 * std::fmax(1.0, scaled)) {
        scaled *= 10.0;
        ++decimals;
    }
    return decimals;
}

} // namespace platform::plugin
