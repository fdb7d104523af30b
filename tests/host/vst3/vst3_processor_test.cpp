// The audio side through the VST3 ABI: buses, setup, odd buffers and 0-sample calls.

#include "platform/plugin/utf16.hpp"
#include "tests/host/vst3/vst3_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorlane::e2e {
namespace {

using platform::plugin::utf8_from_utf16;

// Checks the fixed bus layout, then that other layouts, sample sizes and rates are refused.
// Indexes one past the last bus must fail as well.
TEST(Vst3Processor, BusesAndArrangements) {
    Vst3Driver d;
    vst3::IComponent* c = d.component();
    EXPECT_EQ(c->get_bus_count(vst3::media_audio, vst3::bus_input), 1);
    EXPECT_EQ(c->get_bus_count(vst3::media_audio, vst3::bus_output), 1);
    EXPECT_EQ(c->get_bus_count(vst3::media_event, vst3::bus_input), 1);
    EXPECT_EQ(c->get_bus_count(vst3::media_event, vst3::bus_output), 0);
    vst3::BusInfo bus{};
    ASSERT_EQ(c->get_bus_info(vst3::media_audio, vst3::bus_input, 0, bus), vst3::result_ok);
    EXPECT_EQ(utf8_from_utf16(bus.name, 128), "Excite");
    EXPECT_EQ(bus.bus_type, vst3::bus_aux);
    EXPECT_EQ(bus.channel_count, 2);
    ASSERT_EQ(c->get_bus_info(vst3::media_audio, vst3::bus_output, 0, bus), vst3::result_ok);
    EXPECT_EQ(bus.bus_type, vst3::bus_main);
    EXPECT_EQ(bus.channel_count, 2);
    ASSERT_EQ(c->get_bus_info(vst3::media_event, vst3::bus_input, 0, bus), vst3::result_ok);
    EXPECT_EQ(bus.channel_count, 16);
    EXPECT_NE(c->get_bus_info(vst3::media_audio, vst3::bus_output, 1, bus), vst3::result_ok);
    EXPECT_NE(c->activate_bus(vst3::media_audio, vst3::bus_input, 1, 1), vst3::result_ok);

    vst3::IAudioProcessor* p = d.processor();
    // Separate variables are used because the call takes pointers to arrays, here of one element
    // each.
    vst3::SpeakerArrangement stereo = vst3::arrangement_stereo;
    vst3::SpeakerArrangement stereo_out = vst3::arrangement_stereo;
    vst3::SpeakerArrangement mono = vst3::arrangement_mono;
    EXPECT_EQ(p->set_bus_arrangements(&stereo, 1, &stereo_out, 1), vst3::result_true);
    EXPECT_NE(p->set_bus_arrangements(&stereo, 1, &mono, 1), vst3::result_true);
    EXPECT_NE(p->set_bus_arrangements(nullptr, 0, &stereo_out, 2), vst3::result_true);
    vst3::SpeakerArrangement arr = 0;
    EXPECT_EQ(p->get_bus_arrangement(vst3::bus_output, 0, arr), vst3::result_ok);
    // Asked after the refused mono output, so it also shows that a refusal leaves the arrangement
    // at stereo.
    EXPECT_EQ(arr, vst3::arrangement_stereo);
    EXPECT_NE(p->get_bus_arrangement(vst3::bus_input, 1, arr), vst3::result_ok);

    EXPECT_EQ(p->can_process_sample_size(vst3::sample_32), vst3::result_true);
    EXPECT_NE(p->can_process_sample_size(vst3::sample_64), vst3::result_true);
    EXPECT_EQ(p->get_latency_samples(), 0u);
    // Each of these two setups is wrong in one field only, the first in its sample size and the
    // second in its rate of 0.
    vst3::ProcessSetup wide{vst3::process_mode_realtime, vst3::sample_64, 512, 48000};
    EXPECT_NE(p->setup_processing(wide), vst3::result_ok);
    vst3::ProcessSetup no_rate{vst3::process_mode_realtime, vst3::sample_32, 512, 0};
    EXPECT_NE(p->setup_processing(no_rate), vst3::result_ok);
}

// Whatever the host does with the "Excite" bus, the output is written and finite, and a bus it
// switched off or left without channels reads as no input at all.
TEST(Vst3Processor, AuxBusOffEmptyOrNull) {
    // Every run uses a fresh driver with the same settings and note, so two runs can be compared
    // sample for sample. The result is the left channel of 8 blocks, 2048 samples.
    const auto render = [](AuxInput aux) {
        Vst3Driver d;
        // Turned fully up so that the bus can be heard at all; otherwise each variant would match
        // the reference whatever the plug-in did with its input.
        d.set("sidechain_input", 1.0);
        EXPECT_TRUE(d.activate());
        d.note_on(0, 48, 1.0f);
        Stereo all;
        for (int block = 0; block < 8; ++block) {
            const Stereo out = d.process(256, aux);
            all.left.insert(all.left.end(), out.left.begin(), out.left.end());
        }
        return all.left;
    };
    const auto reference = render(AuxInput::absent);
    ASSERT_GT(peak(reference), 0.0);
    // A peak of 7 would mean that some sample still holds the driver's filler.
    EXPECT_LT(peak(reference), 7.0);
    // A real signal has to change the output, or the equalities below would prove nothing.
    EXPECT_NE(render(AuxInput::signal), reference);
    for (const AuxInput aux : {AuxInput::deactivated, AuxInput::no_channels, AuxInput::null_buffers,
                               AuxInput::null_channels})
        EXPECT_EQ(render(aux), reference) << static_cast<int>(aux);
}

TEST(Vst3Processor, RatesOutsideTheRangeAreRefusedAndTheExtremesPlay) {
    // 999 and 1536001 lie just outside the accepted range of 1000 to 1536000. As a float 1e-50
    // becomes 0 and 1e39 becomes infinite, so the range has to hold for the double itself.
    for (const double rate : {1e-50, 0.5, 999.0, 1536001.0, 1e9, 1e39}) {
        Vst3Driver d;
        vst3::ProcessSetup setup{vst3::process_mode_realtime, vst3::sample_32, 1024, rate};
        EXPECT_EQ(d.processor()->setup_processing(setup), vst3::result_false) << rate << " Hz";
    }
    for (const double rate : {1000.0, 1536000.0}) {
        Vst3Driver d;
        d.set("scan_rate", 1.0); // the most chain steps per sample
        ASSERT_TRUE(d.activate(rate, 1024)) << rate << " Hz";
        d.note_on(0, 96, 1.0f);
        std::vector<float> out = d.process(1024).left;
        const std::vector<float> more = d.process(1024).left;
        out.insert(out.end(), more.begin(), more.end());
        // Checked one by one because peak() passes over NaN and could look normal with one in the
        // block.
        for (const float v : out) {
            ASSERT_TRUE(std::isfinite(v)) << rate << " Hz";
        }
        EXPECT_GT(peak(out), 0.0) << rate << " Hz";
    }
}

// Far more points and notes in one block than any fixed room holds: every one is applied.
constexpr std::int32_t kFlood = 100000;
constexpr std::int32_t kFloodBlock = 1024;

// Spreads the flood evenly over the block in rising order: 0 maps to 0, 50000 to 512 and 99999 to
// 1023, so about 98 points share each sample. The product is taken in 64 bits and cannot overflow
// for any i.
std::int32_t flood_offset(std::int32_t i) {
    return static_cast<std::int32_t>(std::int64_t{i} * kFloodBlock / kFlood);
}

TEST(Vst3Processor, ANoteOffAfterAFloodOfBendsEndsTheNote) {
    // Runs the same flood with or without the final note-off, so the held run shows how loud the
    // note would be if the note-off were lost.
    const auto after_flood = [](bool with_note_off) {
        Vst3Driver d;
        EXPECT_TRUE(d.activate(48000, kFloodBlock));
        d.note_on(0, 60, 1.0f);
        // Lets the note start in a block of its own, so the flood meets a note that is already
        // sounding.
        d.process(256);
        // One queue holds all 100000 bends and one event slot the note-off.
        d.make_room(1, kFlood, 1);
        for (std::int32_t i = 0; i < kFlood; ++i) {
            // The values climb from 0 to 1 in 128 steps and start over; the last, for i = 99999,
            // is 31/127.
            d.change(param_id("midi_pitch_bend"), flood_offset(i), (i % 128) / 127.0);
        }
        if (with_note_off) {
            d.note_off(kFloodBlock - 1, 60); // at the flood's last sample, after its bends
        }
        // The flooded block's own output is dropped; only the 24 blocks after it, 24576 samples,
        // are kept.
        d.process(kFloodBlock);
        std::vector<float> out;
        for (int b = 0; b < 24; ++b) {
            const std::vector<float> part = d.process(kFloodBlock).left;
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };
    const std::vector<float> held = after_flood(false);
    const std::vector<float> released = after_flood(true);
    // From sample 20000 on, about 0.42 s at 48000 Hz, the released note has had time to fade while
    // the held one must still sound.
    ASSERT_GT(peak(held, 20000), 0.0);
    EXPECT_LT(peak(released, 20000), 0.5 * peak(held, 20000)) << "the note hangs";
}

TEST(Vst3Processor, TheLastOfAFloodOfAutomationIsTheValueKeptAndSaved) {
    Vst3Driver d;
    ASSERT_TRUE(d.activate(48000, kFloodBlock));
    const vst3::ParamId width = param_id("stereo_width");
    // The extra point is for the final 0.25.
    d.make_room(1, kFlood + 1, 0);
    for (std::int32_t i = 0; i < kFlood; ++i) {
        d.change(width, flood_offset(i), (i % 1000) / 1000.0);
    }
    // Lands on sample 1023, where the flood's last points also lie, the very last being 0.999. The
    // order within one sample therefore decides which value stays.
    d.change(width, kFloodBlock - 1, 0.25);
    d.process(kFloodBlock);
    // 0.25 is exact in binary, so the kept value can be compared without a tolerance.
    EXPECT_EQ(d.controller()->get_param_normalized(width), 0.25);
    const std::vector<std::uint8_t> saved = d.save();
    // The state is searched as text. The comma in the pattern ends the number, so a value such as
    // 0.251 would not match.
    EXPECT_NE(std::string(saved.begin(), saved.end()).find("\"stereo_width\": 0.25,"),
              std::string::npos);
}

TEST(Vst3Processor, SilenceBeforeActivation) {
    Vst3Driver d;
    d.note_on(0, 60);
    // The driver fills its buffers with 7.0, so a peak of 0 means that the inactive plug-in wrote
    // silence instead of returning early.
    EXPECT_EQ(peak(d.process(128).left), 0.0);
}

TEST(Vst3Processor, SilentChannelsAreFlaggedAndSoundingOnesAreNot) {
    Vst3Driver d;
    ASSERT_TRUE(d.activate());
    // The driver hands over all 64 bits set, so exactly 0b11 requires the bits beyond the two
    // channels to be cleared.
    EXPECT_EQ(d.process(256).silent, 0b11u) << "idle";
    d.note_on(0, 60);
    const Stereo sounding = d.process(256);
    ASSERT_GT(peak(sounding.left), 0.0);
    EXPECT_EQ(sounding.silent, 0u);
}

// A 0-sample call applies its parameter changes at once and carries its notes to the next call.
TEST(Vst3Processor, ZeroSampleCallCarriesNotesAndAppliesChanges) {
    Vst3Driver d;
    ASSERT_TRUE(d.activate());
    const vst3::ParamId width = param_id("stereo_width");
    d.note_on(0, 60, 1.0f);
    d.change(width, 0, 0.75);
    // The buffers are empty here, so their pointers may be null. The driver clears its queues
    // afterwards, so the note can reach the next block only if the plug-in kept it.
    d.process(0);
    EXPECT_FLOAT_EQ(static_cast<float>(d.controller()->get_param_normalized(width)), 0.75f);
    // The carried note plays as if it had come with this call at sample 0.
    Vst3Driver direct;
    ASSERT_TRUE(direct.activate());
    direct.set("stereo_width", 0.75);
    direct.note_on(0, 60, 1.0f);
    const Stereo out = d.process(256);
    EXPECT_GT(peak(out.left), 0.0);
    // Equality over the whole block shows that the carried note neither moved nor lost velocity,
    // and that the width was already in force.
    EXPECT_EQ(out.left, direct.process(256).left);
}

TEST(Vst3Processor, NotesOnAnyChannelAndVelocityZeroEnds) {
    Vst3Driver held;
    Vst3Driver ended;
    ASSERT_TRUE(held.activate() && ended.activate());
    held.note_on(0, 60, 1.0f, 9);
    ended.note_on(0, 60, 1.0f, 9);
    // The note began on channel 9 and the velocity 0 event comes on channel 3, so it ends the note
    // only if channels are ignored.
    ended.note_on(100, 60, 0.0f, 3);
    const auto a = held.process(256);
    const auto b = ended.process(256);
    // Both runs must agree up to sample 99, as the ending event takes effect no earlier than its
    // offset of 100.
    EXPECT_EQ(std::vector<float>(a.left.begin(), a.left.begin() + 100),
              std::vector<float>(b.left.begin(), b.left.begin() + 100));
    Stereo later_a;
    Stereo later_b;
    // Only the last of the 40 blocks is compared, 10240 samples on, which gives the ended note
    // time to fade.
    for (int block = 0; block < 40; ++block) {
        later_a = held.process(256);
        later_b = ended.process(256);
    }
    EXPECT_LT(peak(later_b.left), 0.5 * peak(later_a.left));
}

} // namespace
} // namespace vorlane::e2e
