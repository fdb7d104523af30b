/*
 * Declares the audio half of a VST3 plug-in: the setup agreed before processing and the block data
 * handed over at each process call. The host calls setup_processing while the component is
 * inactive, and brackets runs of process calls with set_processing. Field order and virtual method
 * order form the binary interface with the host, so neither may be rearranged.
 */
#pragma once

#include "platform/plugin/vst3/events.hpp"
#include "platform/plugin/vst3/parameter_changes.hpp"
#include "platform/plugin/vst3/process_context.hpp"
#include "platform/plugin/vst3/types.hpp"

namespace platform::plugin::vst3 {

inline constexpr std::int32_t process_mode_realtime = 0;
inline constexpr std::int32_t process_mode_prefetch = 1;
inline constexpr std::int32_t process_mode_offline = 2;

inline constexpr std::int32_t sample_32 = 0;
inline constexpr std::int32_t sample_64 = 1;

struct ProcessSetup {
    std::int32_t process_mode;
    std::int32_t symbolic_sample_size;
    // Upper bound for num_samples in later process calls, so working buffers can be sized during
    // setup.
    std::int32_t max_samples_per_block;
    SampleRate sample_rate;
};

struct AudioBusBuffers {
    std::int32_t num_channels;
    std::uint64_t silence_flags; // bit i: channel i is silent
    // symbolic_sample_size in ProcessData tells which member is valid; either one points to an
    // array with one pointer per channel.
    union {
        Sample32** channel_buffers32;
        Sample64** channel_buffers64;
    };
};

// The pointers belong to the host and hold for the current call only. Event lists, parameter
// changes and the context may be null, so test them before use.
struct ProcessData {
    std::int32_t process_mode;
    std::int32_t symbolic_sample_size;
    std::int32_t num_samples; // may be 0: parameter changes only
    std::int32_t num_inputs;
    std::int32_t num_outputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* input_parameter_changes;
    IParameterChanges* output_parameter_changes;
    IEventList* input_events;
    IEventList* output_events;
    ProcessContext* process_context;
};

class IAudioProcessor : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    virtual TResult set_bus_arrangements(SpeakerArrangement* inputs, std::int32_t num_ins,
                                         SpeakerArrangement* outputs, std::int32_t num_outs) = 0;
    virtual TResult get_bus_arrangement(BusDirection dir, std::int32_t index,
                                        SpeakerArrangement& arr) = 0;
    virtual TResult can_process_sample_size(std::int32_t symbolic_sample_size) = 0;
    virtual std::uint32_t get_latency_samples() = 0;
    virtual TResult setup_processing(ProcessSetup& setup) = 0;
    virtual TResult set_processing(TBool state) = 0;
    virtual TResult process(ProcessData& data) = 0;
    virtual std::uint32_t get_tail_samples() = 0;

protected:
    // Protected, so code holding an interface pointer can't delete it; lifetime goes through
    // add_ref and release.
    ~IAudioProcessor() = default;
};

} // namespace platform::plugin::vst3
