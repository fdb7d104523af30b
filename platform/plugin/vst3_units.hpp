#pragma once

#include "platform/plugin/param_record.hpp"
#include "platform/plugin/vst3/types.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::plugin {

struct Vst3Unit {
    vst3::UnitId id = vst3::root_unit_id;
    vst3::UnitId parent = vst3::no_parent_unit_id;
    std::string name;
};

// The parameter groups as VST3 units: the root first, then one unit per distinct group path and
// per path prefix ("Effects" for "Effects/Filter"), numbered from 1 in order of first appearance,
// so that ids stay put as long as the list's order does.
class Vst3UnitTable {
public:
    explicit Vst3UnitTable(const ParamList& list);

    std::span<const Vst3Unit> units() const { return units_; }
    // The root for the empty group or a group the list did not name.
    vst3::UnitId unit_of_group(std::string_view group) const;

private:
    vst3::UnitId add_path(std::string_view path);

    std::vector<Vst3Unit> units_;
    std::vector<std::string> paths_; // paths_[i] names units_[i + 1]
};

} // namespace platform::plugin
