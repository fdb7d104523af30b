#pragma once

#include "tools/host/plugin_instance.hpp"

#include <string>
#include <utility>
#include <vector>

namespace vorlane::host {

// One preset value as a host sends it: the parameter's text id and its normalised value.
using PresetSetting = std::pair<std::string, double>;

// The parameter changes that apply a factory preset, named by its index (0..85), stored id or
// name; the `preset` selector comes last, as the editor sends it.
Result<std::vector<PresetSetting>> factory_preset_settings(const std::string& which);

// The parameter changes that apply a preset text; an unreadable text gives the reader's message.
Result<std::vector<PresetSetting>> preset_text_settings(const std::string& text);

// The settings as the plug-in takes them: VST3 normalised values; a CLAP parameter its own
// range, stepped ones whole steps. Settings the plug-in does not have are left out.
std::vector<ParamChange> preset_param_changes(PluginInstance& plugin, PluginFormat format,
                                              const std::vector<PresetSetting>& settings);

} // namespace vorlane::host
