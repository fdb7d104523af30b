// The audio-ports, audio-ports-config and note-ports extensions of ClapPlugin.

#include "platform/plugin/clap_plugin.hpp"
#include "platform/plugin/fixed_text.hpp"

#include <string>
#include <string_view>

namespace platform::plugin {

namespace {

// What a port without a name of its own is called.
constexpr char kInputName[] = "Input";
constexpr char kOutputName[] = "Output";
constexpr char kNoteInputName[] = "Note Input";

// Empty, never null, for no port or another channel count: some hosts read it unchecked.
const char* port_type(std::uint32_t channels) {
    // An absent main port reaches this as 0 channels and gets "", as does a count such as 6.
    return channels == 1 ? clap::port_mono : channels == 2 ? clap::port_stereo : "";
}

std::string channels_text(std::uint32_t channels) {
    return channels == 1   ? "Mono"
           : channels == 2 ? "Stereo"
                           : std::to_string(channels) + " channels";
}

// An unnamed layout is described by its ports, so hosts can list every layout by name.
std::string layout_name(const AudioLayout& layout) {
    if (!layout.name.empty()) {
        return layout.name;
    }
    // Put together as output, input, auxiliaries: a stereo output with a mono input and one
    // auxiliary port reads "Stereo with Mono input and 1 auxiliary port".
    std::string name =
        layout.main_output ? channels_text(layout.main_output->channels) : "No output";
    if (layout.main_input) {
        name += " with " + channels_text(layout.main_input->channels) + " input";
    }
    const std::size_t aux = layout.aux_inputs.size() + layout.aux_outputs.size();
    if (aux > 0) {
        name += " and " + std::to_string(aux) + (aux == 1 ? " auxiliary port" : " auxiliary ports");
    }
    return name;
}

// Ports of one direction in CLAP order: the main port (if any) first, then the auxiliaries.
struct PortRef {
    // Points into the layout it was found in and must not outlive it; null means there is no port
    // at that index.
    const AudioPort* port = nullptr;
    bool is_main = false;
};

// With a main port and two auxiliaries, index 0 is the main port, 1 and 2 are aux[0] and aux[1],
// and 3 gives a null port. Without a main port, index 0 is aux[0].
PortRef port_at(const AudioLayout& layout, bool is_input, std::uint32_t index) {
    const auto& main = is_input ? layout.main_input : layout.main_output;
    const auto& aux = is_input ? layout.aux_inputs : layout.aux_outputs;
    if (main) {
        if (index == 0) {
            return {&*main, true};
        }
        // The main port took slot 0. The index is at least 1 here, so the unsigned decrement
        // cannot wrap.
        --index;
    }
    return index < aux.size() ? PortRef{&aux[index], false} : PortRef{};
}

// Must agree with port_at: the count is the first index at which port_at finds nothing.
std::uint32_t port_count(const AudioLayout& layout, bool is_input) {
    const auto& main = is_input ? layout.main_input : layout.main_output;
    const auto& aux = is_input ? layout.aux_inputs : layout.aux_outputs;
    return static_cast<std::uint32_t>(aux.size()) + (main ? 1u : 0u);
}

} // namespace

std::uint32_t ClapPlugin::audio_port_count(bool is_input) const {
    return port_count(layout(), is_input);
}

// Answers for the layout selected now. An index past the last port returns false and leaves info
// untouched.
bool ClapPlugin::audio_port_info(std::uint32_t index, bool is_input,
                                 clap::AudioPortInfo& info) const {
    const PortRef ref = port_at(layout(), is_input, index);
    if (ref.port == nullptr) {
        return false;
    }
    // Ids are indices within one direction, so the first input and the first output both have id
    // 0, which CLAP permits.
    info.id = index;
    const std::string_view default_name = is_input ? kInputName : kOutputName;
    const std::string_view name = ref.port->name.empty() ? default_name : ref.port->name;
    copy_fixed_text(name, info.name, sizeof info.name);
    info.flags = ref.is_main ? clap::audio_port_is_main : 0;
    info.channel_count = ref.port->channels;
    info.port_type = port_type(ref.port->channels);
    // Tells the host that no input and output port may share one buffer.
    info.in_place_pair = clap::invalid_id;
    return true;
}

std::uint32_t ClapPlugin::layout_count() const {
    return static_cast<std::uint32_t>(descriptor_.audio_layouts.size());
}

bool ClapPlugin::layout_info(std::uint32_t index, clap::AudioPortsConfig& config) const {
    if (index >= layout_count()) {
        return false;
    }
    const AudioLayout& l = descriptor_.audio_layouts[index];
    // The id is the position in audio_layouts; select_layout relies on this when it stores an id
    // as layout_.
    config.id = index;
    copy_fixed_text(layout_name(l), config.name, sizeof config.name);
    config.input_port_count = port_count(l, true);
    config.output_port_count = port_count(l, false);
    config.has_main_input = l.main_input.has_value();
    config.main_input_channel_count = l.main_input ? l.main_input->channels : 0;
    config.main_input_port_type = port_type(l.main_input ? l.main_input->channels : 0);
    config.has_main_output = l.main_output.has_value();
    config.main_output_channel_count = l.main_output ? l.main_output->channels : 0;
    config.main_output_port_type = port_type(l.main_output ? l.main_output->channels : 0);
    return true;
}

// Refused while active, so the ports cannot change under running processing. The range check keeps
// the unchecked indexing in layout() valid: with 3 layouts, ids 0 to 2 pass and 3 is refused with
// the old choice kept.
bool ClapPlugin::select_layout(clap::Id id) {
    if (instance_.is_active() || id >= layout_count()) {
        return false;
    }
    layout_ = id;
    return true;
}

// Notes only come in: for outputs the count is 0, which makes note_port_info refuse every output
// index.
std::uint32_t ClapPlugin::note_port_count(bool is_input) const {
    return is_input && descriptor_.takes_notes ? 1u : 0u;
}

bool ClapPlugin::note_port_info(std::uint32_t index, bool is_input,
                                clap::NotePortInfo& info) const {
    if (index >= note_port_count(is_input)) {
        return false;
    }
    info.id = 0;
    // The supported dialects are a bit mask, while the preferred one is a single bit out of it.
    info.supported_dialects = clap::note_dialect_clap | clap::note_dialect_midi;
    info.preferred_dialect = clap::note_dialect_clap;
    copy_fixed_text(kNoteInputName, info.name, sizeof info.name);
    return true;
}

} // namespace platform::plugin
