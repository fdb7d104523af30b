// A small CLAP plug-in that makes what a host did audible: output = input * gain + level, where
// a note on sets the level to its velocity from its sample on and a note off clears it. It
// reports misuse as non-finite output: processing off the host's audio thread, or a block
// longer than activation allowed.

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/note_ports.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/ext/state.hpp"
#include "platform/plugin/clap/ext/thread_check.hpp"
#include "platform/plugin/clap/plugin.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace clap = platform::plugin::clap;

namespace {

// The ids differ from the table positions 0 to 3, so a host that mixes up index and id gets the
// wrong parameter or none: index 1 is Mode, while id 1 is Gain.
constexpr clap::Id gain_id = 1;
constexpr clap::Id mode_id = 7;
constexpr clap::Id tempo_id = 9;       // read-only: the last transport tempo, 0 without one
constexpr clap::Id main_calls_id = 10; // read-only: on_main_thread calls so far
const char* const mode_names[] = {"A", "B", "C", "D"};

const char* const features[] = {"audio-effect", nullptr};
const clap::PluginDescriptor descriptor{
    clap::version, "org.vorlane.test.fixture", "Fixture", "Vorlane tests", "", "", "",
    "1.0",         "host test fixture",        features};

// One heap object per instance. The host holds only the address of the plugin member, and
// plugin_data in it leads back to the whole object. All parameter values are doubles, even the
// call counter, because param_slot hands out one pointer type for the four of them.
struct Fixture {
    clap::Plugin plugin;
    const clap::Host* host;
    // Null until init has run, and also afterwards if the host does not offer the extension;
    // process then skips the thread check.
    const clap::HostThreadCheck* thread_check = nullptr;
    double gain = 1;
    double mode = 0;
    double tempo = 0;
    double main_calls = 0;
    // Carries over from block to block, so a held note keeps sounding until a note off or a reset.
    float level = 0;
    // Zero until activation, so a non-empty block sent before that counts as too long.
    std::uint32_t max_frames = 0;
};

Fixture& self(const clap::Plugin* plugin) {
    return *static_cast<Fixture*>(plugin->plugin_data);
}

// Shared by process and the parameter flush, so events have the same effect with and without
// audio.
void apply(Fixture& f, const clap::EventHeader& e) {
    // Type numbers have a meaning only within their event space, so this must be tested before the
    // type is read and the header is cast to a larger event.
    if (e.space_id != clap::core_event_space_id)
        return;
    if (e.type == clap::event_note_on) {
        f.level = static_cast<float>(reinterpret_cast<const clap::EventNote&>(e).velocity);
    } else if (e.type == clap::event_note_off || e.type == clap::event_note_choke) {
        f.level = 0;
    } else if (e.type == clap::event_midi) {
        const auto& m = reinterpret_cast<const clap::EventMidi&>(e);
        // The upper four bits of the status byte give the message and the lower four the channel,
        // which is ignored. Velocity 127 becomes level 1, and a note on with velocity 0 sets the
        // level to 0, in line with MIDI's use of it as a note off.
        if ((m.data[0] & 0xF0) == 0x90)
            f.level = static_cast<float>(m.data[2]) / 127.0f;
        else if ((m.data[0] & 0xF0) == 0x80)
            f.level = 0;
    } else if (e.type == clap::event_param_value) {
        // Only gain and mode can be set from outside; a value sent for one of the two read-only
        // ids falls through without effect.
        const auto& p = reinterpret_cast<const clap::EventParamValue&>(e);
        if (p.param_id == gain_id)
            f.gain = p.value;
        else if (p.param_id == mode_id)
            f.mode = p.value;
    }
}

clap::ProcessStatus process(const clap::Plugin* plugin, const clap::Process* p) {
    Fixture& f = self(plugin);
    // Decided once for the block. A single breach turns the whole output block into NaN, which the
    // host's non-finite count then shows.
    const bool misuse = (f.thread_check && !f.thread_check->is_audio_thread(f.host)) ||
                        p->frames_count > f.max_frames;
    // Written on each call, so a tempo from an earlier block does not linger once the host stops
    // sending one.
    f.tempo =
        p->transport && (p->transport->flags & clap::transport_has_tempo) ? p->transport->tempo : 0;
    const std::uint32_t count = p->in_events->size(p->in_events);
    // Keeps its place across samples and only moves forward, so the host has to deliver events
    // sorted by time. An event with an earlier time behind a later one would be applied late.
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < p->frames_count; ++i) {
        for (; next < count; ++next) {
            const clap::EventHeader* e = p->in_events->get(p->in_events, next);
            // Events due at or before sample i are applied before the sample is computed. A note
            // on at time 100 leaves sample 99 untouched and is heard in full at sample 100.
            if (e->time > i)
                break;
            apply(f, *e);
        }
        for (std::uint32_t c = 0; c < p->audio_outputs[0].channel_count; ++c) {
            // An output channel without a matching input channel is fed silence, so the plug-in
            // also works with no input and then yields the level alone.
            const float in = p->audio_inputs_count > 0 && c < p->audio_inputs[0].channel_count
                                 ? p->audio_inputs[0].data32[c][i]
                                 : 0.0f;
            p->audio_outputs[0].data32[c][i] = misuse ? std::numeric_limits<float>::quiet_NaN()
                                                      : in * static_cast<float>(f.gain) + f.level;
        }
    }
    // Events timed at or past the end of the block, or sent with an empty block, still take effect
    // and shape the next block.
    for (; next < count; ++next)
        apply(f, *p->in_events->get(p->in_events, next));
    // Asks to be called again even when the input is silent, since a held note still produces
    // output.
    return clap::process_continue;
}

// Maps an id to its storage in the instance; null means an unknown id, which the value getter
// reports as a failure.
double* param_slot(Fixture& f, clap::Id id) {
    switch (id) {
    case gain_id:
        return &f.gain;
    case mode_id:
        return &f.mode;
    case tempo_id:
        return &f.tempo;
    case main_calls_id:
        return &f.main_calls;
    default:
        return nullptr;
    }
}

const clap::PluginParams params{
    [](const clap::Plugin*) -> std::uint32_t { return 4; },
    [](const clap::Plugin*, std::uint32_t index, clap::ParamInfo* info) {
        const struct {
            clap::Id id;
            const char* name;
            const char* module;
            double min, max, def;
            std::uint32_t flags;
        } table[] = {
            {gain_id, "Gain", "Out", 0, 2, 1, clap::param_is_automatable},
            {mode_id, "Mode", "", 0, 3, 0,
             clap::param_is_automatable | clap::param_is_stepped | clap::param_is_enum},
            {tempo_id, "Tempo", "Out", 0, 1000, 0, clap::param_is_readonly},
            {main_calls_id, "Main Calls", "", 0, 1e9, 0,
             clap::param_is_readonly | clap::param_is_hidden},
        };
        // Must come before the table access, which has no bounds check of its own.
        if (index >= 4)
            return false;
        const auto& t = table[index];
        *info = {};
        info->id = t.id;
        info->flags = t.flags;
        std::snprintf(info->name, sizeof info->name, "%s", t.name);
        std::snprintf(info->module, sizeof info->module, "%s", t.module);
        info->min_value = t.min;
        info->max_value = t.max;
        info->default_value = t.def;
        return true;
    },
    [](const clap::Plugin* plugin, clap::Id id, double* value) {
        const double* slot = param_slot(self(plugin), id);
        if (slot == nullptr)
            return false;
        *value = *slot;
        return true;
    },
    [](const clap::Plugin*, clap::Id id, double value, char* out, std::uint32_t size) {
        // The range check keeps the array index valid, and the cast drops the fraction: 2.7 prints
        // as C. Anything else, such as a mode of 4 or the call counter, takes the number form, so
        // 1 reads \"1.000 x\".
        if (id == mode_id && value >= 0 && value < 4)
            std::snprintf(out, size, "%s", mode_names[static_cast<int>(value)]);
        else
            std::snprintf(out, size, "%.3f x", value);
        return true;
    },
    [](const clap::Plugin*, clap::Id id, const char* text, double* value) {
        // Mode accepts its exact names and no numbers, so \"C\" gives 2 and \"2\" is refused.
        if (id == mode_id) {
            for (int i = 0; i < 4; ++i)
                if (std::strcmp(text, mode_names[i]) == 0) {
                    *value = i;
                    return true;
                }
            return false;
        }
        char* end = nullptr;
        *value = std::strtod(text, &end);
        // At least one character must have been read as a number, and only the suffix printed by
        // the formatter may follow. \"0.250 x\" gives 0.25, while \"0.250 y\" is refused.
        return end != text && (*end == '\0' || std::strcmp(end, " x") == 0);
    },
    [](const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents*) {
        // Event times play no part here because there is no audio to place them in; the last value
        // for a parameter wins.
        for (std::uint32_t i = 0; i < in->size(in); ++i)
            apply(self(plugin), *in->get(in, i));
    }};

const clap::PluginState state{
    [](const clap::Plugin* plugin, const clap::OutputStream* stream) {
        // Seventeen significant digits bring a double back bit for bit. Each number takes at most
        // 24 characters, so with 20 fixed ones the text has at most 68 and fits the buffer.
        char text[96];
        const int length = std::snprintf(text, sizeof text, "fixture gain=%.17g mode=%.17g\n",
                                         self(plugin).gain, self(plugin).mode);
        // A stream may take fewer bytes than offered, so the rest is offered again from where it
        // stopped. A result of 0 counts as failure, as the loop would otherwise not end.
        for (int written = 0; written < length;) {
            const auto n =
                stream->write(stream, text + written, static_cast<std::uint64_t>(length - written));
            if (n <= 0)
                return false;
            written += static_cast<int>(n);
        }
        return true;
    },
    [](const clap::Plugin* plugin, const clap::InputStream* stream) {
        std::string text;
        char buffer[16];
        // Reads until the stream reports its end with 0. The size is tested before appending, so
        // the text holds at most 216 bytes however much the stream delivers.
        for (std::int64_t n; (n = stream->read(stream, buffer, sizeof buffer)) != 0;) {
            if (n < 0 || text.size() > 200)
                return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        double gain = 0, mode = 0;
        char end = 0;
        // The third conversion picks up the newline that ends a saved state. A text cut off after
        // the mode number yields only two conversions and is refused, so a shortened number is not
        // taken for a complete one.
        if (std::sscanf(text.c_str(), "fixture gain=%lf mode=%lf%c", &gain, &mode, &end) != 3 ||
            end != '\n')
            return false;
        // Assigned only after the whole text has been accepted, so a refused state leaves the
        // instance as it was.
        self(plugin).gain = gain;
        self(plugin).mode = mode;
        return true;
    }};

const clap::PluginAudioPorts audio_ports{
    [](const clap::Plugin*, bool) -> std::uint32_t { return 1; },
    [](const clap::Plugin*, std::uint32_t index, bool is_input, clap::AudioPortInfo* info) {
        if (index != 0)
            return false;
        *info = {};
        info->id = is_input ? 1 : 2;
        std::snprintf(info->name, sizeof info->name, "%s", is_input ? "In" : "Out");
        info->flags = clap::audio_port_is_main;
        info->channel_count = 2;
        info->port_type = clap::port_stereo;
        // Declares that input and output are not offered as a pair sharing one buffer.
        info->in_place_pair = clap::invalid_id;
        return true;
    }};

const clap::PluginNotePorts note_ports{
    [](const clap::Plugin*, bool is_input) -> std::uint32_t { return is_input ? 1 : 0; },
    [](const clap::Plugin*, std::uint32_t index, bool is_input, clap::NotePortInfo* info) {
        // Notes only go in; asking for an output port fails, in agreement with the count of 0.
        if (index != 0 || !is_input)
            return false;
        *info = {};
        info->supported_dialects = clap::note_dialect_clap | clap::note_dialect_midi;
        info->preferred_dialect = clap::note_dialect_clap;
        std::snprintf(info->name, sizeof info->name, "Notes");
        return true;
    }};

const clap::Plugin* create(const clap::Host* host) {
    // Owned by the host through the returned pointer and freed by the destroy callback below.
    auto* f = new Fixture{};
    f->host = host;
    // Filled by position, so the callbacks must keep the order of the CLAP struct: init, destroy,
    // activate, deactivate, start, stop, reset, process, get_extension, on_main_thread.
    f->plugin = {
        &descriptor,
        f,
        [](const clap::Plugin* p) {
            Fixture& fx = self(p);
            // Fetched in init because CLAP does not allow host callbacks while the factory is
            // still creating the plug-in.
            fx.thread_check = static_cast<const clap::HostThreadCheck*>(
                fx.host->get_extension(fx.host, clap::ext_thread_check));
            // Asks for one on_main_thread call. The counter it raises is readable as a parameter,
            // which shows whether the host answered.
            fx.host->request_callback(fx.host);
            return true;
        },
        [](const clap::Plugin* p) { delete &self(p); },
        [](const clap::Plugin* p, double, std::uint32_t, std::uint32_t max_frames) {
            // Kept for the length check in process.
            self(p).max_frames = max_frames;
            return true;
        },
        [](const clap::Plugin*) {},
        [](const clap::Plugin*) { return true; },
        [](const clap::Plugin*) {},
        [](const clap::Plugin* p) { self(p).level = 0; },
        &process,
        [](const clap::Plugin*, const char* id) -> const void* {
            // Extension ids are compared as text, because the host's string constants live at
            // other addresses than those in this library.
            if (std::strcmp(id, clap::ext_params) == 0)
                return &params;
            if (std::strcmp(id, clap::ext_state) == 0)
                return &state;
            if (std::strcmp(id, clap::ext_audio_ports) == 0)
                return &audio_ports;
            if (std::strcmp(id, clap::ext_note_ports) == 0)
                return &note_ports;
            return nullptr;
        },
        [](const clap::Plugin* p) { self(p).main_calls += 1; },
    };
    return &f->plugin;
}

const clap::PluginFactory factory{
    [](const clap::PluginFactory*) -> std::uint32_t { return 1; },
    [](const clap::PluginFactory*, std::uint32_t index) {
        return index == 0 ? &descriptor : nullptr;
    },
    [](const clap::PluginFactory*, const clap::Host* host, const char* id) {
        // An unknown or null id gives no instance, and nothing has been allocated by then.
        return id && std::strcmp(id, descriptor.id) == 0 ? create(host) : nullptr;
    }};

} // namespace

// The host finds this symbol by its plain name, so it must be unmangled and exported. The linkage
// specification also gives the constant external linkage, which a const at namespace scope would
// otherwise lack.
extern "C" __attribute__((visibility("default"))) const clap::PluginEntry clap_entry{
    clap::version, [](const char*) { return true; }, [] {},
    [](const char* id) -> const void* {
        return id && std::strcmp(id, clap::plugin_factory_id) == 0 ? &factory : nullptr;
    }};
