#pragma once

#include "tools/host/audio_data.hpp"
#include "tools/host/note_script.hpp"
#include "tools/host/param_setting.hpp"
#include "tools/host/plugin_instance.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::host {

struct RenderOptions {
    double sample_rate = 48000;
    // Cycled in order; a 0 in it is sent as a block of 0 samples.
    std::vector<std::uint32_t> block_sizes{256};
    // Frames to render; else the script's end, else the input's length, else a second past
    // the last event.
    std::optional<std::uint64_t> length;
    // Sent as the transport's tempo every block; none: no transport.
    std::optional<double> tempo;
    // Fed to the first input port, channel by channel (the last channel repeats).
    const AudioData* input = nullptr;
    TextIdMapper map_text_id;
};

struct RenderResult {
    AudioData output; // the first output port
    AudioStats stats;
};

// Sizes drawn from 1..max_size, as hosts send them; the same seed gives the same sizes.
std::vector<std::uint32_t> random_block_sizes(std::size_t count, std::uint32_t max_size,
                                              std::uint32_t seed);

// Activates the plug-in if it is not active (and deactivates it after), processes the script
// on an audio thread of its own, and measures the result.
Result<RenderResult> render(PluginInstance& plugin, const NoteScript& script,
                            const RenderOptions& options);

} // namespace vorlane::host
