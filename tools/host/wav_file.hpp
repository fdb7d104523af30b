#pragma once

#include "platform/base/result.hpp"
#include "tools/host/audio_data.hpp"

#include <string>

namespace vorlane::host {

enum class WavFormat { float32, pcm16 };

platform::base::Result<> write_wav(const std::string& path, const AudioData& audio,
                                   WavFormat format);

// Reads 16-, 24- and 32-bit integer and 32- and 64-bit float files, plain or extensible.
platform::base::Result<AudioData> read_wav(const std::string& path);

} // namespace vorlane::host
