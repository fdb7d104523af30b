/*
 * Applies record-wide settings to parameters of mixed kinds, reaching each object through its
 * ParamRef. Change reporting needs just the common base, while smoothing concerns float parameters
 * alone.
 */
#include "platform/plugin/param_record.hpp"

#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"

namespace platform::plugin {

namespace {

// as_int() also answers for a choice, so these three tries cover all four kinds and base ends up
// set.
ParameterBase& base_of(const ParamRef& p) {
    ParameterBase* base = p.as_float();
    if (base == nullptr) {
        base = p.as_int();
    }
    if (base == nullptr) {
        base = p.as_toggle();
    }
    return *base;
}

} // namespace

// param_list() is virtual, hence the call from the final record's constructor. Parameters keep a
// pointer to changes_, so the record must stay where it is while they report.
void ParamRecord::report_changes() {
    for (const ParamListEntry& entry : param_list()) {
        base_of(entry.param).report_changes_to(changes_);
    }
}

// The groups replace those set before, they do not add up: a later call for the same parameter
// wins.
void assign_change_groups(std::initializer_list<ParamRef> params, ParamGroups groups) {
    for (const ParamRef& p : params) {
        base_of(p).report_to_groups(groups);
    }
}

void assign_change_groups(const ParamList& list, ParamGroups groups) {
    for (const ParamListEntry& entry : list) {
        base_of(entry.param).report_to_groups(groups);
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
