// The same host operations through the CLAP and the VST3 entry: each case runs on both formats,
// and where the formats must agree, they are compared with each other.

#include "platform/plugin/param_id.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/result_assertions.hpp"
#include "tools/host/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>

namespace vorlane::host {
namespace {

using platform::plugin::param_id_of_text;

// A failed load is recorded as a test failure and gives null, so callers must check the pointer
// before using it.
std::unique_ptr<PluginInstance> open(PluginFormat format) {
    auto opened = open_plugin(format, VORLANE_LIBRARY, "");
    if (const auto error = testing::error_of(opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(opened.value());
}

// The rate has to be the one the render runs at. render_script takes it from the options, so the
// script and the render can't disagree.
NoteScript script(const std::string& text, double rate = 48000) {
    auto parsed = parse_note_script(text, rate);
    EXPECT_TRUE(parsed.has_value()) << parsed.error();
    return std::move(parsed.value());
}

// The length is in frames. The map lets a script name a parameter by its text id, such as
// stereo_width, and turns that name into the numeric id that both formats share.
RenderOptions options(std::vector<std::uint32_t> blocks, std::uint64_t length,
                      double rate = 48000) {
    RenderOptions o;
    o.sample_rate = rate;
    o.block_sizes = std::move(blocks);
    o.length = length;
    o.map_text_id = [](std::string_view text) {
        return std::optional<std::uint32_t>(param_id_of_text(text));
    };
    return o;
}

// On a failed render the failure is recorded and an empty result returned. The caller then runs on
// with no channels, for which peak gives 0.
RenderResult render_script(PluginInstance& plugin, const std::string& text,
                           const RenderOptions& o) {
    auto result = render(plugin, script(text, o.sample_rate), o);
    if (const auto error = testing::error_of(result)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return std::move(result.value());
}

using TextSettings = std::vector<std::pair<std::string, std::string>>;

// Values given as texts, so that both formats get the same values whatever their value scale.
void set_texts(PluginInstance& plugin, const TextSettings& settings) {
    // Each text is converted by the plugin itself and applied before the next one is converted. A
    // failed ASSERT leaves only this helper, so the calling test goes on with the settings made so
    // far.
    for (const auto& [text_id, text] : settings) {
        const std::uint32_t id = param_id_of_text(text_id);
        const auto value = plugin.text_to_value(id, text);
        ASSERT_TRUE(value) << text_id << " " << text;
        ASSERT_TRUE(plugin.apply_params(std::vector<ParamChange>{{id, *value}}));
    }
}

// Every call opens a new instance, so no sounding notes, tails or settings of an earlier render
// can reach this one, and two results differ only through their arguments.
RenderResult render_fresh(PluginFormat format, const std::string& text, const RenderOptions& o,
                          const TextSettings& settings = {}) {
    auto plugin = open(format);
    if (!plugin)
        return {};
    set_texts(*plugin, settings);
    return render_script(*plugin, text, o);
}

// The range is half open and cut at each channel's end. An empty range or a render without
// channels gives 0.
double peak(const AudioData& audio, std::size_t from, std::size_t to) {
    double p = 0;
    for (const auto& channel : audio.channels)
        for (std::size_t i = from; i < std::min(to, channel.size()); ++i)
            p = std::max(p, std::fabs(static_cast<double>(channel[i])));
    return p;
}

// The first frame at which two renders differ; frames() when they never do.
std::size_t first_difference(const AudioData& a, const AudioData& b) {
    // The bound shrinks with each find: if the left channel differs at frame 500, the next one is
    // searched only up to 499. Samples are compared exactly, with no tolerance, and only over the
    // channels and frames that both renders have.
    std::size_t first = a.frames();
    for (std::size_t c = 0; c < a.channels.size() && c < b.channels.size(); ++c)
        for (std::size_t i = 0; i < first && i < b.frames(); ++i)
            if (a.channels[c][i] != b.channels[c][i])
                first = i;
    return first;
}

// The format is the test parameter. The fixture holds no plugin, so each case opens its own and
// cases can't affect each other.
class Formats : public ::testing::TestWithParam<PluginFormat> {};

// GoogleTest needs parameter names that are unique and made of letters, digits or underscores.
// They end the test's full name, as in Both/Formats.AutomationAppliesAtItsOffset/Vst3.
std::string format_name(const ::testing::TestParamInfo<PluginFormat>& info) {
    return info.param == PluginFormat::clap ? "Clap" : "Vst3";
}

TEST_P(Formats, NoteSoundsFromItsOffsetInsideABlock) {
    // Frame 300 is offset 44 of the second 256-frame block, so a note started at a block's edge
    // would sound at 256 or only from 512. The second check also fails a silent render, which the
    // first would accept.
    const auto r = render_fresh(GetParam(), "300 on 60 0.9\n", options({256}, 4096));
    EXPECT_EQ(peak(r.output, 0, 300), 0.0);
    EXPECT_GT(peak(r.output, 300, 400), 0.0);
}

TEST_P(Formats, AutomationAppliesAtItsOffset) {
    const std::string notes = "0 on 60 0.9\n";
    const auto plain = render_fresh(GetParam(), notes, options({512}, 4096));
    const auto automated =
        render_fresh(GetParam(), notes + "1300 param stereo_width 1\n", options({512}, 4096));
    // Frame 1300 is offset 276 of the third 512-frame block. A change applied at the block's start
    // would show from 1024, and one put off to the next block from 1536. Both fall outside the 64
    // frames allowed here.
    const std::size_t first = first_difference(plain.output, automated.output);
    EXPECT_GE(first, 1300u);
    EXPECT_LT(first, 1364u);
}

// Each controller against the render without it: where the sound first changes.
TEST_P(Formats, ControllersReachTheInstrument) {
    // The wheel is routed to pitch so that moving it can be heard. The reference render gets the
    // same routing, so only the added events can make a difference.
    const TextSettings wheel_to_pitch = {
        {"mod_src_2", "Mod wheel"}, {"mod_dst_2", "Pitch"}, {"mod_amt_2", "1.00"}};
    const std::string base = "0 on 60 0.9\n";
    const auto reference =
        render_fresh(GetParam(), base + "4000 off 60\n", options({128}, 24000), wheel_to_pitch);
    struct Case {
        const char* name;
        std::string events;
        std::size_t earliest; // where the render may first differ from the reference
    };
    // The pedal goes down at 100 but changes nothing while the key is held, so its render may part
    // from the reference only at the note-off, at 4000. The other controllers act on the sounding
    // note from 100.
    const Case cases[] = {
        {"sustain keeps the note past its note-off", "100 cc 64 127\n4000 off 60\n", 4000},
        {"wheel", "100 cc 1 127\n4000 off 60\n", 100},
        {"bend", "100 bend 8191 5\n4000 off 60\n", 100},
        {"expression", "100 cc 11 0 9\n4000 off 60\n", 100},
        {"pressure", "100 pressure 127\n4000 off 60\n", 100},
    };
    for (const Case& c : cases) {
        const auto r =
            render_fresh(GetParam(), base + c.events, options({128}, 24000), wheel_to_pitch);
        const std::size_t first = first_difference(reference.output, r.output);
        EXPECT_GE(first, c.earliest) << c.name;
        EXPECT_LT(first, c.earliest + 200) << c.name;
    }
    const auto quiet =
        render_fresh(GetParam(), base + "100 cc 11 0\n4000 off 60\n", options({128}, 24000));
    EXPECT_LT(peak(quiet.output, 12000, 24000), 1e-4);
}

TEST_P(Formats, EveryRateAndBlockSizeStaysFinite) {
    const std::string notes = "0 on 48 1\n10 on 60 0.7\n900 on 67 0.5\n2000 cc 1 90\n"
                              "2500 bend -4000\n3000 off -1\n3100 on 72 1\n";
    const std::vector<std::vector<std::uint32_t>> blocks = {
        {1}, {7}, {32}, {256}, {1024}, {4096}, {0, 7, 0, 300}, random_block_sizes(64, 2048, 7)};
    // One instance per rate plays all the block lists, with a reset after each, so this also
    // covers rendering again on a used instance. The lists include single frames and empty blocks.
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        auto plugin = open(GetParam());
        ASSERT_TRUE(plugin);
        for (const auto& sizes : blocks) {
            const auto r = render_script(*plugin, notes, options(sizes, 6000, rate));
            EXPECT_EQ(r.stats.non_finite, 0u) << rate << " " << sizes.front();
            EXPECT_EQ(r.stats.subnormal, 0u) << rate << " " << sizes.front();
            // Silence would pass the two checks above, so the render must also make sound.
            EXPECT_GT(r.stats.peak, 0.0) << rate << " " << sizes.front();
            plugin->reset();
        }
    }
}

TEST_P(Formats, ProcessAllocatesNothing) {
    auto plugin = open(GetParam());
    ASSERT_TRUE(plugin);
    const std::uint32_t frames = 256;
    // The order matters: activate with the largest block, bind the buffers, then start processing.
    // The end of the test undoes this in reverse, stopping before it deactivates.
    ASSERT_TRUE(plugin->activate(48000, frames));
    PortSet ports;
    const PortLayout layout = plugin->ports();
    for (auto* side : {&layout.input_channels, &layout.output_channels}) {
        auto& set = side == &layout.input_channels ? ports.inputs : ports.outputs;
        for (const std::uint32_t channels : *side) {
            PortBuffers port;
            port.channels.assign(channels, std::vector<float>(frames, 0.1f));
            // The pointers are taken only after the channels have their final size, since a later
            // resize could move the samples.
            for (auto& c : port.channels)
                port.pointers.push_back(c.data());
            // Moving hands over the channels' storage, so the pointers just taken stay valid. In a
            // copy they would still point at the buffers of the local port, which are freed at the
            // end of this pass.
            set.push_back(std::move(port));
        }
    }
    plugin->bind(ports, 16);
    ASSERT_TRUE(plugin->start_processing());
    const std::uint32_t width = param_id_of_text("stereo_width");
    std::size_t allocations = 0;
    for (int block = 0; block < 400; ++block) {
        // The event list allocates, so it is built before the counter starts.
        std::vector<HostEvent> events(3);
        events[0].time = 3;
        // Each key starts once and is let go in the next block: block 0 starts key 40, blocks 1 to
        // 19 send its note-off, and block 20 starts key 41. The 400 blocks so play keys 40 to 59.
        events[0].kind = block % 20 == 0 ? HostEventKind::note_on : HostEventKind::note_off;
        events[0].key = static_cast<std::int16_t>(40 + block / 20);
        events[0].velocity = 0.8;
        events[1].time = 17;
        events[1].kind = HostEventKind::midi;
        // A MIDI control change on the first channel: controller 1, the modulation wheel, at 64.
        events[1].midi = {0xB0, 1, 64};
        events[2].time = 100;
        events[2].kind = HostEventKind::param;
        events[2].param = {width, (block % 10) / 10.0};
        testing::AllocationCounter counter;
        EXPECT_TRUE(plugin->process(frames, events, 120.0));
        // Freeing memory counts as well, since it can block the audio thread just as allocating
        // can.
        allocations += counter.allocations() + counter.deallocations();
    }
    EXPECT_EQ(allocations, 0u);
    plugin->stop_processing();
    plugin->deactivate();
}

TEST_P(Formats, TempoFromTheTransport) {
    // With the delay synced, its time follows the tempo. A sixteenth lasts 6000 frames at 120 BPM
    // and 8000 at 90, so echoes at either tempo fall inside the 24000 frames rendered.
    const TextSettings synced_delay = {
        {"fx_delay_on", "On"}, {"fx_delay_sync", "1/16"}, {"fx_delay_mix", "0.50"}};
    auto with_tempo = [&](std::optional<double> tempo) {
        auto o = options({256}, 24000);
        o.tempo = tempo;
        return render_fresh(GetParam(), "0 on 60 1\n100 off 60\n", o, synced_delay).output;
    };
    const auto absent = with_tempo(std::nullopt);
    // No tempo and an infinite one must both sound exactly like 120. The render at 90 proves that
    // the tempo is heard at all, without which the equalities would mean nothing.
    EXPECT_EQ(first_difference(absent, with_tempo(120.0)), absent.frames());
    EXPECT_EQ(first_difference(absent, with_tempo(std::numeric_limits<double>::infinity())),
              absent.frames());
    EXPECT_LT(first_difference(absent, with_tempo(90.0)), absent.frames());
}

TEST_P(Formats, StateRoundTripIsByteIdenticalInAnyChunkSize) {
    auto first = open(GetParam());
    ASSERT_TRUE(first);
    auto changes = std::vector<ParamChange>{{param_id_of_text("stereo_width"), 0.75}};
    ASSERT_TRUE(first->apply_params(changes));
    const auto saved = first->save_state(0).value();
    // Each pass loads and saves with the same chunk size, so both directions are compared with the
    // one reference saved above.
    for (const std::size_t chunk : {0, 1, 3, 4096}) {
        auto second = open(GetParam());
        ASSERT_TRUE(second);
        EXPECT_EQ(testing::error_of(second->load_state(saved, chunk)), std::nullopt);
        EXPECT_EQ(second->save_state(chunk).value(), saved) << chunk;
    }
}

using Bytes = std::vector<std::uint8_t>;

Bytes saved_state(PluginInstance& plugin) {
    auto saved = plugin.save_state(0);
    EXPECT_TRUE(saved.has_value()) << saved.error();
    // A failed save is recorded and gives no bytes, so the caller's comparison still runs.
    return saved.has_value() ? saved.value() : Bytes();
}

// The ids of what the state holds: every parameter of the instrument (VST3 adds the hidden
// MIDI controller parameters, which are input and not state).
std::vector<std::uint32_t> state_param_ids() {
    std::vector<std::uint32_t> ids;
    for (const ParamDescription& p : open(PluginFormat::clap)->params()) {
        ids.push_back(p.id);
    }
    return ids;
}

// A random value for every parameter in its format's scale: steps for stepped ones; anywhere
// for the rest, often at or right beside an end, where skewed ranges fold many values onto one
// plain value.
std::vector<ParamChange> random_values(PluginInstance& plugin, std::mt19937& random) {
    const auto ids = state_param_ids();
    std::vector<ParamChange> changes;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double near_ends[] = {0.0, 1e-7, 0.00464, 0.5, 1.0 - 1e-7, 1.0};
    for (const ParamDescription& p : plugin.params()) {
        // Skips parameters that the state does not hold, which would not come back after a load.
        if (std::find(ids.begin(), ids.end(), p.id) == ids.end()) {
            continue;
        }
        // About one draw in three takes a value from the list, the others fall anywhere between 0
        // and 1.
        double v = random() % 3 == 0 ? near_ends[random() % std::size(near_ends)] : unit(random);
        if (p.stepped) {
            // Without a step count, the range is taken as whole-number steps. For a range of 0 to
            // 4, a draw of 0.6 becomes round(2.4) / 4 = 0.5, and the value pushed below is 2.
            const double steps = p.step_count > 0 ? p.step_count : p.max_value - p.min_value;
            v = std::round(v * steps) / steps;
        }
        changes.push_back({p.id, p.min_value + v * (p.max_value - p.min_value)});
    }
    // Fails if this format lacks one of the state's parameters.
    EXPECT_EQ(changes.size(), ids.size());
    return changes;
}

std::vector<double> values_of(PluginInstance& plugin, const std::vector<std::uint32_t>& ids) {
    std::vector<double> values;
    for (const std::uint32_t id : ids) {
        // A parameter without a value gives NaN instead of being left out, so the values stay
        // lined up with the ids.
        values.push_back(plugin.param_value(id).value_or(std::nan("")));
    }
    return values;
}

void expect_bit_identical(const std::vector<double>& before, const std::vector<double>& after,
                          const std::vector<std::uint32_t>& ids) {
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Comparing bits also tells 0.0 from -0.0, which == would not. EXPECT lets the loop go on,
        // so one run reports every parameter that changed.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(after[i]), std::bit_cast<std::uint64_t>(before[i]))
            << "parameter " << ids[i] << ": " << before[i] << " became " << after[i];
    }
}

// What a host reads after saving and loading is, bit for bit, what it read before.
TEST_P(Formats, StateRoundTripGivesBackEveryValueExactly) {
    const auto ids = state_param_ids();
    // The exact count is fixed here, so adding or removing a parameter means changing this number
    // too.
    ASSERT_EQ(ids.size(), 163u);
    // The seed is fixed so that a failure can be repeated. The generator lives across the rounds,
    // so each round goes on to new values.
    std::mt19937 random(13);
    for (int round = 0; round < 10; ++round) {
        auto first = open(GetParam());
        auto second = open(GetParam());
        ASSERT_TRUE(first && second);
        ASSERT_TRUE(first->apply_params(random_values(*first, random)));
        const Bytes saved = saved_state(*first);
        ASSERT_EQ(testing::error_of(second->load_state(saved, 0)), std::nullopt);
        expect_bit_identical(values_of(*first, ids), values_of(*second, ids), ids);
        EXPECT_EQ(saved_state(*second), saved) << "round " << round;
    }
}

// Runs every Formats case once for each format.
INSTANTIATE_TEST_SUITE_P(Both, Formats, ::testing::Values(PluginFormat::clap, PluginFormat::vst3),
                         format_name);

TEST(CrossFormat, RendersAgree) {
    const std::string notes = "0 on 60 0.9\n500 cc 1 100\n700 bend 3000 4\n900 pressure 80\n"
                              "1000 param stereo_width 0.5\n3000 off 60\n3000 on 64 0.5\n";
    const auto clap = render_fresh(PluginFormat::clap, notes, options({100, 256, 0, 37}, 9000));
    const auto vst3 = render_fresh(PluginFormat::vst3, notes, options({100, 256, 0, 37}, 9000));
    // Two silent renders would also agree, so one of them must be heard.
    EXPECT_GT(clap.stats.peak, 0.0);
    // Agreement is exact to the sample, with no tolerance for rounding between the two formats.
    EXPECT_EQ(first_difference(clap.output, vst3.output), clap.output.frames());
}

TEST(CrossFormat, StateSavedByOneFormatLoadsInTheOther) {
    for (const auto& [from, to] : {std::pair{PluginFormat::clap, PluginFormat::vst3},
                                   std::pair{PluginFormat::vst3, PluginFormat::clap}}) {
        auto source = open(from);
        auto target = open(to);
        ASSERT_TRUE(source && target);
        const std::uint32_t id = param_id_of_text("fx_reverb_mix");
        // The number is set in one format and read back in the other without set_texts'
        // conversion, so this needs a parameter with the same scale in both.
        ASSERT_TRUE(source->apply_params(std::vector<ParamChange>{{id, 0.625}}));
        const auto saved = source->save_state(0).value();
        EXPECT_EQ(testing::error_of(target->load_state(saved, 0)), std::nullopt);
        EXPECT_DOUBLE_EQ(*target->param_value(id), 0.625);
        EXPECT_EQ(target->save_state(0).value(), saved);
    }
}

// A state that passes through the other format comes back with every value exact.
TEST(CrossFormat, StateThroughTheOtherFormatKeepsEveryValueExact) {
    const auto ids = state_param_ids();
    std::mt19937 random(31);
    for (const auto& [from, via] : {std::pair{PluginFormat::clap, PluginFormat::vst3},
                                    std::pair{PluginFormat::vst3, PluginFormat::clap}}) {
        for (int round = 0; round < 5; ++round) {
            auto source = open(from);
            auto other = open(via);
            auto back = open(from);
            ASSERT_TRUE(source && other && back);
            ASSERT_TRUE(source->apply_params(random_values(*source, random)));
            const Bytes saved = saved_state(*source);
            ASSERT_EQ(testing::error_of(other->load_state(saved, 0)), std::nullopt);
            const Bytes resaved = saved_state(*other);
            EXPECT_EQ(resaved, saved);
            // The third instance loads what the other format wrote, not the first save, so its
            // values have really passed through both formats.
            ASSERT_EQ(testing::error_of(back->load_state(resaved, 0)), std::nullopt);
            expect_bit_identical(values_of(*source, ids), values_of(*back, ids), ids);
        }
    }
}

} // namespace
} // namespace vorlane::host
