/*
 * Builds the unit tree once, from the group paths of the parameter list. A new path first adds its
 * missing ancestors by recursion, so a parent's id is lower than its children's. Lookup searches
 * the paths in order and derives the id from the position.
 */
#include "platform/plugin/vst3_units.hpp"

#include <algorithm>

namespace platform::plugin {

Vst3UnitTable::Vst3UnitTable(const ParamList& list) {
    units_.push_back({vst3::root_unit_id, vst3::no_parent_unit_id, "Root"});
    for (const ParamListEntry& entry : list) {
        if (!entry.group.empty()) {
            add_path(entry.group);
        }
    }
}

vst3::UnitId Vst3UnitTable::add_path(std::string_view path) {
    const vst3::UnitId known = unit_of_group(path);
    if (known != vst3::root_unit_id) {
        return known;
    }
    const std::size_t slash = path.rfind('/');
    const vst3::UnitId parent =
        slash == std::string_view::npos ? vst3::root_unit_id : add_path(path.substr(0, slash));
    // Read after the recursion, which may have added units: for "A/B" on a fresh table, "A" takes
    // 1 and this gives 2.
    const auto id = static_cast<vst3::UnitId>(units_.size());
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    units_.push_back({id, parent, std::string(name)});
    paths_.emplace_back(path);
    return id;
}

vst3::UnitId Vst3UnitTable::unit_of_group(std::string_view group) const {
    const auto at = std::find(paths_.begin(), paths_.end(), group);
    return at == paths_.end() ? vst3::root_unit_id
                              : static_cast<vst3::UnitId>(at - paths_.begin() + 1);
}

} // namespace platform::plugin
