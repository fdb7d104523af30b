#include "platform/plugin/param_record.hpp"

#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"

namespace platform::plugin {

void ParamRecord::report_changes() {
    for (const ParamListEntry& entry : param_list()) {
        const ParamRef& p = entry.param;
        ParameterBase* base = p.as_float();
        if (base == nullptr) {
            base = p.as_int();
        }
        if (base == nullptr) {
            base = p.as_toggle();
        }
        base->report_changes_to(changes_);
    }
}

void activate_smoothers(const ParamList& list, float sample_rate) {
    for (const ParamListEntry& entry : list) {
        if (FloatParameter* f = entry.param.as_float()) {
            f->activate(sample_rate);
        }
    }
}

} // namespace platform::plugin
