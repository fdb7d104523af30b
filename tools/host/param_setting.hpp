#pragma once

#include "tools/host/plugin_instance.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace vorlane::host {

// Turns a text id into the plug-in's numeric id, for plug-ins whose ids derive from text ids.
using TextIdMapper = std::function<std::optional<std::uint32_t>(std::string_view)>;

// Finds a parameter by its numeric id, by "module/name", by its name when that is unique, or
// through map_text_id; and reads the value as a plain number, else through the plug-in's
// text_to_value (always so when as_text).
Result<ParamChange> resolve_param_setting(PluginInstance& plugin,
                                          const std::vector<ParamDescription>& params,
                                          const std::string& key, const std::string& value,
                                          bool as_text, const TextIdMapper& map_text_id = {});

// The whole text read as a finite number ("C" notation), else none.
std::optional<double> finite_number(std::string_view text);

// Splits "KEY=VALUE" at the first '='.
std::optional<std::pair<std::string, std::string>> split_setting(const std::string& setting);

} // namespace vorlane::host
