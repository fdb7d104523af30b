#pragma once

#include "platform/plugin/param_changes.hpp"

#include <cstdint>
#include <string>

namespace platform::plugin {

// Flag bits as hosts see them.
inline constexpr std::uint32_t kParamNonAutomatable = 2;
inline constexpr std::uint32_t kParamHidden = 4;

// Name, flags and change reporting shared by every parameter kind; fixed once the record is
// built.
class ParameterBase {
public:
    explicit ParameterBase(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::uint32_t flags() const { return flags_; }
    bool is_automatable() const { return (flags_ & kParamNonAutomatable) == 0; }
    bool is_hidden() const { return (flags_ & kParamHidden) != 0; }

    // While the record is built: where sets and ramps are reported from now on, and which groups
    // of derived values they make stale (every group unless told).
    void report_changes_to(ParamChanges& changes) { changes_ = &changes; }
    void report_to_groups(ParamGroups groups) { groups_ = groups; }

protected:
    void add_flags(std::uint32_t flags) { flags_ |= flags; }
    // Every setter, after storing the value.
    void note_set() {
        if (changes_ != nullptr) {
            changes_->note_set(groups_);
        }
    }
    void note_ramping() {
        if (changes_ != nullptr) {
            changes_->note_ramping(groups_);
        }
    }

private:
    std::string name_;
    std::uint32_t flags_ = 0;
    ParamChanges* changes_ = nullptr; // none outside a record
    ParamGroups groups_ = kAllParamGroups;
};

} // namespace platform::plugin
