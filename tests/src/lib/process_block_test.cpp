/*
 * Renders whole blocks through a SynthRunner and checks when each input takes effect: host notes,
 * controllers, queued editor notes, parameter changes, preset switches, tempo and values set from
 * another thread. Most tests render once to set up a state, render again to let the input act,
 * then inspect the output samples, the voices or the values published to the editor. Timing is
 * often proved by comparing two renders sample for sample, which works because equal input gives
 * equal output. The order of render calls therefore matters, since voices, smoothers and carried
 * events live on from block to block.
 */
#include "src/dsp/mass_chain.hpp"
#include "src/lib/chain_settings_from_params.hpp"
#include "src/lib/note_handling.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <functional>
#include <thread>

namespace vorlane {
namespace {

using platform::plugin::HostEventKind;
using platform::plugin::HostNoteEvent;
using tamsel::ModSource;
using tamsel::ModTarget;
using testing::choke;
using testing::control;
using testing::event_of;
using testing::first_sound;
using testing::note_off;
using testing::note_on;
using testing::peak;
using testing::SynthRunner;

// A view of the half-open range from `from` up to but not including `to`. It copies nothing, so
// the vector must outlive it and must not be refilled by another render while the view is in use.
std::span<const float> slice(const std::vector<float>& v, std::size_t from, std::size_t to) {
    return std::span<const float>(v).subspan(from, to - from);
}

// The note starts at its sample: the block is the note-at-0 render shifted by t, silent before.
TEST(ProcessBlock, NoteOnAtOffsetIsSilentBeforeAndSoundsFromThere) {
    SynthRunner at_zero(48000.0);
    const std::array first{note_on(0, 60)};
    at_zero.render(512, first);
    ASSERT_GT(peak(at_zero.left()), 0.0f);
    for (const std::uint32_t t : {1u, 100u, 255u}) {
        SynthRunner r(48000.0);
        const std::array events{note_on(t, 60)};
        r.render(512, events);
        EXPECT_EQ(peak(slice(r.left(), 0, t)), 0.0f) << t;
        // The shifted render has 512 - t samples left after the note, so only that much of the
        // reference is compared. Exact equality means that the place of a note within the block
        // leaves no trace in its sound.
        for (std::uint32_t k = 0; t + k < 512; ++k) {
            ASSERT_EQ(r.left()[t + k], at_zero.left()[k]) << "t " << t << " k " << k;
        }
    }
}

TEST(ProcessBlock, NoteOnAndOffAtTheSameTimingStartThenRelease) {
    SynthRunner r(48000.0);
    // Both events share sample 10, so their order in the array decides. Taken the other way round,
    // the off would find nothing to release and the note would hang with its key lit.
    const std::array events{note_on(10, 60), note_off(10, 60)};
    r.render(64, events);
    const Voice& v = r.synth().voices[0];
    EXPECT_EQ(r.synth().note_counter, 1u);
    EXPECT_EQ(v.age, 1u);
    EXPECT_TRUE(v.released);
    EXPECT_FALSE(lit_keys_to_flags(*r.synth().editor_channels.editor_to_audio.note_queue)[60]);
}

TEST(ProcessBlock, ChokeFadesTheVoiceOutWithinAFewMilliseconds) {
    SynthRunner r(48000.0);
    const std::array on{note_on(0, 60)};
    r.render(1024, on);
    const float full = peak(r.left());
    const std::array off{choke(0, 60)};
    // 150 samples at 48 kHz are 3.125 ms, just past the 144 samples of a 3 ms fade, so the voice
    // must be gone by the end of this block.
    r.render(150, off);
    EXPECT_EQ(r.active_voices(), 0u) << "gone after 3 ms";
    EXPECT_FALSE(lit_keys_to_flags(*r.synth().editor_channels.editor_to_audio.note_queue)[60]);
    r.render(2048);
    EXPECT_LT(peak(slice(r.left(), 1024, 2048)), 0.05f * full) << "only the DC blocker's tail";
}

// Host events and the editor's queue both reach the voices; the queue bypasses the pedal.
TEST(ProcessBlock, EditorNotesIgnoreTheHostPedal) {
    SynthRunner r(48000.0);
    // The pedal goes down in a block of its own, so it is already held when the queued note
    // arrives. A host note released now would be kept sounding, so the released flag below tells
    // the two paths apart.
    const std::array pedal{control(0, 64, 1.0f)};
    r.render(32, pedal);
    push_note_event(*r.synth().editor_channels.editor_to_audio.note_queue,
                    tamsel::queued_note_on(60, 0.7f));
    r.render(32);
    push_note_event(*r.synth().editor_channels.editor_to_audio.note_queue,
                    tamsel::queued_note_off(60));
    r.render(32);
    EXPECT_TRUE(r.synth().voices[0].released);
}

TEST(ProcessBlock, HundredQueuedEntriesPlayInOrderAtTheNextBlock) {
    SynthRunner r(48000.0);
    NoteQueue& q = *r.synth().editor_channels.editor_to_audio.note_queue;
    // The 100 entries outgrow the 64 places reserved at creation, so this also covers a list that
    // had to grow. Each on is followed directly by its off, and all are taken in one 16-sample
    // block.
    for (std::uint8_t k = 0; k < 50; ++k) {
        push_note_event(q, tamsel::queued_note_on(static_cast<std::uint8_t>(40 + k), 0.7f));
        push_note_event(q, tamsel::queued_note_off(static_cast<std::uint8_t>(40 + k)));
    }
    r.render(16);
    EXPECT_EQ(r.synth().note_counter, 50u);
    EXPECT_TRUE(q.entries.empty());
    EXPECT_GE(q.entries.capacity(), 100u) << "the drain keeps the room";
    // Fifty notes compete for the voices, so some are still waiting for an old sound to fade when
    // their off is handled. Such a voice has nothing to release yet; it must remember the off in
    // release_after_start, or the note would begin later and hang.
    for (const Voice& v : r.synth().voices) {
        EXPECT_TRUE(!v.active || v.released || v.pending_start) << "an off before its on";
        EXPECT_TRUE(!v.pending_start || v.release_after_start);
    }
    const auto lit = lit_keys_to_flags(q);
    EXPECT_EQ(std::count(lit.begin(), lit.end(), true), 0);
}

TEST(ProcessBlock, EntriesPushedWhileTheLockIsHeldPlayInTheNextBlock) {
    SynthRunner r(48000.0);
    NoteQueue& q = *r.synth().editor_channels.editor_to_audio.note_queue;
    push_note_event(q, tamsel::queued_note_on(60, 0.7f));
    std::atomic<bool> held{false};
    std::atomic<bool> let_go{false};
    std::thread editor([&] {
        // The thread keeps the queue locked through the whole first render and adds its entry
        // under that same lock. A render that waited for the lock would stop here for good,
        // because let_go is set only after the render returns.
        const std::lock_guard guard(q.lock);
        q.entries.push_back(tamsel::pack_queued_note(tamsel::queued_note_on(64, 0.7f)));
        held = true;
        while (!let_go) {
            std::this_thread::yield();
        }
    });
    // The render may start only once the lock is known to be held; otherwise it could drain key 60
    // first and the count of 0 would fail by chance.
    while (!held) {
        std::this_thread::yield();
    }
    r.render(64);
    EXPECT_EQ(r.synth().note_counter, 0u) << "the audio thread does not wait";
    let_go = true;
    editor.join();
    r.render(64);
    // Neither entry was lost while the lock was held: 60 and 64 both start now, in the order they
    // were pushed, which puts 64 in the second voice.
    EXPECT_EQ(r.synth().note_counter, 2u);
    EXPECT_EQ(r.synth().voices[1].key, 64);
}

// Drives the preset selector the way a host does, through a normalized parameter change, and
// starts one held note whose survival shows whether a reset took place. Both helpers assert inside
// themselves, and a failed assertion there leaves the helper but not the test that called it.
class PresetSelector : public ::testing::Test {
protected:
    SynthRunner r{48000.0};

    void select(int index) {
        auto& p = r.params().preset;
        ASSERT_TRUE(
            r.instance().apply_param_change(r.param_index("preset"), p.normalized_of(index)));
    }
    void start_held_note() {
        const std::array on{note_on(0, 60)};
        r.render(64, on);
        ASSERT_EQ(r.active_voices(), 1u);
    }
};

TEST_F(PresetSelector, ChangeResetsAtTheNextBlockStartBeforeItsEvents) {
    // The block rendered by start_held_note records 3 as the last preset seen, so the later switch
    // to 5 is a change against a known value.
    select(3);
    start_held_note();
    select(5);
    const std::array on{note_on(0, 64)};
    r.render(64, on);
    // One voice means that the reset came before the new note. After the note it would have left
    // none, and without a reset the held 60 would make two.
    EXPECT_EQ(r.active_voices(), 1u);
    EXPECT_EQ(r.synth().voices[0].key, 64) << "the old voice was silenced first";
    EXPECT_EQ(r.synth().last_preset, 5);
}

TEST_F(PresetSelector, BackAtTheSameValueBeforeTheBlockDoesNothing) {
    select(3);
    start_held_note();
    select(5);
    // The selector is compared with its last seen value at the block start, so going from 3 to 5
    // and back to 3 between blocks looks like no change and the held note sounds on.
    select(3);
    r.render(64);
    EXPECT_EQ(r.active_voices(), 1u);
}

TEST(PresetSelectorFirstBlock, SelectorAlreadySetDoesNotReset) {
    SynthRunner r(48000.0);
    // No block has run yet, so there is no earlier preset to compare with. The first block must
    // take 12 as its starting point; treating it as a change would silence the note started just
    // before, as when a host restores a session.
    r.params().preset.set_plain(12);
    start_note(r.synth(), 60, 0.8f);
    r.render(64);
    EXPECT_EQ(r.active_voices(), 1u);
    EXPECT_EQ(r.synth().last_preset, 12);
}

TEST(PresetSelectorFirstBlock, ResetRequestSilencesButKeepsControllers) {
    SynthRunner r(48000.0);
    const std::array on{note_on(0, 60), event_of(HostEventKind::PitchBend, 0, 1.0f)};
    r.render(64, on);
    // The request is only noted here and is carried out by the next render. The bend must stay at
    // 1, since the host sends a controller when it moves and would not repeat it after a reset.
    request_sound_reset(r.params());
    r.render(64);
    EXPECT_EQ(r.active_voices(), 0u);
    EXPECT_EQ(r.synth().midi.bend, 1.0f);
}

TEST(ProcessBlock, ParameterChangeAppliesExactlyAtItsOffset) {
    SynthRunner r(48000.0);
    const std::array on{note_on(0, 60)};
    r.render(512, on);
    // The preset selector resets the sound at the start of the piece it begins.
    const float five = r.params().preset.normalized_of(5);
    const std::array changes{r.change("preset", five, 200)};
    r.render(512, {}, changes);
    // The block is cut at sample 200: the stretch just before still carries the held note, and
    // everything from 200 on is exactly zero, so the reset reaches back no sample and leaves no
    // tail.
    EXPECT_GT(peak(slice(r.left(), 150, 200)), 0.0f);
    EXPECT_EQ(peak(slice(r.left(), 200, 512)), 0.0f);
}

TEST(ProcessBlock, ControllersArePublishedFromTheBlockAfter) {
    struct Case {
        HostNoteEvent event;
        ModSource source;
        float value;
    };
    // The three pressure and wheel controls keep their 0 to 1 range, while pitch bend is spread
    // over -1 to 1, so an event value of 0 is published as -1.
    const std::vector<Case> cases{
        {control(0, 1, 0.25f), ModSource::ModWheel, 0.25f},
        {control(0, 2, 0.5f), ModSource::Breath, 0.5f},
        {event_of(HostEventKind::ChannelPressure, 0, 0.75f), ModSource::Aftertouch, 0.75f},
        {event_of(HostEventKind::PitchBend, 0, 0.0f), ModSource::PitchBend, -1.0f},
    };
    for (const Case& c : cases) {
        SynthRunner r(48000.0);
        const std::array events{c.event};
        r.render(32, events);
        // Values are published as they stood at the block start, so the event's own block still
        // shows the old one and a second render is needed to see it.
        r.render(32);
        EXPECT_EQ(
            r.synth().editor_channels.audio_to_editor.source_values->load(source_index(c.source)),
            c.value);
    }
}

TEST(ProcessBlock, ExpressionScalesTheOutputAndSurvivesReset) {
    SynthRunner r(48000.0);
    const std::array on{note_on(0, 60)};
    r.render(4096, on);
    const float full = peak(r.left());
    const std::array soft{control(0, 11, 0.0f)};
    // 120 samples are 2.5 ms, half the 5 ms time constant, so a fall from 1 towards 0 has reached
    // exp(-0.5), about 0.607.
    r.render(120, soft);
    const float half_way = r.synth().smoothed_expression;
    EXPECT_NEAR(half_way, std::exp(-0.5f), 0.01f) << "a 5 ms one-pole";
    r.render(4096);
    EXPECT_LT(peak(slice(r.left(), 3072, 4096)), 1e-4f * full);
    const float before = r.synth().smoothed_expression;
    // A reset must leave both the controller and its smoothed value alone. Jumping the smoothed
    // value back to 1 would let the next note sound at full level although the expression is still
    // at 0.
    r.instance().reset();
    EXPECT_EQ(r.synth().smoothed_expression, before);
    EXPECT_EQ(r.synth().midi.expression, 0.0f);
}

TEST(ProcessBlock, FirstVoiceBlockPublishesZeroTargetsThenItsOwn) {
    SynthRunner r(48000.0);
    // The note starts at sample 10, so no voice exists at the block start and the voice-driven
    // values are published as zero. The next block starts with the voice running and shows its
    // envelope and amplitude target.
    const std::array events{control(0, 1, 0.4f), note_on(10, 60)};
    r.render(64, events);
    const AudioToEditor& published = r.synth().editor_channels.audio_to_editor;
    const std::size_t amp = target_index(ModTarget::Amp);
    EXPECT_EQ(published.target_values->load(amp), 0.0f);
    EXPECT_EQ(published.source_values->load(source_index(ModSource::Env1)), 0.0f);
    EXPECT_EQ(published.source_values->load(source_index(ModSource::ModWheel)), 0.0f)
        << "block-start values: the wheel moved inside the block";
    r.render(64);
    EXPECT_GT(published.target_values->load(amp), 0.0f);
    EXPECT_GT(published.source_values->load(source_index(ModSource::Env1)), 0.0f);
    EXPECT_EQ(published.source_values->load(source_index(ModSource::ModWheel)), 0.4f);
    EXPECT_TRUE(published.redraw_flag->load());
}

// The newest voice publishes its LFOs as of its latest sample whether or not a route reads them
// (an unread one is worked out only for publishing), also once it has ended inside a block.
TEST(ProcessBlock, PublishedLfosDoNotDependOnWhetherARouteReadsThem) {
    SynthRunner unread(48000.0);
    SynthRunner read(48000.0);
    for (SynthRunner* r : {&unread, &read}) {
        r->params().lfo1.rate.set_plain(7.0f);
        r->params().lfo2.rate.set_plain(3.0f);
        r->params().env1.release.set_plain(0.05f);
    }
    // Only the second instrument routes its LFOs, both to Pan. That changes where the voice sits
    // but not how the LFOs run, so the published values can be compared exactly.
    for (std::size_t slot : {5u, 6u}) {
        tamsel::ModSlotParams& m = read.params().mod_matrix.slots[slot];
        m.source.set_plain(static_cast<int>(slot == 5 ? ModSource::Lfo1 : ModSource::Lfo2));
        m.target.set_plain(static_cast<int>(ModTarget::Pan));
        m.amount.set_plain(0.3f);
    }
    const auto published = [](SynthRunner& r, ModSource s) {
        return r.synth().editor_channels.audio_to_editor.source_values->load(source_index(s));
    };
    float largest = 0.0f;
    // The note-off falls at sample 5 * 333 + 50 = 1715, and the 40 blocks last 13320 samples. That
    // leaves about 240 ms for a 50 ms release, so the later blocks cover the time after the voice
    // has ended.
    for (int block = 0; block < 40; ++block) {
        const std::array on{note_on(0, 60)};
        const std::array off{note_off(50, 60)};
        const std::span<const HostNoteEvent> events =
            block == 0   ? std::span<const HostNoteEvent>(on)
            : block == 5 ? std::span<const HostNoteEvent>(off)
                         : std::span<const HostNoteEvent>();
        unread.render(333, events);
        read.render(333, events);
        for (ModSource s : {ModSource::Lfo1, ModSource::Lfo2, ModSource::Env1}) {
            ASSERT_EQ(published(unread, s), published(read, s))
                << source_index(s) << " in block " << block;
            largest = std::fmax(largest, std::fabs(published(unread, s)));
        }
    }
    // Two instruments that both published nothing but zeros would also agree, so at least one
    // value has to be clearly away from zero.
    EXPECT_GT(largest, 0.1f);
    EXPECT_EQ(unread.active_voices(), 0u) << "the voice ended inside a block";
}

TEST(ProcessBlock, IdleSnapshotShowsTheRestingChainOfTheCurrentParameters) {
    SynthRunner r(48000.0);
    // The slope of 0.3 comes twice to cover a block in which nothing changed, then -0.5 to show
    // that the resting chain is worked out anew when it does.
    for (const float slope : {0.3f, 0.3f, -0.5f}) {
        r.params().stiffness_slope.set_plain(slope);
        r.instance().activate(48000.0); // smoothers jump to the new value
        // A block without frames still publishes the snapshot, and no smoother moves during it, so
        // the values can be compared with the parameters exactly.
        r.render(0);
        MassChain expected{};
        compute_chain_coefficients(expected, chain_settings_from_params(r.params()));
        const auto s = tamsel::read_string_snapshot(
            *r.synth().editor_channels.audio_to_editor.string_snapshot);
        for (std::size_t i = 0; i < 64; ++i) {
            EXPECT_EQ(s.displacements[i], 0.0f);
            EXPECT_EQ(s.masses[i], expected.mass[i]) << slope;
            EXPECT_EQ(s.stiffnesses[i], expected.link_stiffness[i]) << slope;
            EXPECT_EQ(s.tensions[i], expected.anchor_tension[i]);
        }
        EXPECT_EQ(s.strike_centre, r.params().strike_pos.value());
        EXPECT_EQ(s.drive_span, r.params().drive_width.value());
        EXPECT_EQ(s.stiffness_slope_value, slope);
        EXPECT_EQ(s.strike_flash, 0.0f);
    }

    const std::array on{note_on(0, 60)};
    r.render(64, on);
    const auto sounding =
        tamsel::read_string_snapshot(*r.synth().editor_channels.audio_to_editor.string_snapshot);
    // Once a note sounds, the snapshot shows that voice's own chain as it stands at the end of the
    // block instead of the resting one.
    EXPECT_EQ(sounding.displacements[10], r.synth().voices[0].chain.pos[10]);
    EXPECT_GT(sounding.strike_flash, 0.0f);
}

TEST(ProcessBlock, OutputsWithOneOrNoChannel) {
    SynthRunner r(48000.0);
    r.set_output_channels(1);
    const std::array on{note_on(0, 60)};
    r.render(256, on);
    EXPECT_GT(peak(r.left()), 0.0f);
    // A NaN still in the buffer shows that the render did not write there; a channel filled with
    // silence would read 0.
    EXPECT_TRUE(std::isnan(r.right()[0])) << "a second channel that was not handed over";
    r.set_output_channels(0);
    r.render(256);
    EXPECT_TRUE(std::isnan(r.left()[0]));
    EXPECT_NE(r.synth().editor_channels.audio_to_editor.osc_buffer->write_index.load(), 0u)
        << "the scope is still fed";
}

TEST(ProcessBlock, EventsAtTheBlockEndOrInAnEmptyBlockPlayAtTheNextBlockStart) {
    SynthRunner r(48000.0);
    // A block of 64 samples ends at index 63, so an event timed at 64 belongs to no sample of it
    // and has to be kept for the next block.
    const std::array late{note_on(64, 60)};
    r.render(64, late);
    EXPECT_EQ(r.active_voices(), 0u);
    EXPECT_EQ(peak(r.left()), 0.0f);
    const std::array empty_block{note_on(0, 62), note_off(5, 60)};
    const std::array changes{r.change("gain", 0.25f, 3)};
    r.render(0, empty_block, changes);
    EXPECT_EQ(r.params().gain.normalized_value(), 0.25f)
        << "changes of an empty block apply at once";
    EXPECT_EQ(r.active_voices(), 0u);
    const std::array own{note_on(0, 64)};
    r.render(64, own);
    // Three notes have started: 60 from the block-end event, 62 from the empty block and 64 from
    // this one. The carried events go first, whatever timing they had, so the off at 5 still finds
    // 60 already playing.
    EXPECT_EQ(r.synth().note_counter, 3u);
    EXPECT_EQ(r.synth().voices[0].key, 60);
    EXPECT_TRUE(r.synth().voices[0].released) << "carried in order: 60 on, 62 on, 60 off, then 64";
    EXPECT_EQ(r.synth().voices[1].key, 62);
    EXPECT_EQ(r.synth().voices[2].key, 64);
    const Lanes& time_since_start = r.synth().voice_lanes[0].time_since_start;
    EXPECT_EQ(time_since_start[1], time_since_start[2])
        << "the carried note starts at sample 0 too";
}

TEST(ProcessBlock, NinthNoteTakesItsVoiceAfterTheHandoverFade) {
    SynthRunner r(48000.0);
    std::vector<HostNoteEvent> chord;
    for (int k = 0; k < 9; ++k) {
        chord.push_back(note_on(0, 60 + k));
    }
    r.render(64, chord);
    // All eight voices are taken, so the ninth note claims the oldest. That voice keeps its old
    // key while it fades, because cutting it at once would click.
    ASSERT_TRUE(r.synth().voices[0].pending_start);
    EXPECT_EQ(r.synth().voices[0].key, 60);
    // With the 64 samples already rendered this makes 164, past the 144-sample fade, so key 68 has
    // taken over the voice; its age of 9 is its place in the count of started notes.
    r.render(100); // 3 ms at 48 kHz is 144 samples
    EXPECT_FALSE(r.synth().voices[0].pending_start);
    EXPECT_EQ(r.synth().voices[0].key, 68);
    EXPECT_EQ(r.synth().voices[0].age, 9u);
    EXPECT_EQ(r.active_voices(), 8u);
}

TEST(ProcessBlock, PedalHoldsReleasedNotesUntilItIsLifted) {
    SynthRunner r(48000.0);
    // Both keys are let go at sample 32 under the pedal, and 64 is struck again at 40, which takes
    // a third voice while the second still sounds.
    const std::array down{control(0, 64, 1.0f), note_on(0, 60),   note_on(0, 64),
                          note_off(32, 60),     note_off(32, 64), note_on(40, 64)};
    r.render(64, down);
    const auto& v = r.synth().voices;
    EXPECT_FALSE(v[0].released);
    EXPECT_FALSE(v[1].released);
    const std::array up{control(8, 64, 0.0f)};
    r.render(64, up);
    // Lifting the pedal goes by key, not by voice: 60 is no longer down and is released, but 64 is
    // down again, so both of its voices go on, including the one whose own off came earlier.
    EXPECT_TRUE(v[0].released) << "60 was held by the pedal only";
    EXPECT_FALSE(v[1].released) << "64 was struck again under the pedal";
    EXPECT_FALSE(v[2].released);
}

// Two instruments holding the same chord at rest, one of which gets a value set without a host
// event; sample-exact until the set takes effect.
struct HeldChordPair {
    SynthRunner reference{48000.0};
    SynthRunner changed{48000.0};

    HeldChordPair() {
        const std::array chord{note_on(0, 48), note_on(0, 55), note_on(0, 60), note_on(0, 64)};
        for (SynthRunner* r : {&reference, &changed}) {
            // Two blocks take both instruments well past the start of the chord. Their histories
            // must stay identical, so each later render has to go to both, as render() below does.
            r->render(1024, chord);
            r->render(1024);
        }
    }
    void render(std::uint32_t frames) {
        reference.render(frames);
        changed.render(frames);
    }
    // The first sample where either channel differs, or the block length.
    std::size_t first_difference() const {
        // Looks at the latest block alone, since a render replaces the buffers. A result equal to
        // the block length means that the two never parted.
        std::size_t n = 0;
        while (n < changed.left().size() && changed.left()[n] == reference.left()[n] &&
               changed.right()[n] == reference.right()[n]) {
            ++n;
        }
        return n;
    }
};

TEST(ValueSetOutsideTheHost, BetweenBlocksTakesEffectAtTheNextBlocksFirstSample) {
    // One value for each way a parameter is read: through a smoother, directly by the voices, and
    // inside an effect.
    const std::vector<std::pair<const char*, std::function<void(SynthParams&)>>> sets = {
        {"smoothed", [](SynthParams& p) { p.gain.set_plain(0.5f); }},
        {"read as it is", [](SynthParams& p) { p.filter_mode.set_plain(2); }},
        {"an effect", [](SynthParams& p) { p.fx.reverb.mix.set_plain(1.0f); }},
    };
    for (const auto& [name, set] : sets) {
        HeldChordPair pair;
        set(pair.changed.params());
        pair.render(64);
        // Even the smoothed gain must have moved by sample 0, so its smoother has to take up the
        // new target before the first sample is worked out.
        EXPECT_EQ(pair.first_difference(), 0u) << name;
    }
}

// The editor sets values on its own thread while a block renders; the block notices by itself.
TEST(ValueSetOutsideTheHost, FromAnotherThreadMidBlockTakesEffectWithinTheBlock) {
    constexpr std::uint32_t kFrames = 1024; // below the scope ring, so its index tells progress
    // The scope takes the block a piece of up to 256 samples at a time, so the render may be that
    // far past what its index tells.
    constexpr std::uint64_t kScopeLag = 256;
    HeldChordPair pair;
    const std::atomic<std::uint64_t>& written =
        pair.changed.synth().editor_channels.audio_to_editor.osc_buffer->write_index;
    const std::uint64_t start = written.load();
    const auto progress = [&] { return (written.load() - start) % tamsel::kScopeRingLength; };
    std::atomic<std::uint64_t> set_after{0};
    std::thread editor([&] {
        // Waiting for 32 published samples places the set inside the running block and gives the
        // lower bound checked below: samples already rendered cannot change.
        while (progress() < 32) {
        }
        pair.changed.params().gain.set_plain(0.5f);
        // Read after the set, so it is never below the progress at which the set was made and can
        // serve as an upper bound.
        set_after = progress();
    });
    pair.render(kFrames);
    editor.join();
    const std::size_t at = pair.first_difference();
    EXPECT_GE(at, 32u) << "nothing changes before the set";
    // With set_after at 256, the difference must show by sample 256 + 256 + 64 = 576. From 704 on
    // the bound reaches the block end, so the set may come too late to be heard and the next block
    // is checked instead.
    if (set_after + kScopeLag + 64 < kFrames) {
        EXPECT_LE(at, set_after + kScopeLag + 64) << "noticed within a few samples";
    } else {
        // The block ended before the set could be seen; the next one starts with it.
        pair.render(kFrames);
        EXPECT_LT(pair.first_difference(), 64u);
    }
}

// A synced quarter-note delay: the output follows the tempo the blocks ran at.
TEST(ProcessBlock, TempoComesFromTheHostOr120) {
    const auto render_with = [](std::optional<double> tempo) {
        SynthRunner r(48000.0);
        auto& delay = r.params().fx.delay;
        delay.sync.set_plain(5);
        delay.mix.set_plain(1.0f);
        r.activate(48000.0);
        const std::array on{note_on(0, 60)};
        std::vector<float> out;
        // The 16 blocks hold 32768 samples. A quarter note is 24000 samples at 120, so its echo
        // falls inside the render, but 48000 at 60, past its end; that makes the two outputs
        // differ.
        for (int block = 0; block < 16; ++block) {
            r.render(2048,
                     block == 0 ? std::span<const HostNoteEvent>(on)
                                : std::span<const HostNoteEvent>(),
                     {}, tempo);
            out.insert(out.end(), r.left().begin(), r.left().end());
        }
        return out;
    };
    const std::vector<float> at_120 = render_with(120.0);
    EXPECT_EQ(render_with(std::nullopt), at_120);
    EXPECT_NE(render_with(60.0), at_120);
    EXPECT_EQ(render_with(INFINITY), at_120) << "a tempo that is not finite counts as absent";
}

// A note, its release into silence, a rest and a second note, with the chorus sweeping: large
// blocks, which rest once the instrument is silent, give the very bits of one-sample blocks,
// which never do.
TEST(ProcessBlock, RestingInSilenceChangesNoBit) {
    struct Played {
        std::vector<float> left;
        std::vector<float> right;
    };
    const auto play = [](std::uint32_t block) {
        SynthRunner r(48000.0);
        auto& fx = r.params().fx;
        // Delay and reverb are off so that no long tail fills the rest. The chorus stays on
        // because its sweep has to move on during silence: if resting stopped it, the second note
        // would meet it at another point.
        fx.delay.on.set_value(false);
        fx.reverb.on.set_value(false);
        fx.chorus.on.set_value(true);
        fx.chorus.mix.set_plain(0.5f);
        fx.filter.on.set_value(true);
        fx.filter.mix.set_plain(0.5f);
        r.activate(48000.0);
        const std::uint32_t second = 144000; // 3 s
        // 153600 samples are exactly 600 blocks of 256, so both block sizes give outputs of equal
        // length; a remainder would make the large-block output longer.
        const std::uint32_t length = second + 9600;
        Played out;
        for (std::uint32_t start = 0; start < length; start += block) {
            std::vector<HostNoteEvent> events;
            for (const auto& [at, event] :
                 {std::pair{0u, note_on(0, 60)}, std::pair{4800u, note_off(0, 60)},
                  std::pair{second, note_on(0, 67)}}) {
                // Each event falls into exactly one block and is timed from that block's start:
                // with blocks of 256, the off at 4800 lands in the block starting at 4608, at
                // offset 192.
                if (at >= start && at < start + block) {
                    HostNoteEvent e = event;
                    e.timing = at - start;
                    events.push_back(e);
                }
            }
            r.render(block, events);
            out.left.insert(out.left.end(), r.left().begin(), r.left().end());
            out.right.insert(out.right.end(), r.right().begin(), r.right().end());
        }
        return out;
    };
    const Played whole = play(256);
    const Played single = play(1);
    ASSERT_EQ(whole.left.size(), single.left.size());
    // The instrument did fall silent before the second note.
    EXPECT_EQ(peak(slice(whole.left, 120000, 144000)), 0.0f);
    EXPECT_GT(peak(slice(whole.left, 144000, 153600)), 0.0f);
    for (std::size_t n = 0; n < whole.left.size(); ++n) {
        // Comparing bits also tells -0 from +0, which == would take as equal.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(whole.left[n]),
                  std::bit_cast<std::uint32_t>(single.left[n]))
            << n;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(whole.right[n]),
                  std::bit_cast<std::uint32_t>(single.right[n]))
            << n;
    }
}

} // namespace
} // namespace vorlane
