#pragma once

#include "tamsel/src/params/choice_table.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tamsel {

// The whole preset text of a record: the header and 116 "key = value" lines, each ended by a
// line feed, in the fixed key order. Every value, NaN and infinities included, has a text.
std::string preset_record_text(const PresetRecord& record);

// The writing steps, each appending to the text.
std::string start_preset_text(std::string_view header);
void write_float_line(std::string& text, std::string_view key, float x);
// The value's preset-text name in its table; an index beyond the table writes the first name.
void write_choice_line(std::string& text, std::string_view key, const ChoiceTable& table,
                       std::int64_t index);
void write_envelope_section(std::string& text, std::string_view prefix, float attack, float decay,
                            float sustain, float release);
void write_lfo_section(std::string& text, int n, float rate, float delay, std::uint8_t sync,
                       std::uint8_t shape);
void write_route_lines(std::string& text, const PresetRoutes& routes);
void write_fx_section(std::string& text, const FxSettings& settings);

} // namespace tamsel
