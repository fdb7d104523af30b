#include "platform/plugin/param_record.hpp"

#include "platform/plugin/float_parameter.hpp"

namespace platform::plugin {

void activate_smoothers(const ParamList& list, float sample_rate) {
    for (const ParamListEntry& entry : list) {
        if (FloatParameter* f = entry.param.as_float()) {
            f->activate(sample_rate);
        }
    }
}

} // namespace platform::plugin
