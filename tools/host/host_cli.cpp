/*
 * Turns a command line into one pass over a single plug-in: parse fills an Options, run_host_cli
 * answers help and the plug-in listing itself, and run does the rest. run opens the plug-in and
 * then, as the options ask, loads state, applies a preset, applies settings, lists parameters,
 * renders and saves state, all on the same instance, so a later step works on what the earlier
 * ones left. The first failing step ends the run with one message on err. The exit status is 0 on
 * success, 1 when a step fails and 2 when the arguments cannot be parsed.
 */
#include "tools/host/host_cli.hpp"

#include "platform/plugin/param_id.hpp"
#include "tools/host/preset_settings.hpp"
#include "tools/host/render.hpp"
#include "tools/host/wav_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>

namespace vorlane::host {
namespace {

// run_host_cli prints note_script_help directly after this text, so the empty line at its end
// separates the two. The step order promised here is the order of the blocks in run; change them
// together.
const char* const usage =
    "usage: vorlane-host LIBRARY [options]\n"
    "Loads a plug-in library, lists its parameters, renders a note script to a WAV file and\n"
    "saves or loads its state. Steps run in this order: load state, apply the preset, set\n"
    "parameters, list,\n"
    "render, save state.\n"
    "  --format F               plug-in format of LIBRARY: clap (default) or vst3 (a .vst3\n"
    "                           bundle or the library in it; values are then normalised;\n"
    "                           notes become VST3 note events, a choke or key -1 note offs\n"
    "                           of the sounding keys, controllers, pressure and bend go\n"
    "                           through the plug-in's MIDI mapping)\n"
    "  --plugin ID              plug-in to create (default: the library's first)\n"
    "  --list-plugins           print the id and name of every plug-in in the library\n"
    "  --list-params            print every parameter: id, module/name, min, max, default,\n"
    "                           value, value text and flags, tab-separated\n"
    "  --set KEY=VALUE          set a parameter before rendering; KEY is a numeric id, a\n"
    "                           text id, a module/name path or a unique name; VALUE a plain\n"
    "                           number or, failing that, a text for the plug-in to parse\n"
    "                           (repeatable)\n"
    "  --set-text KEY=TEXT      the same, always through the plug-in's text parsing\n"
    "  --preset P               apply a factory preset (index, id or name) before the\n"
    "                           settings, as the parameter changes the editor would send\n"
    "  --preset-file FILE       apply a preset text the same way\n"
    "  --rate HZ                sample rate (48000)\n"
    "  --block SPEC             block size: N, a cycled list N,N,..., or random:MAX[:SEED]\n"
    "  --script FILE            note script to play (format below)\n"
    "  --length SECONDS         render length (default: script end, input length, or one\n"
    "                           second past the last event)\n"
    "  --tempo BPM              send a transport with this tempo (default: no transport)\n"
    "  --input FILE.wav         feed the first input port from this file\n"
    "  --input-tone HZ          feed the first input port a sine at half scale\n"
    "  --output FILE.wav        write the first output port here\n"
    "  --wav-format F           float (32-bit, default) or pcm16\n"
    "  --load-state FILE        load the plug-in state from FILE\n"
    "  --save-state FILE        save the plug-in state to FILE\n"
    "  --state-chunk N          streams move at most N bytes per call (default: no limit)\n"
    "A render prints: frames, channels, peak, RMS, non-finite and subnormal sample counts.\n\n";

// Plug-ins built on our framework number their parameters by their text ids.
std::optional<std::uint32_t> text_id_of(std::string_view text_id) {
    return platform::plugin::param_id_of_text(text_id);
}

// Filled by parse and only read afterwards. An empty string means the option was not given.
// Length, tempo and tone are optionals instead, so that a given value such as --length 0 stays
// distinct from no option at all.
struct Options {
    PluginFormat format = PluginFormat::clap;
    std::string library;
    std::string plugin_id;
    bool list_plugins = false;
    bool list_params = false;
    std::string preset;
    std::string preset_file;
    std::vector<std::pair<std::string, bool>> settings; // text, forced through text parsing
    double sample_rate = 48000;
    std::vector<std::uint32_t> block_sizes{256};
    std::string script_path;
    std::optional<double> length_seconds;
    std::optional<double> tempo;
    std::string input_path;
    std::optional<double> input_tone;
    std::string output_path;
    WavFormat wav_format = WavFormat::float32;
    std::string load_state_path;
    std::string save_state_path;
    std::size_t state_chunk = 0;
};

// Accepts the text only if all of it is an unsigned decimal number that fits 32 bits. from_chars
// skips no blanks and takes no plus sign, so "", "+5", "-1", "12x" and 4294967296 all give
// nullopt.
std::optional<std::uint32_t> whole(const std::string& text) {
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    if (r.ec != std::errc() || r.ptr != end)
        return std::nullopt;
    return value;
}

// Reads the --block value. "random:64:7" leaves "64:7" after the prefix, which splits at the colon
// into maximum 64 and seed 7; anything else is read as a comma-separated list.
std::optional<std::vector<std::uint32_t>> block_spec(const std::string& spec) {
    if (spec.rfind("random:", 0) == 0) {
        const std::string rest = spec.substr(7);
        const auto colon = rest.find(':');
        const auto max = whole(rest.substr(0, colon));
        // Without a second colon the seed is 1, so "random:64" gives the same arguments on every
        // run. "random:64:" has an empty seed, which whole rejects.
        const auto seed = colon == std::string::npos ? std::optional<std::uint32_t>(1)
                                                     : whole(rest.substr(colon + 1));
        if (!max || *max == 0 || !seed)
            return std::nullopt;
        return random_block_sizes(4096, *max, *seed);
    }
    std::vector<std::uint32_t> sizes;
    std::size_t from = 0;
    // The <= lets a trailing comma fail: for "64," from becomes 3, the size of the text, and the
    // empty rest is rejected by whole. With < the loop would end there and accept the list.
    while (from <= spec.size()) {
        const auto comma = spec.find(',', from);
        // When no comma is left, comma is npos and the count is larger than the rest, so substr
        // stops at the end. "64,128" gives 64 from position 0, then 128 from position 3.
        const auto size = whole(spec.substr(from, comma - from));
        if (!size || *size > (1u << 20))
            return std::nullopt;
        sizes.push_back(*size);
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    return sizes;
}

// Fails with what it did not understand.
Result<> parse(const std::vector<std::string>& args, Options& o, bool& help) {
    using R = Result<>;
    // One pass over the arguments; a repeated option overwrites its earlier value, except for
    // --set and --set-text, which add up.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i onto it, so the loop does not read the value as an
        // option of its own. The value may itself start with "--".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--list-plugins") {
            o.list_plugins = true;
        } else if (a == "--list-params") {
            o.list_params = true;
        } else if (a.rfind("--", 0) != 0) {
            if (!o.library.empty())
                return R::failure("only one library, please: " + a);
            o.library = a;
        } else {
            // The options without a value are handled above, so whatever reaches this branch
            // consumes one more argument. A new flag without a value belongs above this point.
            const auto v = value();
            if (!v)
                return R::failure(a + " needs a value");
            if (a == "--format") {
                if (*v != "clap" && *v != "vst3")
                    return R::failure("unknown format '" + *v + "' (clap or vst3)");
                o.format = *v == "clap" ? PluginFormat::clap : PluginFormat::vst3;
            } else if (a == "--plugin") {
                o.plugin_id = *v;
            } else if (a == "--preset") {
                o.preset = *v;
            } else if (a == "--preset-file") {
                o.preset_file = *v;
            } else if (a == "--set" || a == "--set-text") {
                // Both spellings go into one list, which keeps them in command line order for run;
                // the bool remembers which one it was.
                o.settings.emplace_back(*v, a == "--set-text");
            } else if (a == "--rate") {
                const auto r = finite_number(*v);
                if (!r || *r < 1000 || *r > 1536000)
                    return R::failure("--rate needs a sample rate in Hz");
                o.sample_rate = *r;
            } else if (a == "--block") {
                const auto sizes = block_spec(*v);
                if (!sizes)
                    return R::failure("--block needs N, N,N,... or random:MAX[:SEED]");
                o.block_sizes = *sizes;
            } else if (a == "--script") {
                o.script_path = *v;
            } else if (a == "--length") {
                // The result is stored before it is checked; a text that is no number leaves the
                // optional empty and fails on the next line.
                o.length_seconds = finite_number(*v);
                if (!o.length_seconds || *o.length_seconds < 0)
                    return R::failure("--length needs seconds");
            } else if (a == "--tempo") {
                o.tempo = finite_number(*v);
                if (!o.tempo)
                    return R::failure("--tempo needs beats per minute");
            } else if (a == "--input") {
                o.input_path = *v;
            } else if (a == "--input-tone") {
                o.input_tone = finite_number(*v);
                if (!o.input_tone || *o.input_tone <= 0)
                    return R::failure("--input-tone needs a frequency in Hz");
            } else if (a == "--output") {
                o.output_path = *v;
            } else if (a == "--wav-format") {
                if (*v != "float" && *v != "pcm16")
                    return R::failure("--wav-format is float or pcm16");
                o.wav_format = *v == "float" ? WavFormat::float32 : WavFormat::pcm16;
            } else if (a == "--load-state") {
                o.load_state_path = *v;
            } else if (a == "--save-state") {
                o.save_state_path = *v;
            } else if (a == "--state-chunk") {
                const auto n = whole(*v);
                if (!n)
                    return R::failure("--state-chunk needs a byte count");
                o.state_chunk = *n;
            } else {
                return R::failure("unknown option " + a);
            }
        }
    }
    // Checked after the loop because the library may stand anywhere among the options. Help needs
    // none.
    if (!help && o.library.empty())
        return R::failure("no library given");
    return R::success();
}

// Gives nullopt when the file cannot be opened; an empty file gives an empty string. Binary mode
// matters because plug-in state is read through here as well as text.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(file), {}};
}

// Nine significant digits are enough to tell any two floats apart, so 0.1f prints as 0.100000001.
// The longest result, with sign, point and three-digit exponent, is well under 32 characters.
std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Joins the names of the flags that are set with commas, such as "automatable,stepped"; with none
// set the column stays empty.
std::string flag_text(const ParamDescription& p) {
    std::string flags;
    auto add = [&](bool on, const char* name) {
        if (!on)
            return;
        if (!flags.empty())
            flags += ',';
        flags += name;
    };
    add(p.automatable, "automatable");
    add(p.stepped, "stepped");
    add(p.periodic, "periodic");
    add(p.is_enum, "enum");
    add(p.bypass, "bypass");
    add(p.hidden, "hidden");
    add(p.read_only, "readonly");
    return flags;
}

// Writes a header and one line of eight tab-separated columns per parameter. Scripts may split on
// the tabs, so a column without data still has to be written.
void list_params(PluginInstance& plugin, std::ostream& out) {
    out << "id\tmodule/name\tmin\tmax\tdefault\tvalue\ttext\tflags\n";
    for (const auto& p : plugin.params()) {
        const auto value = plugin.param_value(p.id);
        // The text can only be asked for when the value is known. A missing value or text prints
        // as "?", and the unit, if there is one, follows the text either way.
        const auto text = value ? plugin.value_to_text(p.id, *value) : std::nullopt;
        out << p.id << '\t' << (p.module.empty() ? "" : p.module + "/") << p.name << '\t'
            << number_text(p.min_value) << '\t' << number_text(p.max_value) << '\t'
            << number_text(p.default_value) << '\t' << (value ? number_text(*value) : "?") << '\t'
            << (text ? *text : "?") << (p.unit.empty() ? "" : " " + p.unit) << '\t' << flag_text(p)
            << '\n';
    }
}

// Makes a stereo sine with a peak of 0.5 and the same samples in both channels. At 1000 Hz and a
// rate of 48000 a cycle takes 48 frames, so frame 12 holds 0.5 and frame 24 is back near 0.
AudioData tone(double frequency, double sample_rate, std::uint64_t frames) {
    AudioData audio;
    audio.sample_rate = static_cast<std::uint32_t>(std::lround(sample_rate));
    audio.channels.assign(2, std::vector<float>(frames));
    // The phase is computed from the frame index each time instead of being summed up, so rounding
    // errors do not build up over a long render.
    for (std::uint64_t i = 0; i < frames; ++i) {
        const double phase =
            2 * std::numbers::pi * frequency * static_cast<double>(i) / sample_rate;
        audio.channels[0][i] = audio.channels[1][i] = static_cast<float>(0.5 * std::sin(phase));
    }
    return audio;
}

// Called only when at least one of the two preset options is given; with both, the file wins and
// the factory preset is not looked at.
Result<std::vector<PresetSetting>> preset_settings(const Options& o) {
    if (o.preset_file.empty())
        return factory_preset_settings(o.preset);
    const auto text = read_file(o.preset_file);
    if (!text)
        return Result<std::vector<PresetSetting>>::failure("cannot read " + o.preset_file);
    return preset_text_settings(*text);
}

// Returns the exit status of a failed step, so that callers can report and leave in one statement.
int fail(std::ostream& err, const std::string& message) {
    err << "vorlane-host: " << message << '\n';
    return 1;
}

int run(const Options& o, std::ostream& out, std::ostream& err) {
    auto opened = open_plugin(o.format, o.library, o.plugin_id);
    if (!opened)
        return fail(err, opened.error());
    // The instance is held by opened, which therefore has to stay in scope until run returns.
    PluginInstance& plugin = *opened.value();
    plugin.idle();

    if (!o.load_state_path.empty()) {
        const auto bytes = read_file(o.load_state_path);
        if (!bytes)
            return fail(err, "cannot read " + o.load_state_path);
        // The pointer refers to the string in bytes, which must outlive the load_state call.
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        if (const auto loaded = plugin.load_state({data, bytes->size()}, o.state_chunk); !loaded)
            return fail(err, loaded.error() + " (" + o.load_state_path + ")");
        plugin.idle();
    }
    // Comes after the state and before the single settings, so a preset overrides loaded values
    // and --set can still adjust the preset.
    if (!o.preset.empty() || !o.preset_file.empty()) {
        const auto settings = preset_settings(o);
        if (!settings)
            return fail(err, settings.error());
        if (!plugin.apply_params(preset_param_changes(plugin, o.format, settings.value())))
            return fail(err, "the plug-in takes no parameter changes");
        plugin.idle();
    }
    if (!o.settings.empty()) {
        // All settings are resolved against this one list and sent together in a single call. One
        // that cannot be resolved ends the run before any of them is applied.
        const auto params = plugin.params();
        std::vector<ParamChange> changes;
        for (const auto& [setting, as_text] : o.settings) {
            const auto kv = split_setting(setting);
            if (!kv)
                return fail(err, "a setting reads KEY=VALUE: " + setting);
            auto change =
                resolve_param_setting(plugin, params, kv->first, kv->second, as_text, text_id_of);
            if (!change)
                return fail(err, change.error());
            changes.push_back(change.value());
        }
        if (!plugin.apply_params(changes))
            return fail(err, "the plug-in takes no parameter changes");
        plugin.idle();
    }
    // Placed after state, preset and settings, so the value column shows their outcome, and before
    // the render, whose script may change parameters again.
    if (o.list_params)
        list_params(plugin, out);

    // Any option that names a sound source, a length or an output asks for a render. --rate,
    // --block, --tempo and --wav-format only shape one and do not start it on their own.
    const bool wants_render = !o.output_path.empty() || !o.script_path.empty() ||
                              o.length_seconds || o.input_tone || !o.input_path.empty();
    if (wants_render) {
        // Without a script this stays empty: no events and no end frame.
        NoteScript script;
        if (!o.script_path.empty()) {
            const auto text = read_file(o.script_path);
            if (!text)
                return fail(err, "cannot read " + o.script_path);
            // The script is parsed at the rate used for rendering, because its times in seconds
            // become frame numbers here.
            auto parsed = parse_note_script(*text, o.sample_rate);
            if (!parsed)
                return fail(err, o.script_path + ", " + parsed.error());
            script = std::move(parsed.value());
        }
        RenderOptions options;
        options.sample_rate = o.sample_rate;
        options.block_sizes = o.block_sizes;
        options.tempo = o.tempo;
        options.map_text_id = text_id_of;
        // Converts seconds to the nearest frame: 0.5 at 48000 gives 24000. Without --length the
        // optional stays empty, so that render can choose the length itself.
        if (o.length_seconds)
            options.length =
                static_cast<std::uint64_t>(std::llround(*o.length_seconds * o.sample_rate));
        // options.input points at this object, so it has to be declared outside the branches and
        // live until render returns.
        AudioData input;
        if (!o.input_path.empty()) {
            auto read = read_wav(o.input_path);
            if (!read)
                return fail(err, read.error());
            input = std::move(read.value());
            options.input = &input;
        } else if (o.input_tone) {
            // A tone has no length of its own, so it takes --length, else the script's end, else
            // as many frames as the sample rate, which is one second. An input file takes
            // precedence over a tone.
            const std::uint64_t frames = options.length.value_or(
                script.end_frame.value_or(static_cast<std::uint64_t>(o.sample_rate)));
            input = tone(*o.input_tone, o.sample_rate, frames);
            options.input = &input;
        }
        const auto rendered = render(plugin, script, options);
        if (!rendered)
            return fail(err, rendered.error());
        const auto& result = rendered.value();
        // Printed before the WAV file is written, so the figures appear even if writing fails or
        // no output was asked for.
        out << "frames " << result.output.frames() << " channels " << result.output.channels.size()
            << " peak " << number_text(result.stats.peak) << " rms "
            << number_text(result.stats.rms) << " non-finite " << result.stats.non_finite
            << " subnormal " << result.stats.subnormal << '\n';
        if (!o.output_path.empty()) {
            if (const auto written = write_wav(o.output_path, result.output, o.wav_format);
                !written)
                return fail(err, written.error());
            out << "wrote " << o.output_path << '\n';
        }
    }

    if (!o.save_state_path.empty()) {
        // The state is fetched before the file is opened: opening truncates, and a plug-in that
        // fails to save must not cost the user an existing file.
        const auto saved = plugin.save_state(o.state_chunk);
        if (!saved)
            return fail(err, saved.error());
        const auto* bytes = &saved.value();
        std::ofstream file(o.save_state_path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
        // The stream buffers, so a full disk may only show when close flushes. Checking after
        // close covers failures of opening, writing and flushing together.
        file.close();
        if (!file)
            return fail(err, "cannot write " + o.save_state_path);
        out << "saved " << bytes->size() << " bytes of state to " << o.save_state_path << '\n';
    }
    return 0;
}

} // namespace

int run_host_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    bool help = false;
    // Bad arguments are reported even when --help is among them, since parse reads the whole line
    // before help is looked at.
    if (const auto parsed = parse(args, options, help); !parsed) {
        err << "vorlane-host: " << parsed.error() << "\n(--help shows the options)\n";
        return 2;
    }
    if (help) {
        out << usage << note_script_help;
        return 0;
    }
    // Needs only the format and the library. It returns before run, so no plug-in is opened
    // through open_plugin and the other options have no effect.
    if (options.list_plugins) {
        const auto listed = list_plugins(options.format, options.library);
        if (!listed)
            return fail(err, listed.error());
        for (const auto& plugin : listed.value())
            out << plugin.id << '\t' << plugin.name << '\n';
        return 0;
    }
    return run(options, out, err);
}

} // namespace vorlane::host
