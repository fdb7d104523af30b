/*
 * Turns a factory preset or a preset text into parameter changes a plug-in can be sent. Both
 * sources become a PresetRecord, which settings_of flattens into pairs of text id and normalised
 * value, independent of the plug-in. preset_param_changes is the second step: it looks up each
 * text id among the plug-in's parameters and scales the value for the format. The order of the
 * changes is kept through both steps.
 */
#include "tools/host/preset_settings.hpp"

#include "platform/plugin/param_id.hpp"
#include "src/params/synth_params.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_text_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vorlane::host {
namespace {

// The changes are computed on a record of our own and named by text id, so the plug-in under
// test only ever sees what a host would send it.
std::vector<PresetSetting> settings_of(const tamsel::PresetRecord& record, std::uint8_t index) {
    const auto params = new_synth_params();
    const auto list = synth_param_list(*params);
    std::vector<PresetSetting> settings;
    // The changes and the list are taken from the same params object, which is what lets a change
    // be matched to its entry. A change without an entry is dropped.
    for (const auto& change : preset_to_param_changes(record, *params, index)) {
        for (const auto& entry : list) {
            if (entry.param == change.param) {
                settings.emplace_back(entry.id, change.value);
                break;
            }
        }
    }
    return settings;
}

std::optional<std::uint8_t> factory_index(const std::string& which) {
    constexpr auto& table = tamsel::ChoiceTraits<tamsel::FactoryPresetChoice>::table;
    unsigned index = 0;
    const auto [end, error] = std::from_chars(which.data(), which.data() + which.size(), index);
    // A key that is wholly a number is settled here: one past the table gives none and is not
    // tried as an id or name.
    if (error == std::errc{} && end == which.data() + which.size())
        return index < table.size() ? std::optional<std::uint8_t>(index) : std::nullopt;
    if (const auto found = table.find_id(which))
        return static_cast<std::uint8_t>(*found);
    if (const auto found = table.find_name(which))
        return static_cast<std::uint8_t>(*found);
    return std::nullopt;
}

} // namespace

Result<std::vector<PresetSetting>> factory_preset_settings(const std::string& which) {
    using R = Result<std::vector<PresetSetting>>;
    const auto index = factory_index(which);
    // The range in this message is fixed text while factory_index checks table.size(), so the two
    // must be changed together.
    if (!index)
        return R::failure("no factory preset '" + which + "' (an index 0..85, an id or a name)");
    return R::success(settings_of(tamsel::factory_preset_with_default_routes(*index), *index));
}

Result<std::vector<PresetSetting>> preset_text_settings(const std::string& text) {
    using R = Result<std::vector<PresetSetting>>;
    auto record = tamsel::read_preset_text(text);
    if (!record)
        return R::failure(record.error());
    return R::success(settings_of(record.value(), tamsel::no_factory_preset));
}

std::vector<ParamChange> preset_param_changes(PluginInstance& plugin, PluginFormat format,
                                              const std::vector<PresetSetting>& settings) {
    const auto params = plugin.params();
    std::vector<ParamChange> changes;
    for (const auto& [text_id, normalized] : settings) {
        // The plug-in knows its parameters by number, so the text id is converted before the
        // search.
        const auto id = platform::plugin::param_id_of_text(text_id);
        const auto p = std::find_if(params.begin(), params.end(),
                                    [&](const ParamDescription& d) { return d.id == id; });
        if (p == params.end())
            continue;
        double value = normalized;
        if (format == PluginFormat::clap) {
            // Maps 0..1 onto the parameter's range: 0.75 in -24..24 gives -24 + 0.75 * 48 = 12.
            // For a stepped 0..3, 0.5 gives 1.5, which rounds to 2.
            value = p->min_value + normalized * (p->max_value - p->min_value);
            if (p->stepped)
                value = std::round(value);
        }
        changes.push_back({p->id, value});
    }
    return changes;
}

} // namespace vorlane::host
