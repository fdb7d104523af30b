/*
 * Follows note handling in two stages. First, host events go through interpret_note_event, which
 * updates the MIDI state and returns an action that yields note commands one at a time; these
 * tests need no plugin. Then the fixture drives a whole plugin through start, release, choke and
 * reset, and looks at the voices, the lit keys and the pedal bits. The pedal links the stages:
 * while it is down, releases collect as bits in the MIDI state, and lifting it turns them into
 * commands.
 */
#include "src/lib/note_handling.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vorlane {
namespace {

using platform::plugin::HostEventKind;
using platform::plugin::HostNoteEvent;
using testing::choke;
using testing::control;
using testing::event_of;
using testing::note_off;
using testing::note_on;

// Takes the action by value and steps that copy to its end. The MIDI state has already changed by
// then, which is why some tests call interpret_note_event without draining the result.
std::vector<NoteCommand> drain(EngineAction action) {
    std::vector<NoteCommand> out;
    while (const auto c = next_engine_action(action)) {
        out.push_back(*c);
    }
    EXPECT_FALSE(next_engine_action(action)) << "an exhausted action stays exhausted";
    return out;
}

std::vector<int> keys_of(const std::vector<NoteCommand>& commands) {
    std::vector<int> keys;
    for (const NoteCommand& c : commands) {
        keys.push_back(c.key);
    }
    return keys;
}

bool sustained(const MidiState& m, int key) {
    // One bit per key in two 64-bit words: key 62 is bit 62 of word 0, key 64 is bit 0 of word 1.
    // The key must be 0 to 127.
    return ((m.sustained_keys[key / 64] >> (key % 64)) & 1u) != 0;
}

TEST(InterpretNoteEvent, NotesAndReleasesByPedalState) {
    MidiState m;
    EXPECT_EQ(drain(interpret_note_event(m, note_on(0, 60, 0.5f))),
              (std::vector<NoteCommand>{{NoteCommand::Kind::Start, 60, 0.5f}}));
    EXPECT_TRUE(drain(interpret_note_event(m, note_on(0, -1, 0.5f))).empty()) << "no key, no start";
    EXPECT_TRUE(drain(interpret_note_event(m, note_on(0, 200, 0.5f))).empty());

    // A comparison v > 0 is false for all three, NaN included, so a note-on like this counts as a
    // release. The command carries a plain 0, since a NaN copied into it would never compare
    // equal.
    for (const float zero : {0.0f, -0.1f, std::nanf("")}) {
        EXPECT_EQ(drain(interpret_note_event(m, note_on(0, 61, zero))),
                  (std::vector<NoteCommand>{{NoteCommand::Kind::Release, 61, 0.0f}}));
    }

    // Key -1 on a release means all 128 keys, in ascending order, although the same key on a
    // note-on starts nothing.
    const auto all = drain(interpret_note_event(m, note_off(0, -1)));
    ASSERT_EQ(all.size(), 128u);
    EXPECT_EQ(all.front().key, 0);
    EXPECT_EQ(all.back().key, 127);
    EXPECT_EQ(all.back().kind, NoteCommand::Kind::Release);

    // Controller 64 is the sustain pedal. From here a release yields no command and sets the key's
    // bit instead, even for keys that were never struck.
    interpret_note_event(m, control(0, 64, 1.0f));
    EXPECT_TRUE(drain(interpret_note_event(m, note_on(0, 62, 0.0f))).empty());
    EXPECT_TRUE(sustained(m, 62));
    EXPECT_TRUE(drain(interpret_note_event(m, note_off(0, -1))).empty());
    EXPECT_EQ(m.sustained_keys[0], ~0ull);
    EXPECT_EQ(m.sustained_keys[1], ~0ull);
}

TEST(InterpretNoteEvent, PedalCollectsAndReleasesInAscendingOrder) {
    MidiState m;
    interpret_note_event(m, control(0, 64, 0.5f)); // exactly 0.5 presses
    EXPECT_TRUE(m.sustain);
    // Released out of order and across both words, so the ascending result must come from the scan
    // of the bits and not from the order of arrival.
    for (int key : {127, 3, 64, 60}) {
        drain(interpret_note_event(m, note_off(0, key)));
    }
    interpret_note_event(m, note_on(0, 60, 0.7f)); // struck again: no longer pedal-held
    interpret_note_event(m, control(0, 64, 1.0f)); // held: nothing
    // Just under the 0.5 threshold, so the pedal lifts. Key 60 is missing from the result because
    // striking it again cleared its bit.
    const auto released = drain(interpret_note_event(m, control(0, 64, 0.49f)));
    EXPECT_EQ(keys_of(released), (std::vector<int>{3, 64, 127}));
    EXPECT_FALSE(m.sustain);
    EXPECT_EQ(m.sustained_keys[0] | m.sustained_keys[1], 0u);
    EXPECT_TRUE(drain(interpret_note_event(m, control(0, 64, 0.0f))).empty()) << "up while up";
}

TEST(InterpretNoteEvent, ChokeRemovesPedalKeys) {
    MidiState m;
    interpret_note_event(m, control(0, 64, 1.0f));
    drain(interpret_note_event(m, note_off(0, 40)));
    // A choke acts at once even with the pedal down, and it clears the bit so that lifting the
    // pedal later does not release the key again.
    EXPECT_EQ(drain(interpret_note_event(m, choke(0, 40))),
              (std::vector<NoteCommand>{{NoteCommand::Kind::Choke, 40, 0.0f}}));
    EXPECT_FALSE(sustained(m, 40));
    EXPECT_EQ(drain(interpret_note_event(m, choke(0, -1))).size(), 128u);
}

TEST(InterpretNoteEvent, ControllersClampAndOthersChangeNothing) {
    struct Case {
        HostNoteEvent event;
        float MidiState::*field;
        float expected;
    };
    // Bend arrives as 0 to 1 and is stored as 2 * v - 1, so 0.5 is the centre and 3 is held at 1.
    // The others keep their 0 to 1 range, with NaN pressure stored as 0.
    const std::vector<Case> cases{
        {event_of(HostEventKind::PitchBend, 0, 0.0f), &MidiState::bend, -1.0f},
        {event_of(HostEventKind::PitchBend, 0, 0.5f), &MidiState::bend, 0.0f},
        {event_of(HostEventKind::PitchBend, 0, 1.0f), &MidiState::bend, 1.0f},
        {event_of(HostEventKind::PitchBend, 0, 3.0f), &MidiState::bend, 1.0f},
        {event_of(HostEventKind::ChannelPressure, 0, 0.25f), &MidiState::pressure, 0.25f},
        {event_of(HostEventKind::ChannelPressure, 0, -2.0f), &MidiState::pressure, 0.0f},
        {event_of(HostEventKind::ChannelPressure, 0, std::nanf("")), &MidiState::pressure, 0.0f},
        {control(0, 1, 0.3f), &MidiState::wheel, 0.3f},
        {control(0, 2, 1.5f), &MidiState::breath, 1.0f},
        {control(0, 11, 0.4f), &MidiState::expression, 0.4f},
    };
    for (const Case& c : cases) {
        MidiState m;
        EXPECT_TRUE(drain(interpret_note_event(m, c.event)).empty());
        EXPECT_EQ(m.*c.field, c.expected) << static_cast<int>(c.event.kind) << " " << c.event.value;
    }
    MidiState m;
    const MidiState before = m;
    // Includes 63 and 65, the neighbours of the pedal's number.
    for (std::uint8_t cc : {0, 7, 10, 63, 65, 127}) {
        interpret_note_event(m, control(0, cc, 0.9f));
    }
    EXPECT_EQ(m.wheel, before.wheel);
    EXPECT_EQ(m.expression, before.expression);
    EXPECT_FALSE(m.sustain);
}

class NoteHandling : public ::testing::Test {
protected:
    std::unique_ptr<SynthPlugin> plugin = build_synth_plugin();
    // Bound to the object above, so it must stay declared after plugin: members are initialised in
    // declaration order.
    SynthPlugin& p = *plugin;

    void set_continue() { p.params->retrigger.set_plain(1); }
    bool lit(int key) const {
        return lit_keys_to_flags(*p.editor_channels.editor_to_audio.note_queue)[key];
    }
};

TEST_F(NoteHandling, FirstNoteGetsAgeOneAndLightsItsKey) {
    start_note(p, 60, 0.8f);
    EXPECT_TRUE(p.voices[0].active);
    EXPECT_EQ(p.voices[0].age, 1u);
    EXPECT_EQ(p.voices[0].key, 60);
    EXPECT_TRUE(lit(60));
    release_key(p, 61);
    EXPECT_FALSE(lit(61));
    release_key(p, 60);
    EXPECT_TRUE(p.voices[0].released);
    EXPECT_FALSE(lit(60));
}

TEST_F(NoteHandling, NinthNoteStealsTheOldestHeldVoiceBehindAFade) {
    for (int k = 0; k < 8; ++k) {
        start_note(p, static_cast<std::uint8_t>(60 + k), 0.8f);
    }
    // All eight voices are held, so age decides: voice 0 has age 1. The new note waits in
    // pending_start while the old sound fades from 1.
    start_note(p, 80, 0.8f);
    ASSERT_TRUE(p.voices[0].pending_start);
    EXPECT_EQ(p.voices[0].pending_start->key, 80);
    EXPECT_EQ(p.voices[0].key, 60) << "the old sound stays until the fade ends";
    EXPECT_EQ(p.voices[0].handover_fade, 1.0f);
    // A tenth note avoids the voice already waiting.
    start_note(p, 81, 0.8f);
    EXPECT_EQ(p.voices[1].pending_start->key, 81);
}

TEST_F(NoteHandling, StealPrefersTheQuietestReleasedVoice) {
    for (int k = 0; k < 8; ++k) {
        start_note(p, static_cast<std::uint8_t>(60 + k), 0.8f);
    }
    // The level compared when stealing is the Env1 input in the voice lanes, not a field of Voice.
    // This is a reference, so the writes below reach the plugin.
    Lanes& level = p.voice_lanes[0].routes.inputs[source_index(tamsel::ModSource::Env1)];
    for (std::size_t i : {2u, 5u, 6u}) {
        p.voices[i].released = true;
        level[i] = 0.5f;
    }
    level[5] = 0.1f;
    EXPECT_EQ(choose_voice_to_steal(p), 5u);
    level[5] = 0.5f;
    // Voices 2, 5 and 6 now tie at 0.5, and voice 2 has the lowest age, 3.
    EXPECT_EQ(choose_voice_to_steal(p), 2u) << "equal levels: the older note";
}

TEST_F(NoteHandling, SameKeyTwiceByRetriggerMode) {
    start_note(p, 60, 0.8f);
    start_note(p, 60, 0.8f);
    EXPECT_TRUE(p.voices[1].active) << "Reset mode takes a free voice";

    // A separate plugin, because the first one already has two voices on key 60. In this mode the
    // second note takes over voice 0 and restamps its age from the note counter, from 1 to 2.
    auto fresh = build_synth_plugin();
    fresh->params->retrigger.set_plain(1);
    start_note(*fresh, 60, 0.8f);
    start_note(*fresh, 60, 0.8f);
    EXPECT_FALSE(fresh->voices[1].active);
    EXPECT_EQ(fresh->voices[0].age, 2u);
    EXPECT_EQ(fresh->note_counter, 2u);
}

TEST_F(NoteHandling, ReleaseAndChokeOfAWaitingStart) {
    for (int k = 0; k < 9; ++k) {
        start_note(p, static_cast<std::uint8_t>(60 + k), 0.8f);
    }
    Voice& v = p.voices[0]; // sounding 60, waiting with 68
    choke_key(p, 60);
    EXPECT_FALSE(v.kill_fade) << "a waiting voice compares only the pending key";
    EXPECT_FALSE(v.cancel_pending);
    // The waiting note has not begun, so its release is remembered and applied once it starts. A
    // choke cancels the start instead.
    release_key(p, 68);
    EXPECT_TRUE(v.release_after_start);
    choke_key(p, 68);
    EXPECT_TRUE(v.cancel_pending);

    // Voice 1 has no waiting note, so the choke matches its sounding key and starts a fade.
    choke_key(p, 61);
    ASSERT_TRUE(p.voices[1].kill_fade);
    *p.voices[1].kill_fade = 0.5f;
    choke_key(p, 61);
    EXPECT_EQ(*p.voices[1].kill_fade, 0.5f) << "a running fade goes on";
    EXPECT_FALSE(lit(61));
}

TEST_F(NoteHandling, ResetReleasesPedalHeldKeysThenLiftsThePedal) {
    carry_out(p, interpret_note_event(p.midi, control(0, 64, 1.0f)));
    start_note(p, 60, 0.8f);
    start_note(p, 64, 0.8f);
    carry_out(p, interpret_note_event(p.midi, note_off(0, 60)));
    carry_out(p, interpret_note_event(p.midi, note_off(0, 64)));
    EXPECT_FALSE(p.voices[0].released);
    // Both the controller value and its smoothed follower are moved off their defaults, to show
    // that the reset keeps them while it clears the pedal.
    p.midi.expression = 0.3f;
    p.smoothed_expression = 0.3f;

    reset_synth_plugin(p);
    EXPECT_TRUE(p.voices[0].released);
    EXPECT_TRUE(p.voices[1].released);
    EXPECT_FALSE(lit(60));
    EXPECT_FALSE(p.midi.sustain);
    EXPECT_EQ(p.midi.sustained_keys[0] | p.midi.sustained_keys[1], 0u);
    EXPECT_EQ(p.midi.expression, 0.3f);
    EXPECT_EQ(p.smoothed_expression, 0.3f);
    EXPECT_TRUE(p.voices[0].active) << "voices go into their release, they are not cut";
}

} // namespace
} // namespace vorlane
