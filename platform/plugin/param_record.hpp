#pragma once

#include "platform/plugin/param_changes.hpp"
#include "platform/plugin/param_ref.hpp"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace platform::plugin {

struct ParamListEntry {
    ParamRef param;
    std::string id;    // stable text id: lower-case letters, digits, underscores
    std::string group; // "/"-joined path, outermost first; empty for no group
};

using ParamList = std::vector<ParamListEntry>;

// Persisted extra fields, visited in ascending byte order of their keys.
using FieldMap = std::map<std::string, std::string>;

// What an instrument's parameter record offers the framework. Main thread.
class ParamRecord {
public:
    virtual ~ParamRecord() = default;

    // Every parameter in its fixed order; reads no value.
    virtual ParamList param_list() = 0;
    virtual FieldMap save_fields() const = 0;
    // Called after the stored parameters were set; never fails.
    virtual void load_fields(const FieldMap& fields) = 0;

    // Where every listed parameter reports its sets and ramps, once report_changes() ran.
    ParamChanges& changes() { return changes_; }

protected:
    // From the final record's constructor body, once its parameters exist.
    void report_changes();

private:
    ParamChanges changes_;
};

// While the record is built: the groups a set or ramp of each of these parameters makes stale.
void assign_change_groups(std::initializer_list<ParamRef> params, ParamGroups groups);
void assign_change_groups(const ParamList& list, ParamGroups groups);

// Sets every float parameter's smoother up for the rate. Main thread, while no processing runs.
void activate_smoothers(const ParamList& list, float sample_rate);

} // namespace platform::plugin
