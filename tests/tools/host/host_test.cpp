// The host driven in-process against the fixture plug-in, whose output shows what it was sent.

#include "tests/support/result_assertions.hpp"
#include "tools/host/clap_instance.hpp"
#include "tools/host/host_cli.hpp"
#include "tools/host/render.hpp"
#include "tools/host/wav_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vorlane::host;

namespace {

const std::string fixture_path = VORLANE_FIXTURE_PLUGIN;
const std::string vst3_fixture_path = VORLANE_VST3_FIXTURE_PLUGIN;
const PluginFormat both_formats[] = {PluginFormat::clap, PluginFormat::vst3};

const char* format_name(PluginFormat format) {
    return format == PluginFormat::clap ? "clap" : "vst3";
}

// The two fixtures behave alike; VST3 values are normalised, and its gain is twice that.
std::unique_ptr<PluginInstance> open_fixture(PluginFormat format = PluginFormat::clap) {
    const std::string& path = format == PluginFormat::clap ? fixture_path : vst3_fixture_path;
    auto opened = open_plugin(format, path, "");
    if (const auto error = vorlane::testing::error_of(opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(opened.value());
}

NoteScript script_of(const std::string& text) {
    auto parsed = parse_note_script(text, 48000);
    EXPECT_TRUE(parsed.has_value()) << parsed.error();
    return parsed.value();
}

RenderResult render_ok(PluginInstance& plugin, const NoteScript& script,
                       const RenderOptions& options) {
    auto result = render(plugin, script, options);
    if (const auto error = vorlane::testing::error_of(result)) {
        ADD_FAILURE() << *error;
        // An empty result has no channels, so callers check the channel count before they index
        // into the output.
        return {};
    }
    return std::move(result.value());
}

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line in this process with both streams captured, so a test can check exit
// status, output and messages without starting a program.
CliRun cli(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = run_host_cli(args, out, err);
    return {status, out.str(), err.str()};
}

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vorlane-host-test-" + name)).string();
}

} // namespace

TEST(Host, ListsTheParametersAsThePluginDescribesThem) {
    auto plugin = open_fixture();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->id(), "org.vorlane.test.fixture");
    const auto params = plugin->params();
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0].name, "Gain");
    EXPECT_EQ(params[0].module, "Out");
    EXPECT_EQ(params[0].max_value, 2);
    EXPECT_TRUE(params[0].automatable);
    EXPECT_TRUE(params[1].stepped && params[1].is_enum);
    EXPECT_TRUE(params[3].hidden && params[3].read_only);
    // These calls take parameter ids, not positions: 7 is Mode, whose value 2 is the third name.
    EXPECT_EQ(plugin->value_to_text(7, 2), "C");
    EXPECT_EQ(plugin->text_to_value(1, "0.250 x"), 0.25);
    // One entry for each port, holding its channel count: a single stereo input.
    EXPECT_EQ(plugin->ports().input_channels, std::vector<std::uint32_t>{2});

    const auto listed = cli({fixture_path, "--list-params"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The tab-separated columns are id, path, minimum, maximum, default, current value, current
    // value as text, and flags.
    EXPECT_NE(listed.out.find("1\tOut/Gain\t0\t2\t1\t1\t1.000 x\tautomatable\n"), std::string::npos)
        << listed.out;
    // Mode has no module, so its path is the bare name without a slash.
    EXPECT_NE(listed.out.find("7\tMode\t0\t3\t0\t0\tA\tautomatable,stepped,enum\n"),
              std::string::npos);
    // The current value 1 differs from the default 0 because of the one callback requested in
    // init.
    EXPECT_NE(listed.out.find("10\tMain Calls\t0\t1e+09\t0\t1\t1.000 x\thidden,readonly\n"),
              std::string::npos)
        << "the plug-in's request_callback from init is answered on the main thread";
}

TEST(Host, FindsParametersByIdPathNameOrText) {
    auto plugin = open_fixture();
    ASSERT_TRUE(plugin);
    const auto params = plugin->params();
    // Covers the ways to name a parameter (id, module path, plain name) and to give a value
    // (number or the plug-in's own text). Mode takes \"3\" although the plug-in's text conversion
    // knows only names, so the host has to read plain numbers itself.
    const struct {
        std::string key, value;
        bool as_text;
        std::uint32_t id;
        double expected;
    } found[] = {
        {"1", "0.5", false, 1, 0.5},        {"Out/Gain", "1.5", false, 1, 1.5},
        {"Gain", "0.75 x", false, 1, 0.75}, {"Mode", "C", false, 7, 2},
        {"Mode", "3", false, 7, 3},         {"Gain", "2", true, 1, 2},
    };
    for (const auto& c : found) {
        auto change = resolve_param_setting(*plugin, params, c.key, c.value, c.as_text);
        ASSERT_TRUE(change.has_value()) << c.key << ": " << change.error();
        EXPECT_EQ(change.value().id, c.id);
        EXPECT_EQ(change.value().value, c.expected) << c.key << "=" << c.value;
    }
    // Lower-case \"gain\" is not the parameter's name; the mapper supplies id 1 for it, the way a
    // caller can add its own names.
    const TextIdMapper mapper = [](std::string_view text) {
        return text == "gain" ? std::optional<std::uint32_t>(1) : std::nullopt;
    };
    auto mapped = resolve_param_setting(*plugin, params, "gain", "0.1", false, mapper);
    ASSERT_TRUE(mapped.has_value());
    EXPECT_EQ(mapped.value().id, 1u);

    // The fixture's text conversion goes through strtod, which accepts \"inf\", so that refusal
    // has to come from the host.
    const std::pair<std::string, std::string> refused[] = {
        {"Volume", "no parameter 'Volume'"},
        {"Mode", "'E' is no value of parameter 'Mode'"},
        {"Gain", "'inf' is no value of parameter 'Gain'"},
    };
    for (const auto& [key, message] : refused) {
        const std::string value = key == "Mode" ? "E" : "inf";
        auto change = resolve_param_setting(*plugin, params, key, value, false);
        ASSERT_FALSE(change.has_value()) << key;
        EXPECT_EQ(change.error(), message);
    }
    // Only the first equals sign separates, so a value may contain more of them. An empty key or a
    // missing sign gives no result.
    EXPECT_EQ(split_setting("a=b=c"), (std::pair<std::string, std::string>{"a", "b=c"}));
    EXPECT_FALSE(split_setting("=1"));
    EXPECT_FALSE(split_setting("gain"));
}

// A note at frame t must change the output at t exactly, however the host cuts its blocks.
TEST(Host, EventsArriveAtTheirFrameWhateverTheBlockSizes) {
    // Lists that add up to less than the 2500 frames are used over again. A size of 0 is allowed
    // as long as the list also has one above 0.
    const std::vector<std::vector<std::uint32_t>> patterns = {
        {1}, {7}, {32}, {256}, {4096}, {0, 5}, random_block_sizes(64, 2048, 7)};
    // With input 0.25 the output is 0.25, then 0.75 from frame 100 (note at 0.5), 0.5 from 613
    // (gain 0 removes the input) and 1 from 1000. Both events at frame 1000 must keep their order:
    // with the note off last, the level would end at 0.
    const NoteScript script =
        script_of("100 on 60 0.5\n613 param Gain 0\n1000 off 60\n1000 midi-on 61 127\n2500 end\n");
    AudioData input;
    // The input is mono, yet the right channel is checked below. The fixture would give 0 there
    // without input, so 0.25 at frame 99 shows that the host feeds the one channel to both.
    input.channels = {std::vector<float>(2500, 0.25f)};
    for (const auto format : both_formats)
        for (const auto& sizes : patterns) {
            auto plugin = open_fixture(format);
            ASSERT_TRUE(plugin);
            RenderOptions options;
            options.block_sizes = sizes;
            options.input = &input;
            const RenderResult result = render_ok(*plugin, script, options);
            ASSERT_EQ(result.output.channels.size(), 2u);
            const auto& right = result.output.channels[1];
            ASSERT_EQ(right.size(), 2500u);
            // Names the format and pattern in failure messages, as the same checks run for each
            // combination.
            SCOPED_TRACE(std::string(format_name(format)) + ", first block " +
                         std::to_string(sizes[0]));
            // Checked in pairs, the last frame before an event and the frame of the event, so a
            // shift by one frame in either direction fails.
            EXPECT_EQ(right[99], 0.25f);
            EXPECT_EQ(right[100], 0.75f);
            EXPECT_EQ(right[612], 0.75f);
            EXPECT_EQ(right[613], 0.5f);
            EXPECT_EQ(right[999], 0.5f);
            EXPECT_EQ(right[1000], 1.0f);
            EXPECT_EQ(right[2499], 1.0f);
            EXPECT_EQ(result.stats.non_finite, 0u) << "processed off the audio thread or too long";
        }
}

TEST(Host, TempoReachesThePluginOnlyWhenGiven) {
    for (const auto format : both_formats) {
        auto plugin = open_fixture(format);
        ASSERT_TRUE(plugin);
        RenderOptions options;
        options.length = 64;
        options.tempo = 140;
        render_ok(*plugin, {}, options);
        // CLAP reports the plain tempo, while VST3 reports it normalised over a range of 1000: 140
        // / 1000 = 0.14.
        EXPECT_EQ(plugin->param_value(9), format == PluginFormat::clap ? 140 : 0.14);
        // The same instance is used again, so a tempo left over from the first render would show
        // here.
        options.tempo.reset();
        render_ok(*plugin, {}, options);
        EXPECT_EQ(plugin->param_value(9), 0) << format_name(format);
    }
}

TEST(Host, Vst3ControllersReachMappedParametersAndWildcardsEndEveryKey) {
    auto plugin = open_fixture(PluginFormat::vst3);
    ASSERT_TRUE(plugin);
    RenderOptions options;
    // Seven does not divide the event times except 70, so the events at 10 to 60 fall inside
    // blocks: frame 10 is offset 3 of the second block.
    options.block_sizes = {7};
    const RenderResult result =
        render_ok(*plugin,
                  script_of("10 cc 1 127 5\n20 cc 2 0\n30 on 60\n31 on 62 0.25\n40 off -1\n"
                            "50 midi-on 64 127\n60 midi-off 64\n70 end\n"),
                  options);
    ASSERT_EQ(result.output.channels.size(), 2u);
    const auto& out = result.output.channels[0];
    EXPECT_EQ(out[9], 0.0f);
    EXPECT_EQ(out[10], 1.0f) << "mod wheel on channel 5 through IMidiMapping";
    EXPECT_EQ(out[29], 1.0f) << "an unmapped controller changes nothing";
    // The script gives no velocity for this note, so 0.8 is the default.
    EXPECT_EQ(out[30], 0.8f);
    // The newer note sets the level, although key 60 is still held.
    EXPECT_EQ(out[31], 0.25f);
    // Key -1 in the script stands for any key, so one line ends both notes.
    EXPECT_EQ(out[40], 0.0f);
    EXPECT_EQ(out[50], 1.0f);
    EXPECT_EQ(out[60], 0.0f);
}

TEST(Host, ParameterChangesApplyWhileInactiveAndWhileActive) {
    for (const auto format : both_formats) {
        auto plugin = open_fixture(format);
        ASSERT_TRUE(plugin);
        // 0.25 lies within the gain range of both formats and is exact in binary, so one expected
        // value serves for both.
        const ParamChange quarter{1, 0.25};
        EXPECT_TRUE(plugin->apply_params({&quarter, 1}));
        EXPECT_EQ(plugin->param_value(1), 0.25);
        ASSERT_TRUE(plugin->activate(48000, 64));
        // 1 is a valid value in either scale: mode B in CLAP and the upper end of the normalised
        // range in VST3.
        const ParamChange mode{7, 1};
        EXPECT_TRUE(plugin->apply_params({&mode, 1})); // CLAP flushes on an audio thread
        EXPECT_EQ(plugin->param_value(7), 1) << format_name(format);
        plugin->deactivate();
    }
}

TEST(Host, StateRoundTripsThroughStreamsOfAnyChunkSize) {
    for (const auto format : both_formats)
        for (const std::size_t chunk : {0u, 1u, 3u, 1000u}) {
            // Small chunks force the read and write loops of a plug-in to go round many times. The
            // CLAP fixture's state is 40 bytes here, so 1000 is more than it needs in one call.
            auto source = open_fixture(format);
            auto target = open_fixture(format);
            ASSERT_TRUE(source && target);
            // 0.3 has no exact binary form, so the equality check below fails if the state loses
            // even the last digit.
            const ParamChange changes[] = {{1, 0.3}, {7, 2}};
            source->apply_params(changes);
            if (format == PluginFormat::vst3) {
                // The component saves what its processor has seen.
                RenderOptions options;
                // One frame is enough, since it takes a process call to carry the changes to the
                // processor.
                options.length = 1;
                render_ok(*source, {}, options);
            }
            const auto saved = source->save_state(chunk);
            ASSERT_TRUE(saved.has_value());
            const auto& bytes = saved.value();
            EXPECT_EQ(vorlane::testing::error_of(target->load_state(bytes, chunk)), std::nullopt)
                << format_name(format) << ", chunk " << chunk;
            EXPECT_EQ(target->param_value(1), 0.3);
            EXPECT_EQ(target->param_value(7), 2);
            // A second save must match byte for byte, which shows that loading neither dropped nor
            // rounded anything the state holds.
            EXPECT_EQ(target->save_state(0).value(), bytes);
        }
    for (const auto format : both_formats) {
        auto plugin = open_fixture(format);
        ASSERT_TRUE(plugin);
        // In VST3 it is the component that rejects the data, and the message says so.
        const std::string refused = format == PluginFormat::clap
                                        ? "the plug-in refused the state"
                                        : "the component refused the state";
        // Neither these bytes nor an empty state match the text that the CLAP fixture expects.
        const std::vector<std::uint8_t> garbage{'n', 'o', 'p', 'e'};
        EXPECT_EQ(vorlane::testing::error_of(plugin->load_state(garbage, 2)), refused);
        EXPECT_EQ(vorlane::testing::error_of(plugin->load_state({}, 0)), refused);
        // A refused state must leave the defaults in place: plain gain 1 in CLAP, which is 0.5 in
        // VST3 because the plain gain is twice the normalised value.
        EXPECT_EQ(plugin->param_value(1), format == PluginFormat::clap ? 1 : 0.5);
    }
}

TEST(Host, RenderRefusesWhatItCannotPlay) {
    auto plugin = open_fixture();
    ASSERT_TRUE(plugin);
    RenderOptions options;
    // A list with nothing but zeros would not move the render forward, so it has to be refused
    // before the first block.
    options.block_sizes = {0};
    EXPECT_EQ(render(*plugin, {}, options).error(), "the block sizes must include one above 0");
    options.block_sizes = {64};
    // NaN makes every ordered comparison false, so a test for rates at or below 0 would let it
    // through.
    options.sample_rate = std::nan("");
    EXPECT_EQ(render(*plugin, {}, options).error(), "the sample rate must be a positive number");
    // A valid rate again, so the next call can only fail on the parameter. The script itself
    // parses, because names are looked up when it is rendered with a plug-in.
    options.sample_rate = 48000;
    EXPECT_EQ(render(*plugin, script_of("0 param Volume 1"), options).error(),
              "no parameter 'Volume'");
}

TEST(Host, OpeningReportsWhyItFailed) {
    // One case for each stage of opening: loading the library, finding its entry symbol, and
    // creating the plug-in. The maths library loads but exports no such entry, and the fixture's
    // factory returns null for an id other than its own.
    const struct {
        std::string path, id, message;
    } cases[] = {
        {"/nonexistent/lib.clap", "", "cannot load /nonexistent/lib.clap"},
        {"libm.so.6", "", "libm.so.6 has no clap_entry"},
        {fixture_path, "org.vorlane.test.other", "the library cannot create plug-in"},
    };
    for (const auto& c : cases) {
        auto opened = open_plugin(PluginFormat::clap, c.path, c.id);
        ASSERT_FALSE(opened.has_value()) << c.path;
        // rfind from position 0 tests for a prefix, so details may follow the message, such as the
        // system's own reason.
        EXPECT_EQ(opened.error().rfind(c.message, 0), 0u) << opened.error();
    }
}

TEST(HostCli, RendersAScriptToAWavFileAndKeepsState) {
    const auto script = temp_path("script.txt");
    const auto wav = temp_path("out.wav");
    const auto state = temp_path("state.bin");
    std::ofstream(script) << "0 on 60 0.5\n10 off 60\n20 end\n";
    // Blocks alternate between 3 and 5 frames, so the third one starts at frame 8 and the note off
    // at frame 10 falls inside it.
    const auto rendered =
        cli({fixture_path, "--script", script, "--output", wav, "--wav-format", "pcm16", "--block",
             "3,5", "--set", "Gain=0", "--save-state", state, "--state-chunk", "2"});
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    // Ten frames at 0.5 and ten at 0 give an RMS of sqrt(10 * 0.25 / 20) = sqrt(0.125), about
    // 0.353553391.
    EXPECT_NE(rendered.out.find("frames 20 channels 2 peak 0.5 rms 0.353553391 non-finite 0"),
              std::string::npos)
        << rendered.out;
    auto read = read_wav(wav);
    ASSERT_TRUE(read.has_value());
    // Frame 9 is the last one with the note on. The tolerance allows for rounding to 16 bits,
    // whose step is about 0.00003.
    EXPECT_NEAR(read.value().channels[0][9], 0.5, 1e-4);
    EXPECT_EQ(read.value().channels[0][10], 0);

    const auto listed = cli({fixture_path, "--load-state", state, "--list-params"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // The current value is 0 from the state file while the default column still reads 1, so the
    // setting survived into a new instance.
    EXPECT_NE(listed.out.find("1\tOut/Gain\t0\t2\t1\t0\t"), std::string::npos) << listed.out;

    // 0.1 seconds are 4800 frames, which hold 100 whole cycles of 48 samples. The gain stays at
    // its default of 1, so peak and RMS are those of the tone itself.
    const auto tone = cli({fixture_path, "--input-tone", "1000", "--length", "0.1"});
    EXPECT_NE(tone.out.find("frames 4800 channels 2 peak 0.5 rms 0.35355"), std::string::npos)
        << tone.out;
    for (const auto& path : {script, wav, state})
        std::filesystem::remove(path);
}

TEST(HostCli, ExplainsItselfAndItsErrors) {
    const auto help = cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vorlane-host LIBRARY"), std::string::npos);
    EXPECT_NE(help.out.find("midi-on KEY VELOCITY"), std::string::npos);

    // Status 2 goes with a command line that cannot be understood. Status 1 goes with settings,
    // files and libraries that turn out to be unusable.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{}, 2, "no library given"},
        {{fixture_path, "--rate"}, 2, "--rate needs a value"},
        {{fixture_path, "--rate", "fast"}, 2, "--rate needs a sample rate"},
        {{fixture_path, "--block", "random:0"}, 2, "--block needs"},
        {{fixture_path, "--format", "vst2"}, 2, "unknown format 'vst2'"},
        {{fixture_path, "--frobnicate", "1"}, 2, "unknown option --frobnicate"},
        {{fixture_path, "--set", "Gain"}, 1, "a setting reads KEY=VALUE"},
        {{fixture_path, "--set", "Volume=1"}, 1, "no parameter 'Volume'"},
        {{fixture_path, "--load-state", "/nonexistent"}, 1, "cannot read /nonexistent"},
        {{fixture_path, "--script", "/nonexistent"}, 1, "cannot read /nonexistent"},
        {{"/nonexistent.clap", "--list-params"}, 1, "cannot load /nonexistent.clap"},
    };
    for (const auto& c : cases) {
        const auto run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // Only part of the error output is compared, so the text around the message may change
        // freely.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(Host, ProcessSaysSoWhenEventsExceedWhatWasBound) {
    auto plugin = open_fixture();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(plugin->activate(48000, 16));
    PortSet ports;
    // Inputs and outputs get one stereo port each, with buffers as long as the 16 frames given to
    // activate.
    for (auto* set : {&ports.inputs, &ports.outputs}) {
        set->emplace_back();
        set->back().channels.assign(2, std::vector<float>(16));
        // The pointers are taken once the buffers have their final size; resizing a channel
        // afterwards would leave them dangling.
        for (auto& channel : set->back().channels)
            set->back().pointers.push_back(channel.data());
    }
    // Makes room for one event per block. The plug-in writes straight into these buffers, so they
    // have to stay in place while it processes.
    plugin->bind(ports, 1);
    ASSERT_TRUE(plugin->start_processing());
    HostEvent events[2];
    // The kind and time of the first event keep their defaults, which make it a note on at frame
    // 0.
    events[0].key = 60;
    events[0].velocity = 0.5;
    events[1].kind = HostEventKind::note_off;
    events[1].time = 8;
    EXPECT_TRUE(plugin->process(16, {events, 1}, std::nullopt));
    // The second event does not fit, so the call returns false although it still renders the
    // block.
    EXPECT_FALSE(plugin->process(16, events, std::nullopt));
    // The note off at frame 8 would have silenced frame 15. The level of 0.5 there shows that it
    // was left out while the note on was kept.
    EXPECT_EQ(ports.outputs[0].channels[0][15], 0.5f) << "the events that fit still play";
    // Processing has to stop before the plug-in is deactivated, the reverse of the order in which
    // they were started.
    plugin->stop_processing();
    plugin->deactivate();
}
