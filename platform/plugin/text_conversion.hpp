#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::plugin {

// Value texts and parsers: stateless, called from whichever thread asks for a text, never from
// the audio path. Parsers return a plain value or nothing when the text is rejected.
using FloatToText = std::function<std::string(float)>;
using TextToFloat = std::function<std::optional<float>(std::string_view)>;
using IntToText = std::function<std::string(std::int32_t)>;
using TextToInt = std::function<std::optional<std::int32_t>(std::string_view)>;

// Shared between parameters and immutable once attached.
template <class F> using SharedConversion = std::shared_ptr<const F>;

} // namespace platform::plugin
