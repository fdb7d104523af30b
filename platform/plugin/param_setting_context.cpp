/*
 * Guards edits against non-finite values before they reach the virtual hooks, and plays lists of
 * changes as separate gestures.
 */
#include "platform/plugin/param_setting_context.hpp"

#include <cmath>

namespace platform::plugin {

bool ParamSettingContext::set_normalized(ParamRef param, float normalized) {
    if (!std::isfinite(normalized)) {
        return false;
    }
    on_set_normalized(param, normalized);
    return true;
}

void apply_param_changes(ParamSettingContext& context, ParamChangeList list) {
    for (const ParamChange& change : list) {
        // Tested before begin_edit(), as set_normalized() would refuse too late. For A 0.5, B NaN,
        // A 0.7 the host sees two gestures on A and none on B.
        if (!std::isfinite(change.value)) {
            continue;
        }
        context.begin_edit(change.param);
        context.set_normalized(change.param, change.value);
        context.end_edit(change.param);
    }
}

} // namespace platform::plugin
