// The params extension of ClapPlugin: what the host sees of the parameter list.

#include "platform/plugin/clap_param_value.hpp"
#include "platform/plugin/clap_plugin.hpp"
#include "platform/plugin/fixed_text.hpp"

namespace platform::plugin {

namespace {

// Hidden wins over automatable: a hidden parameter is reported read-only and without the
// automatable flag, whatever is_automatable says.
clap::ParamInfoFlags flags_of(const ParamRef& param) {
    clap::ParamInfoFlags flags = 0;
    if (param.base().is_hidden()) {
        flags |= clap::param_is_hidden | clap::param_is_readonly;
    } else if (param.base().is_automatable()) {
        flags |= clap::param_is_automatable;
    }
    if (param.step_count() > 0) {
        flags |= clap::param_is_stepped;
    }
    // Enum is added on top of the stepped flag, since a choice is also a stepped parameter.
    if (param.kind() == ParamKind::Choice) {
        flags |= clap::param_is_enum;
    }
    return flags;
}

} // namespace

bool ClapPlugin::param_info(std::uint32_t index, clap::ParamInfo& info) const {
    // The ids and the parameter list run in parallel, so this one bound covers both lookups below.
    if (index >= ids_.size()) {
        return false;
    }
    const ParamListEntry& entry = instance_.params()[index];
    info.id = ids_[index];
    info.flags = flags_of(entry.param);
    // No cookie is handed out, because incoming events are resolved by their id.
    info.cookie = nullptr;
    copy_fixed_text(entry.param.base().name(), info.name, sizeof info.name);
    copy_fixed_text(entry.group, info.module, sizeof info.module);
    info.min_value = 0.0;
    // Range, default and current value share one scale: with 4 steps the range is 0 to 4, and a
    // default of 0.5 reads as 2.
    info.max_value = clap_max_value(entry.param);
    info.default_value =
        clap_value_of_normalized(entry.param, entry.param.default_normalized_value());
    return true;
}

bool ClapPlugin::param_value(clap::Id id, double& value) const {
    const auto index = index_of(id);
    if (!index) {
        return false;
    }
    const ParamRef& param = instance_.params()[*index].param;
    value = clap_value_of_normalized(param, param.normalized_value());
    return true;
}

bool ClapPlugin::value_to_text(clap::Id id, double value, char* buffer,
                               std::uint32_t capacity) const {
    const auto index = index_of(id);
    // A capacity of zero has no room even for the terminator.
    if (!index || buffer == nullptr || capacity == 0) {
        return false;
    }
    const ParamRef& param = instance_.params()[*index].param;
    // The text is for the value asked about, not the current one. It is clamped and rounded first,
    // so with 4 steps a request for 9 gives the text of step 4.
    const auto normalized = normalized_of_clap_value(param, value);
    if (!normalized) {
        return false;
    }
    copy_fixed_text(param.host_text_of_normalized(*normalized), buffer, capacity);
    return true;
}

bool ClapPlugin::text_to_value(clap::Id id, const char* text, double& value) const {
    const auto index = index_of(id);
    if (!index || text == nullptr) {
        return false;
    }
    const ParamRef& param = instance_.params()[*index].param;
    const auto normalized = param.normalized_of_host_text(text);
    // Text the parameter cannot read leaves the host's value untouched.
    if (!normalized) {
        return false;
    }
    // Rounds to a whole step, so the host gets a value it can send back unchanged.
    value = clap_value_of_normalized(param, *normalized);
    return true;
}

} // namespace platform::plugin
