#pragma once

#include "platform/plugin/text_conversion.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// Stock value texts and parsers.

std::string rounded_decimals_text(float value, int decimals);
// "-inf" below 0.00001, else 20 log10(gain) with the given decimals.
std::string gain_db_text(float gain, int decimals);
// Gain from decibel text ("-12 dB", "-inf"); -100 dB or less gives 0.
std::optional<float> parse_gain_db(std::string_view text);
// "999 Hz", "1.0 kHz": kHz once the value rounds to 1000 or more, with at least one decimal.
std::string hz_text(float hz, int decimals);
// Note name with cents ("A4,+1200"), note name ("C#3"), or a number ("2 kHz", "440hz").
std::optional<float> parse_hz(std::string_view text);
// MIDI note number of a note name such as "A4" or "c# -1".
std::optional<int> parse_note_name(std::string_view text);

// The same as shared conversions for the builder steps.
FloatToText rounded_decimals_conversion(int decimals);
FloatToText gain_db_conversion(int decimals);
TextToFloat gain_db_parser();
FloatToText hz_conversion(int decimals);
TextToFloat hz_parser();

} // namespace platform::plugin
