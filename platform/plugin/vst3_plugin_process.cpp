// The audio thread's side of Vst3Plugin: no allocation, no waiting lock.
#include "platform/plugin/vst3_plugin.hpp"

#include "platform/plugin/silence.hpp"

#include <algorithm>
#include <cmath>

namespace platform::plugin {

namespace {

std::uint32_t timing_of(std::int32_t sample_offset) {
    return static_cast<std::uint32_t>(std::max(sample_offset, 0));
}

} // namespace

void Vst3Plugin::push_param_changes(vst3::IParameterChanges* changes) {
    if (changes == nullptr) {
        return;
    }
    const std::int32_t count = changes->get_parameter_count();
    for (std::int32_t i = 0; i < count; ++i) {
        vst3::IParamValueQueue* queue = changes->get_parameter_data(i);
        const Vst3Param* p = queue != nullptr ? table_.find(queue->get_parameter_id()) : nullptr;
        if (p == nullptr) {
            continue;
        }
        const std::int32_t points = queue->get_point_count();
        for (std::int32_t k = 0; k < points; ++k) {
            std::int32_t offset = 0;
            vst3::ParamValue value = 0.0;
            if (queue->get_point(k, offset, value) != vst3::result_ok || std::isnan(value)) {
                continue;
            }
            const auto v = static_cast<float>(std::fmin(std::fmax(value, 0.0), 1.0));
            if (p->list_index) {
                instance_.push_param_change({timing_of(offset), *p->list_index, v});
            } else {
                controller_values_[Vst3ParamTable::controller_slot(*p)].store(
                    v, std::memory_order_relaxed);
                instance_.push_event(
                    vst3_midi_controller_event(*p->controller, timing_of(offset), v));
            }
        }
    }
}

void Vst3Plugin::push_events(vst3::IEventList* events) {
    if (events == nullptr) {
        return;
    }
    const std::int32_t count = events->get_event_count();
    for (std::int32_t i = 0; i < count; ++i) {
        vst3::Event e{};
        if (events->get_event(i, e) != vst3::result_ok || e.bus_index != 0) {
            continue;
        }
        HostNoteEvent note{.timing = timing_of(e.sample_offset)};
        if (e.type == vst3::event_note_on) {
            note.kind = HostEventKind::NoteOn;
            note.channel = e.note_on.channel;
            note.key = e.note_on.pitch;
            note.value = e.note_on.velocity;
        } else if (e.type == vst3::event_note_off) {
            note.kind = HostEventKind::NoteOff;
            note.channel = e.note_off.channel;
            note.key = e.note_off.pitch;
            note.value = e.note_off.velocity;
        } else {
            continue;
        }
        if (note.key < 0 || note.key > 127) {
            continue;
        }
        instance_.push_event(note);
    }
}

HostBlock Vst3Plugin::host_block(const vst3::ProcessData& data, std::uint32_t frames) {
    HostBlock block;
    block.frames = frames;
    if (data.num_outputs > 0 && data.outputs != nullptr && data.outputs[0].num_channels > 0 &&
        data.outputs[0].channel_buffers32 != nullptr) {
        const auto n = std::min(static_cast<std::size_t>(data.outputs[0].num_channels),
                                output_channels_.size());
        std::copy_n(data.outputs[0].channel_buffers32, n, output_channels_.begin());
        block.main_output = std::span<float* const>(output_channels_.data(), n);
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
        input_buses_[b].channels = std::span<const float* const>(input_channels_[b].data(), n);
    }
    block.aux_inputs = std::span<const InputBus>(input_buses_.data(), buses);
    return block;
}

vst3::TResult Vst3Plugin::process(vst3::ProcessData& data) {
    if (data.symbolic_sample_size != vst3::sample_32) {
        return vst3::result_false;
    }
    push_param_changes(data.input_parameter_changes);
    push_events(data.input_events);
    HostBlock block = host_block(data, timing_of(data.num_samples));
    const vst3::ProcessContext* context = data.process_context;
    if (context != nullptr && (context->state & vst3::context_tempo_valid) != 0) {
        block.tempo = context->tempo;
    }
    instance_.process(block);
    if (!block.main_output.empty()) {
        data.outputs[0].silence_flags = silent_channel_mask(block.main_output, block.frames);
    }
    return vst3::result_ok;
}

} // namespace platform::plugin
