#pragma once

#include "platform/base/result.hpp"
#include "tamsel/src/params/choice_table.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tamsel {

// Trimmed keys and values of one text; a repeated key keeps its last value.
using PresetKeyMap = std::map<std::string, std::string, std::less<>>;

// A preset text back to its record, or the first error's message. Lenient about layout
// (line ends, blanks, comments, key order, unknown keys), strict about content.
platform::base::Result<PresetRecord> read_preset_text(std::string_view text);

platform::base::Result<PresetKeyMap> parse_preset_text(std::string_view text,
                                                       std::string_view header);
platform::base::Result<std::string_view> lookup_preset_value(const PresetKeyMap& map,
                                                             std::string_view key);
platform::base::Result<float> lookup_preset_float(const PresetKeyMap& map, std::string_view key);
// The first index whose display or preset-text name is the value.
platform::base::Result<std::uint8_t>
read_preset_choice(const PresetKeyMap& map, std::string_view key, const ChoiceTable& table);

struct EnvelopeValues {
    float attack;
    float decay;
    float sustain;
    float release;
};

struct LfoValues {
    float rate;
    std::uint8_t shape;
    std::uint8_t sync;
    float delay;
};

platform::base::Result<EnvelopeValues> read_envelope_section(const PresetKeyMap& map,
                                                             std::string_view prefix);
platform::base::Result<LfoValues> read_lfo_section(const PresetKeyMap& map, int n);
platform::base::Result<PresetRoutes> read_routes(const PresetKeyMap& map);
platform::base::Result<FxSettings> read_fx_section(const PresetKeyMap& map);

} // namespace tamsel
