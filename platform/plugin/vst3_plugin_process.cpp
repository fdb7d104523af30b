// The audio thread's side of Vst3Plugin: no allocation, no waiting lock.
#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/silence.hpp"
#include "platform/plugin/vst3_plugin.hpp"

#include <algorithm>

namespace platform::plugin {

namespace {

std::uint32_t timing_of(std::int32_t sample_offset) {
    // A negative count becomes 0; cast directly, -1 would turn into 4294967295 frames.
    return static_cast<std::uint32_t>(std::max(sample_offset, 0));
}

} // namespace

// Gathers channel pointers, not samples, in the member arrays that the returned spans refer to.
// The block is therefore good until the next call refills them.
HostBlock Vst3Plugin::host_block(const vst3::ProcessData& data, std::uint32_t frames) {
    HostBlock block;
    block.frames = frames;
    if (data.num_outputs > 0 && data.outputs != nullptr && data.outputs[0].num_channels > 0 &&
        data.outputs[0].channel_buffers32 != nullptr) {
        // Channels beyond the member array are left out: with room for 2 and 6 handed over, the
        // block sees the first 2.
        const auto n = std::min(static_cast<std::size_t>(data.outputs[0].num_channels),
                                output_channels_.size());
        std::copy_n(data.outputs[0].channel_buffers32, n, output_channels_.begin());
        block.main_output = std::span<float* const>(output_channels_.data(), n);
        // Starts as "not silent"; process sets the real mask once the block is rendered.
        data.outputs[0].silence_flags = 0;
    }
    // A bus the host switched off, or handed without channels, reads as an empty bus, so the
    // buses behind it keep their places.
    const std::size_t buses =
        data.inputs != nullptr ? std::min({static_cast<std::size_t>(std::max(data.num_inputs, 0)),
                                           inputs_.size(), input_buses_.size()})
                               : 0;
    for (std::size_t b = 0; b < buses; ++b) {
        const vst3::AudioBusBuffers& in = data.inputs[b];
        std::size_t n = 0;
        if (input_active_[b].load(std::memory_order_relaxed) && in.num_channels > 0 &&
            in.channel_buffers32 != nullptr) {
            n = std::min(static_cast<std::size_t>(in.num_channels), input_channels_[b].size());
            std::copy_n(in.channel_buffers32, n, input_channels_[b].begin());
        }
        // Set even when n is 0, so that an inactive bus does not show the pointers of an earlier
        // block.
        input_buses_[b].channels = std::span<const float* const>(input_channels_[b].data(), n);
    }
    block.aux_inputs = std::span<const InputBus>(input_buses_.data(), buses);
    return block;
}

vst3::TResult Vst3Plugin::process(vst3::ProcessData& data) noexcept {
    return guarded_audio(
        [this] { instance_.count_failed_call(); }, vst3::result_internal_error,
        [&]() -> vst3::TResult {
            if (data.symbolic_sample_size != vst3::sample_32) {
                return vst3::result_false;
            }
            // Changes and events must be taken in before instance_.process is handed input_ below.
            instance_.count_dropped(
                input_.start(data.input_parameter_changes, data.input_events, controller_values_));
            HostBlock block = host_block(data, timing_of(data.num_samples));
            const vst3::ProcessContext* context = data.process_context;
            // The tempo field has a meaning only while its flag is set; otherwise block.tempo
            // keeps the value HostBlock starts with.
            if (context != nullptr && (context->state & vst3::context_tempo_valid) != 0) {
                block.tempo = context->tempo;
            }
            instance_.process(block, input_);
            // A non-empty main_output proves that host_block found outputs[0] usable, so no
            // further null test is needed.
            if (!block.main_output.empty()) {
                data.outputs[0].silence_flags =
                    silent_channel_mask(block.main_output, block.frames);
            }
            return vst3::result_ok;
        });
}

} // namespace platform::plugin
