/*
 * Presents one instrument instance to a CLAP host as a record of C functions and static extension
 * tables. Each entry point finds its ClapPlugin through plugin_data and calls a method inside a
 * guard, so no exception crosses into the host. Main-thread calls set up the editor, the
 * activation and the logging, while process carries audio, notes and parameter changes into the
 * instance and the editor's edits out. Parameters are known to the host by numeric id and to the
 * instance by list index, and index_of links the two.
 */
#include "platform/plugin/clap_plugin.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/clap/ext/latency.hpp"
#include "platform/plugin/clap/ext/state.hpp"
#include "platform/plugin/clap_block_input.hpp"
#include "platform/plugin/clap_gui.hpp"
#include "platform/plugin/clap_param_value.hpp"
#include "platform/plugin/param_id.hpp"
#include "platform/plugin/silence.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>

namespace platform::plugin {

namespace {

ClapPlugin& self(const clap::Plugin* plugin) {
    return ClapPlugin::of(plugin);
}

// The second argument of each guard is what the host receives when the call fails, so it must be
// an answer the host reads as nothing or failure. Null result pointers are refused before they are
// dereferenced.
const clap::PluginParams params_extension{
    [](const clap::Plugin* p) noexcept {
        return guarded("params.count", 0u, [&] { return self(p).param_count(); });
    },
    [](const clap::Plugin* p, std::uint32_t index, clap::ParamInfo* info) noexcept {
        return guarded("params.get_info", false,
                       [&] { return info != nullptr && self(p).param_info(index, *info); });
    },
    [](const clap::Plugin* p, clap::Id id, double* value) noexcept {
        return guarded("params.get_value", false,
                       [&] { return value != nullptr && self(p).param_value(id, *value); });
    },
    [](const clap::Plugin* p, clap::Id id, double value, char* buffer,
       std::uint32_t capacity) noexcept {
        return guarded("params.value_to_text", false,
                       [&] { return self(p).value_to_text(id, value, buffer, capacity); });
    },
    [](const clap::Plugin* p, clap::Id id, const char* text, double* value) noexcept {
        return guarded("params.text_to_value", false,
                       [&] { return value != nullptr && self(p).text_to_value(id, text, *value); });
    },
    [](const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out) noexcept {
        guarded("params.flush", [&] { self(p).flush(in, out); });
    },
};

// A null stream is answered with false before save_state or load_state can use it.
const clap::PluginState state_extension{
    [](const clap::Plugin* p, const clap::OutputStream* stream) noexcept {
        return guarded("state.save", false,
                       [&] { return stream != nullptr && self(p).save_state(*stream); });
    },
    [](const clap::Plugin* p, const clap::InputStream* stream) noexcept {
        return guarded("state.load", false,
                       [&] { return stream != nullptr && self(p).load_state(*stream); });
    },
};

const clap::PluginAudioPorts audio_ports_extension{
    [](const clap::Plugin* p, bool is_input) noexcept {
        return guarded("audio_ports.count", 0u, [&] { return self(p).audio_port_count(is_input); });
    },
    [](const clap::Plugin* p, std::uint32_t index, bool is_input,
       clap::AudioPortInfo* info) noexcept {
        return guarded("audio_ports.get", false, [&] {
            return info != nullptr && self(p).audio_port_info(index, is_input, *info);
        });
    },
};

// Lets the host choose among the instrument's layouts by id; the ports reported by the audio ports
// extension are a separate table.
const clap::PluginAudioPortsConfig audio_ports_config_extension{
    [](const clap::Plugin* p) noexcept {
        return guarded("audio_ports_config.count", 0u, [&] { return self(p).layout_count(); });
    },
    [](const clap::Plugin* p, std::uint32_t index, clap::AudioPortsConfig* config) noexcept {
        return guarded("audio_ports_config.get", false,
                       [&] { return config != nullptr && self(p).layout_info(index, *config); });
    },
    [](const clap::Plugin* p, clap::Id id) noexcept {
        return guarded("audio_ports_config.select", false,
                       [&] { return self(p).select_layout(id); });
    },
};

const clap::PluginNotePorts note_ports_extension{
    [](const clap::Plugin* p, bool is_input) noexcept {
        return guarded("note_ports.count", 0u, [&] { return self(p).note_port_count(is_input); });
    },
    [](const clap::Plugin* p, std::uint32_t index, bool is_input,
       clap::NotePortInfo* info) noexcept {
        return guarded("note_ports.get", false, [&] {
            return info != nullptr && self(p).note_port_info(index, is_input, *info);
        });
    },
};

const clap::PluginLatency latency_extension{
    [](const clap::Plugin* p) noexcept {
        return guarded("latency.get", 0u, [&] { return self(p).latency(); });
    },
};

// The tables returned here are static, so their addresses are the same for every instance and do
// not depend on its lifetime. An id that matches none of them gets null, which tells the host the
// extension is not supported.
const void* extension(const clap::Plugin* p, const char* id) noexcept {
    if (id == nullptr) {
        return nullptr;
    }
    const std::string_view name(id);
    if (name == clap::ext_gui) {
        // The gui depends on the instance: a host is offered it only when there is an editor to
        // embed.
        return self(p).has_editor() ? &clap_gui_extension : nullptr;
    }
    if (name == clap::ext_params) {
        return &params_extension;
    }
    if (name == clap::ext_state) {
        return &state_extension;
    }
    if (name == clap::ext_audio_ports) {
        return &audio_ports_extension;
    }
    if (name == clap::ext_audio_ports_config) {
        return &audio_ports_config_extension;
    }
    if (name == clap::ext_note_ports) {
        return &note_ports_extension;
    }
    if (name == clap::ext_latency) {
        return &latency_extension;
    }
    return nullptr;
}

} // namespace

// The record handed to the host is a member of this object and carries this in plugin_data. The
// object must therefore stay at its address, and the host's pointer is dead once destroy has
// deleted it.
ClapPlugin::ClapPlugin(const clap::Host* host, const clap::PluginDescriptor* clap_descriptor,
                       const PluginDescriptor& descriptor, std::unique_ptr<Plugin> plugin)
    : record_{
          clap_descriptor,
          this,
          [](const clap::Plugin* p) noexcept {
              return guarded("init", false, [&] { return self(p).init(); });
          },
          [](const clap::Plugin* p) noexcept { guarded("destroy", [&] { delete &self(p); }); },
          [](const clap::Plugin* p, double rate, std::uint32_t, std::uint32_t) noexcept {
              // Only the sample rate is passed on; the host's smallest and largest block sizes are
              // left unnamed and unused.
              return guarded("activate", false, [&] { return self(p).activate(rate); });
          },
          [](const clap::Plugin* p) noexcept {
              guarded("deactivate", [&] { self(p).deactivate(); });
          },
          [](const clap::Plugin* p) noexcept {
              // Looked up outside the guard because the failure handler needs the plug-in too.
              ClapPlugin& plugin = self(p);
              // On the audio thread a failure is counted instead of being logged on the spot; the
              // host gets false.
              return guarded_audio([&] { plugin.count_failed_call(); }, false,
                                   [&] { return plugin.start_processing(); });
          },
          [](const clap::Plugin*) noexcept {},
          [](const clap::Plugin* p) noexcept {
              ClapPlugin& plugin = self(p);
              guarded_audio([&] { plugin.count_failed_call(); }, [&] { plugin.reset(); });
          },
          [](const clap::Plugin* p, const clap::Process* process) noexcept {
              ClapPlugin& plugin = self(p);
              // A failed block and a null process record both end as process_error.
              return guarded_audio([&] { plugin.count_failed_call(); }, clap::process_error,
                                   [&] {
                                       return process != nullptr ? plugin.process(*process)
                                                                 : clap::process_error;
                                   });
          },
          [](const clap::Plugin* p, const char* id) noexcept { return extension(p, id); },
          [](const clap::Plugin* p) noexcept {
              guarded("on_main_thread", [&] { self(p).on_main_thread(); });
          },
      },
      host_(host), descriptor_(descriptor), instance_(std::move(plugin)) {
    const ParamList& params = instance_.params();
    // Two tables are built in one pass: ids_ in list order, for going from index to id, and by_id_
    // as pairs for the way back. Parameters with ids 70 and 20 give ids_ {70, 20} and by_id_ {(20,
    // 1), (70, 0)} after the sort.
    ids_.reserve(params.size());
    by_id_.reserve(params.size());
    for (std::uint32_t i = 0; i < params.size(); ++i) {
        ids_.push_back(param_id_of_text(params[i].id));
        by_id_.emplace_back(ids_.back(), i);
    }
    // index_of searches by halves, which works only on sorted pairs. Nothing changes the table
    // after this.
    std::sort(by_id_.begin(), by_id_.end());
}

ClapPlugin& ClapPlugin::of(const clap::Plugin* plugin) {
    // The constructor stored this in plugin_data, so the cast is valid only for records made by
    // ClapPlugin.
    return *static_cast<ClapPlugin*>(plugin->plugin_data);
}

bool ClapPlugin::init() {
    // Comes before the thread check, which relies on an extension fetched here and would otherwise
    // pass without testing anything.
    host_.query_extensions();
    host_.expect_main_thread("init");
    // An instrument may have no editor. Then editor_ stays empty, gui_create refuses and
    // send_edits returns at once.
    if (std::unique_ptr<Editor> editor = instance_.plugin().create_editor()) {
        editor_ =
            std::make_unique<EditorWindow>(std::move(editor), instance_.params(), EditorApi::Clap);
    }
    return true;
}

bool ClapPlugin::activate(double sample_rate) {
    host_.expect_main_thread("activate");
    return instance_.activate(sample_rate);
}

void ClapPlugin::deactivate() {
    host_.expect_main_thread("deactivate");
    instance_.deactivate();
    // Logged after the instance has been deactivated, so what the last blocks reported is
    // included.
    instance_.log_audio_reports();
}

// Every start of processing begins from cleared effects and filters; a reset the busy lock
// made the instance skip is counted, and processing starts all the same.
bool ClapPlugin::start_processing() {
    instance_.reset();
    return true;
}

void ClapPlugin::reset() {
    instance_.reset();
}

void ClapPlugin::on_main_thread() {
    host_.expect_main_thread("on_main_thread");
    instance_.log_audio_reports();
    // Reading and clearing in one atomic step reports each loss once, however often the host calls
    // back. A loss that arrives later sets the flag again and requests its own callback.
    if (gui_lost_.exchange(false)) {
        // True says the window is already destroyed. CLAP then has the host call the gui's
        // destroy, and gui_destroy clears the created flag.
        host_.gui_closed(true);
    }
}

std::optional<std::uint32_t> ClapPlugin::index_of(clap::Id id) const {
    // Index 0 is the smallest possible second half, so the search lands on the first pair with
    // this id if there is one. With {(20, 1), (70, 0)}, looking for 50 lands on 70, and the
    // comparison below rejects it.
    const auto at = std::lower_bound(by_id_.begin(), by_id_.end(), std::pair(id, 0u));
    if (at == by_id_.end() || at->first != id) {
        return std::nullopt;
    }
    return at->second;
}

// Swaps the host's id for the list index and its value for a normalised one, keeping the timing.
// An unknown id or a non-finite value gives nothing, so the event has no effect.
std::optional<HostParamChange> ClapPlugin::param_change(const ClapParamValue& value) const {
    const auto index = index_of(value.param_id);
    if (!index) {
        return std::nullopt;
    }
    const auto normalized = normalized_of_clap_value(instance_.params()[*index].param, value.value);
    if (!normalized) {
        return std::nullopt;
    }
    return HostParamChange{value.timing, *index, *normalized};
}

clap::ProcessStatus ClapPlugin::process(const clap::Process& process) {
    std::span<float* const> main_output;
    // Only the first output port is rendered into; without one, main_output stays an empty span.
    if (process.audio_outputs_count > 0 && process.audio_outputs != nullptr) {
        clap::AudioBuffer& out = process.audio_outputs[0];
        // A host that supplies no 32-bit buffers also leaves the span empty.
        if (out.data32 != nullptr) {
            main_output = std::span<float* const>(out.data32, out.channel_count);
        }
        // A mask left from earlier would declare channels constant that are about to be written.
        // It is cleared before rendering and set from the finished samples afterwards.
        out.constant_mask = 0;
    }
    // Vorlane's layouts have no main input, so every input port is an auxiliary bus.
    std::array<InputBus, PluginInstance::kMaxAuxBuses> aux{};
    std::size_t aux_count = 0;
    if (process.audio_inputs != nullptr) {
        // The second condition keeps writes inside the fixed array: once kMaxAuxBuses are filled,
        // further ports are ignored. The fixed array also spares the audio thread an allocation.
        for (std::uint32_t i = 0; i < process.audio_inputs_count && aux_count < aux.size(); ++i) {
            const clap::AudioBuffer& in = process.audio_inputs[i];
            // Only ports with 32-bit buffers can be passed on.
            if (in.data32 != nullptr) {
                aux[aux_count++].channels =
                    std::span<const float* const>(in.data32, in.channel_count);
            }
        }
    }

    std::optional<double> tempo;
    // The tempo field means something only when its flag is set. Otherwise the instance receives
    // an empty optional instead of a made-up number.
    if (process.transport != nullptr &&
        (process.transport->flags & clap::transport_has_tempo) != 0) {
        tempo = process.transport->tempo;
    }
    // Reads the host's list in place, so it must not be kept beyond this call. The instance draws
    // notes and parameter changes from it while it renders.
    ClapBlockInput input(process.in_events, *this);
    instance_.process(HostBlock{process.frames_count, main_output,
                                std::span<const InputBus>(aux.data(), aux_count), tempo},
                      input);
    if (process.audio_outputs_count > 0 && process.audio_outputs != nullptr) {
        // Computed from the samples just rendered, so it has to follow the instance's process
        // call. A set bit tells the host that the channel holds one constant value, here silence.
        process.audio_outputs[0].constant_mask =
            silent_channel_mask(main_output, process.frames_count);
    }
    // While audio runs, the editor's edits leave with each block and need no separate flush.
    send_edits(process.out_events);
    // Asks for the next block every time, so the host is not told that the instrument may sleep.
    return clap::process_continue;
}

// Edits go out first and do not depend on the input list, so a host may flush with a null list
// just to collect them.
void ClapPlugin::flush(const clap::InputEvents* in, const clap::OutputEvents* out) {
    send_edits(out);
    if (in == nullptr) {
        return;
    }
    // Values only, active or not: the smoothers glide to the new targets in the next block.
    const std::uint32_t count = in->size(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap::EventHeader* header = in->get(in, i);
        // One missing event is skipped and the rest of the list is still read.
        if (header == nullptr) {
            continue;
        }
        const ClapInput input = read_clap_event(*header);
        // Notes and MIDI in a flush are dropped, since no block is being rendered to play them.
        if (const auto* value = std::get_if<ClapParamValue>(&input)) {
            if (const auto change = param_change(*value)) {
                // The event's timing is not used: without a block there is no position to wait
                // for, so the changes apply at once in list order and the last value for a
                // parameter stands.
                instance_.apply_param_change(change->param_index, change->normalized);
            }
        }
    }
}

} // namespace platform::plugin
