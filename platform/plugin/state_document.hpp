#pragma once

#include "platform/base/result.hpp"
#include "platform/plugin/param_record.hpp"

#include <string>
#include <string_view>

namespace platform::plugin {

// The persisted state, one JSON document:
// {"vorlane_state": 1, "params": {<id>: <value>, ... in list order}, "fields": {<key>: "<text>"}}
// followed, when some float's normalised value is not the one its plain value maps to, by
// "normalized": {<id>: <normalised value>, ...}, so that hosts read back what they set.
// Main thread.
std::string save_state(ParamRecord& record);

// Sets the stored parameters, then hands the fields to the record. Unknown ids and wrong types
// are ignored, missing ids keep their values. A document of another shape changes nothing and
// fails with the reason.
base::Result<> load_state(ParamRecord& record, std::string_view document);

} // namespace platform::plugin
