// Notes, MIDI, automation, flushes and tempo as a CLAP host sends them, checked by ear: what
// the instrument plays in answer.

#include "tests/host/clap_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vorlane::e2e {
namespace {

// The rate and block size the helpers below use, and the tests that compute sample positions from
// them.
constexpr double kRate = 48000;
constexpr std::uint32_t kBlock = 256;

// A fresh instance, activated, run for `frames` with `events`, after `setup` on it.
template <typename Setup>
Stereo play(std::uint32_t frames, const std::vector<AnyEvent>& events, Setup setup,
            std::optional<double> tempo = std::nullopt) {
    // Each call gets its own instance, so nothing carries over between runs and two runs can be
    // compared sample for sample. Setup comes before activation, so its values are in place when
    // the first block starts.
    ClapDriver d;
    setup(d);
    EXPECT_TRUE(d.activate(kRate));
    return d.render(frames, kBlock, events, tempo);
}

// The same run on default settings.
Stereo play(std::uint32_t frames, const std::vector<AnyEvent>& events,
            std::optional<double> tempo = std::nullopt) {
    return play(
        frames, events, [](ClapDriver&) {}, tempo);
}

// An event type has its meaning only within its space. Moving a valid event to space 7 leaves the
// rest as it was, so only the space can be the reason to ignore it.
AnyEvent foreign_space(AnyEvent e) {
    e.header.space_id = 7;
    return e;
}

TEST(Events, NoteOnAtItsOffsetAsNoteEventOrMidiOnAnyChannel) {
    constexpr std::uint32_t t = 100;
    // The reference: the same note at offset 0. Every other form must give this output moved by t
    // samples.
    const Stereo at_zero = play(512, {note_on(0, 60, 1.0)});
    ASSERT_GT(peak(at_zero.left), 0.0);
    // Velocity 127 in MIDI has to equal 1.0 in a note event, or the samples would not match.
    const std::vector<std::pair<const char*, AnyEvent>> forms{
        {"note event", note_on(t, 60, 1.0)},
        {"note event, channel 5", note_on(t, 60, 1.0, 5)},
        {"MIDI note on", midi(t, 0x90, 60, 127)},
        {"MIDI note on, channel 10", midi(t, 0x99, 60, 127)},
    };
    for (const auto& [name, event] : forms) {
        const Stereo out = play(512, {event});
        // Two peaks that cannot be negative add up to zero only if both channels are silent.
        EXPECT_EQ(peak(out.left, 0, t) + peak(out.right, 0, t), 0.0) << name << ": sound before t";
        // Sample 100 is compared with sample 0 of the reference, 101 with 1 and so on, up to the
        // end of the run.
        for (std::uint32_t k = 0; t + k < 512; ++k) {
            ASSERT_EQ(out.left[t + k], at_zero.left[k]) << name << ", " << k << " after t";
            ASSERT_EQ(out.right[t + k], at_zero.right[k]) << name << ", " << k << " after t";
        }
    }
}

TEST(Events, ReleasesAndChokesInEveryForm) {
    const AnyEvent on = note_on(0, 62, 0.9);
    // 4 * 256 + 17 = 1041, so the release falls inside the fifth block and not on an edge.
    const std::uint32_t t = 4 * kBlock + 17;
    const Stereo held = play(24000, {on});
    const std::vector<std::pair<const char*, AnyEvent>> releases{
        {"note off", note_off(t, 62)},
        {"note off, every key", note_off(t, -1)},
        {"note off, channel 3", note_off(t, 62, 3)},
        {"MIDI note off", midi(t, 0x80, 62, 40)},
        {"MIDI note on at velocity 0", midi(t, 0x90, 62, 0)},
        {"MIDI note off, channel 16", midi(t, 0x8F, 62, 0)},
    };
    // The first form serves as the reference for the others.
    const Stereo released = play(24000, {on, releases[0].second});
    // Up to the release the two runs must be identical, so a release applied at the block's start
    // would be caught.
    EXPECT_EQ(std::vector<float>(released.left.begin(), released.left.begin() + t),
              std::vector<float>(held.left.begin(), held.left.begin() + t));
    // Compares the last 4000 samples, long after the release; the held note has to be at least
    // twice as loud there.
    EXPECT_LT(peak(released.left, 20000), 0.5 * peak(held.left, 20000)) << "no release";
    for (const auto& [name, event] : releases) {
        EXPECT_EQ(play(24000, {on, event}).left, released.left) << name;
    }

    // 3 ms is 144 samples at 48000 Hz, so the check below, which starts 1024 samples after the
    // choke, lies well past the fade.
    const Stereo choked = play(24000, {on, choke(t, 62)});
    EXPECT_EQ(play(24000, {on, choke(t, -1)}).left, choked.left) << "choke of every key";
    // What remains after the 3 ms fade is the DC blocker's tail.
    EXPECT_LT(peak(choked.left, t + 1024), 0.05 * peak(choked.left, 0, t)) << "still sounding";
    // A choke must not be handled as an ordinary release.
    EXPECT_NE(choked.left, released.left);
}

// The pair shares one sample, so only its place in the list tells which comes first; render keeps
// that order when it sorts.
TEST(Events, NoteOnAndOffAtOneTimingKeepTheirOrder) {
    const Stereo held = play(24000, {note_on(300, 64)});
    const Stereo on_off = play(24000, {note_on(300, 64), note_off(300, 64)});
    const Stereo off_on = play(24000, {note_off(300, 64), note_on(300, 64)});
    // A note-off before its note-on has nothing to end, so the note must sound as if it were
    // alone.
    EXPECT_EQ(off_on.left, held.left);
    EXPECT_LT(peak(on_off.left), 0.5 * peak(held.left))
        << "the note-off was not applied after its note-on";
}

TEST(Events, NinthNoteTakesAVoiceAndThePedalHoldsReleasedNotes) {
    std::vector<AnyEvent> eight;
    // Eight keys three semitones apart, from 48 to 69, all starting at sample 0.
    for (std::int16_t k = 0; k < 8; ++k) {
        eight.push_back(note_on(0, static_cast<std::int16_t>(48 + 3 * k)));
    }
    std::vector<AnyEvent> nine = eight;
    nine.push_back(note_on(2000, 90));
    const Stereo a = play(9600, eight);
    const Stereo b = play(9600, nine);
    // The ninth note arrives at sample 2000, so until then the two runs must agree exactly.
    EXPECT_EQ(std::vector<float>(a.left.begin(), a.left.begin() + 2000),
              std::vector<float>(b.left.begin(), b.left.begin() + 2000));
    EXPECT_NE(a.left, b.left) << "the ninth note was not heard";

    const AnyEvent on = note_on(0, 60);
    const AnyEvent off = note_off(1000, 60);
    const Stereo loose = play(48000, {on, off});
    // 0xB4 is a controller on channel 5 while the note is on another channel, so the pedal has to
    // act across channels.
    const Stereo pedal = play(48000, {midi(0, 0xB4, 64, 127), on, off});
    // Lifted on channel 1 although it was pressed on channel 5, and 1000 samples after the
    // note-off, so the lift is what must start the release.
    const Stereo lifted = play(48000, {midi(0, 0xB4, 64, 127), on, off, midi(2000, 0xB0, 64, 0)});
    EXPECT_GT(peak(pedal.left, 40000), 2 * peak(loose.left, 40000)) << "pedal let go of the note";
    EXPECT_LT(peak(lifted.left, 40000), 0.5 * peak(pedal.left, 40000))
        << "lifting released nothing";
}

TEST(Events, ControllersPressureAndBendOnAnyChannelOthersIgnored) {
    // Breath reaches the sound only through a route: slot 6 sends it to the filter cutoff.
    const auto routed = [](ClapDriver& d) {
        d.set("mod_src_6", 10);
        d.set("mod_dst_6", 4);
        d.set("mod_amt_6", 1.0);
        // Leaves the cutoff room to rise when the route acts on it.
        d.set("filter_cutoff", 0.3);
    };
    const std::vector<AnyEvent> note{note_on(0, 57, 0.8)};
    // Plays the same note with extra events added, so any difference from the baseline is due to
    // them.
    auto with = [&](std::vector<AnyEvent> extra) {
        std::vector<AnyEvent> events = note;
        events.insert(events.end(), extra.begin(), extra.end());
        return play(9600, events, routed).left;
    };
    const std::vector<float> baseline = with({});

    struct Case {
        const char* name;
        AnyEvent channel_1;
        AnyEvent channel_12;
    };
    // Channels count from 0 in the low four bits, so 0xB0 is channel 1 and 0xBB channel 12. Time
    // 512 is the start of the third block, with the note already sounding. The bend bytes 0x7F,
    // 0x7F make 16383, the top of its range.
    const std::vector<Case> heard{
        {"mod wheel", midi(512, 0xB0, 1, 127), midi(512, 0xBB, 1, 127)},
        {"breath", midi(512, 0xB0, 2, 127), midi(512, 0xBB, 2, 127)},
        {"expression", midi(512, 0xB0, 11, 0), midi(512, 0xBB, 11, 0)},
        {"pressure", midi(512, 0xD0, 127, 0), midi(512, 0xDB, 127, 0)},
        {"bend", midi(512, 0xE0, 0x7F, 0x7F), midi(512, 0xEB, 0x7F, 0x7F)},
    };
    for (const Case& c : heard) {
        const std::vector<float> one = with({c.channel_1});
        EXPECT_NE(one, baseline) << c.name << " changed nothing";
        EXPECT_EQ(with({c.channel_12}), one) << c.name << " depends on the channel";
    }

    // Made by changing the type and size of a finished event; its other bytes are still those of a
    // note on.
    AnyEvent expression = note_on(512, 57);
    expression.header.type = clap::event_note_expression;
    expression.header.size = sizeof(clap::EventNoteExpression);
    AnyEvent sysex = midi(512, 0xF0, 0, 0);
    sysex.header.type = clap::event_midi_sysex;
    sysex.header.size = sizeof(clap::EventMidiSysex);
    AnyEvent midi2 = midi(512, 0, 0, 0);
    midi2.header.type = clap::event_midi2;
    midi2.header.size = sizeof(clap::EventMidi2);
    midi2.midi2.data[0] = 0x40903C00u; // a MIDI 2 note on
    AnyEvent truncated = note_on(512, 70);
    // Eight bytes are less than even the CLAP event header, which takes 16.
    truncated.header.size = 8;
    // Most of these would be plainly heard if applied: gain 0.0 mutes the sound and key 70 adds a
    // note, so an exact match with the baseline shows they were dropped.
    const std::vector<std::pair<const char*, AnyEvent>> ignored{
        {"note expression", expression},
        {"sysex", sysex},
        {"MIDI 2", midi2},
        {"controller 7", midi(512, 0xB0, 7, 0)},
        {"note on in another space", foreign_space(note_on(512, 70))},
        {"MIDI in another space", foreign_space(midi(512, 0xB0, 11, 0))},
        {"parameter in another space", foreign_space(param(512, id_of("gain"), 0.0))},
        {"note event shorter than its type", truncated},
        {"note on without a key", note_on(512, -1)},
        {"unknown parameter", param(512, 12345, 0.0)},
    };
    for (const auto& [name, event] : ignored) {
        EXPECT_EQ(with({event}), baseline) << name << " was not ignored";
    }
}

TEST(Events, SyncedDelayFollowsTheTransportTempoElse120) {
    const auto synced_delay = [](ClapDriver& d) {
        d.set("fx_delay_on", 1);
        d.set("fx_delay_mix", 0.5);
        d.set("fx_delay_sync", 8); // 1/8
    };
    // The note ends after 2400 samples, so what follows is largely the delay's doing.
    const std::vector<AnyEvent> notes{note_on(0, 60), note_off(2400, 60)};
    const auto at = [&](std::optional<double> tempo) {
        return play(48000, notes, synced_delay, tempo).left;
    };
    const std::vector<float> none = at(std::nullopt);
    // An eighth note lasts 0.25 s at 120 beats a minute, 12000 samples at this rate; at 90 it
    // lasts 16000, which moves the echoes.
    EXPECT_EQ(at(120.0), none);
    EXPECT_EQ(at(std::numeric_limits<double>::quiet_NaN()), none) << "a NaN tempo is no tempo";
    EXPECT_EQ(at(std::numeric_limits<double>::infinity()), none);
    EXPECT_NE(at(90.0), none) << "the transport tempo was not used";
}

TEST(Events, AutomationLandsOnItsSampleAndFlushesWriteValues) {
    const clap::Id gain = id_of("gain");
    // Each run first plays 512 frames of the same note, then hands the driver to the part that
    // differs.
    const auto run = [&](auto blocks) {
        ClapDriver d;
        EXPECT_TRUE(d.activate(kRate));
        d.process(512, {note_on(0, 60)});
        return blocks(d);
    };
    const Stereo in_block =
        run([&](ClapDriver& d) { return d.process(512, {param(200, gain, 0.3)}); });
    // 200 + 312 frames cover the same 512 as the single block, with the change flushed exactly
    // where the event sits in the other run.
    const Stereo split = run([&](ClapDriver& d) {
        Stereo a = d.process(200);
        d.flush({param(0, gain, 0.3)});
        const Stereo b = d.process(312);
        a.left.insert(a.left.end(), b.left.begin(), b.left.end());
        return a;
    });
    const Stereo untouched = run([&](ClapDriver& d) { return d.process(512); });
    EXPECT_EQ(in_block.left, split.left)
        << "a change inside a block is not the same as at its edge";
    // The change must not reach back to the samples before its offset.
    EXPECT_EQ(std::vector<float>(in_block.left.begin(), in_block.left.begin() + 200),
              std::vector<float>(untouched.left.begin(), untouched.left.begin() + 200));
    EXPECT_NE(in_block.left, untouched.left);

    ClapDriver inactive;
    inactive.flush({param(0, gain, 0.25), param(0, id_of("strike_shape"), 1.6)});
    // 0.25 is exact in binary, so it compares equal even after passing through a float.
    EXPECT_EQ(inactive.instance().param_value(gain), std::optional<double>(0.25f));
    // A stepped parameter rounds to the nearest whole value, so 1.6 becomes 2.
    EXPECT_EQ(inactive.instance().param_value(id_of("strike_shape")), 2.0) << "steps are whole";
    // A value that is not a number is dropped, and the earlier one stays.
    inactive.flush({param(0, gain, std::numeric_limits<double>::quiet_NaN())});
    EXPECT_EQ(inactive.instance().param_value(gain), std::optional<double>(0.25f));
    // Activation must keep what was flushed while inactive.
    ASSERT_TRUE(inactive.activate(kRate));
    EXPECT_EQ(inactive.instance().param_value(gain), std::optional<double>(0.25f));
}

TEST(Events, PresetSelectorChangeSilencesAtTheNextBlock) {
    const clap::Id preset = id_of("preset");
    // Flushes the given preset values one after the other between two blocks, and returns the
    // second block.
    const auto run = [&](std::vector<double> flushed) {
        ClapDriver d;
        // Selected before activation, so the instance already stands at preset 3 when the note
        // begins.
        d.flush({param(0, preset, 3)});
        EXPECT_TRUE(d.activate(kRate));
        d.process(1024, {note_on(0, 60)});
        for (const double v : flushed) {
            d.flush({param(0, preset, v)});
        }
        return d.process(1024);
    };
    const Stereo kept = run({});
    EXPECT_GT(peak(kept.left), 0.0) << "the first block at preset 3 reset the sound";
    // Only the value standing when the block starts counts, so 5 followed by 3 is no change at
    // all.
    EXPECT_EQ(run({5, 3}).left, kept.left) << "back at 3 before the block";
    EXPECT_LT(peak(run({5}).left), 1e-6) << "a new preset selection did not reset the sound";
}

// Far more events in one block than any fixed room holds: every one is applied, in order.
constexpr std::size_t kFlood = 100000;
// Serves both as the block length and as the longest block activated for.
constexpr std::uint32_t kFloodBlock = 1024;

// Spreads the flood evenly and in rising order over the block, about 98 events to a sample: index
// 0 gives 0 and index 99999 gives 1023. The product comes first, because 1024 / 100000 alone would
// be 0 in whole numbers.
std::uint32_t flood_time(std::size_t i) {
    return static_cast<std::uint32_t>(i * kFloodBlock / kFlood);
}

TEST(Events, ANoteOffAfterAFloodOfBendsEndsTheNote) {
    std::vector<AnyEvent> bends;
    for (std::size_t i = 0; i < kFlood; ++i) {
        // Only the low seven bits of the bend vary, so the pitch stays close to its centre.
        bends.push_back(midi(flood_time(i), 0xE0, static_cast<std::uint8_t>(i % 128), 64));
    }
    const auto after_flood = [&](bool with_note_off) {
        ClapDriver d;
        EXPECT_TRUE(d.activate(kRate, kFloodBlock));
        d.process(kBlock, {note_on(0, 60, 1.0)});
        std::vector<AnyEvent> block = bends;
        if (with_note_off) {
            // The last bends share this sample. The block is sent unsorted, so the note-off must
            // be added after them to be the last event.
            block.push_back(note_off(kFloodBlock - 1, 60)); // at the flood's last sample
        }
        d.process(kFloodBlock, block);
        return d.render(24000, kFloodBlock).left;
    };
    const std::vector<float> held = after_flood(false);
    const std::vector<float> released = after_flood(true);
    // The held note must still sound this late, or the comparison below would have nothing to
    // compare with.
    ASSERT_GT(peak(held, 20000), 0.0);
    EXPECT_LT(peak(released, 20000), 0.5 * peak(held, 20000)) << "the note hangs";
}

TEST(Events, TheLastOfAFloodOfAutomationIsTheValueKeptAndSaved) {
    ClapDriver d;
    ASSERT_TRUE(d.activate(kRate, kFloodBlock));
    const clap::Id width = id_of("stereo_width");
    std::vector<AnyEvent> automation;
    for (std::size_t i = 0; i < kFlood; ++i) {
        automation.push_back(param(flood_time(i), width, static_cast<double>(i % 1000) / 1000.0));
    }
    // The flood's own last value is 0.999, so reading 0.25 back shows that this final event was
    // applied after it.
    automation.push_back(param(kFloodBlock - 1, width, 0.25));
    d.process(kFloodBlock, automation);
    EXPECT_EQ(d.instance().param_value(width), 0.25);
    const auto saved = d.instance().save_state(0);
    ASSERT_TRUE(saved.has_value());
    const auto& bytes = saved.value();
    // The saved state is searched as text, so the value must be there in this spelling and not
    // only in the running instance.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("\"stereo_width\": 0.25,"),
              std::string::npos);
}

} // namespace
} // namespace vorlane::e2e
