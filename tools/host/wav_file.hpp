#pragma once

#include "tools/host/audio_data.hpp"

#include <string>
#include <variant>

namespace vorlane::host {

enum class WavFormat { float32, pcm16 };

// Returns an empty string on success, else what went wrong.
std::string write_wav(const std::string& path, const AudioData& audio, WavFormat format);

// Reads 16-, 24- and 32-bit integer and 32- and 64-bit float files, plain or extensible.
std::variant<AudioData, std::string> read_wav(const std::string& path);

} // namespace vorlane::host
