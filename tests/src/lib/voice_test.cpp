/*
 * Tests single voices sample by sample: pitch, envelopes, fades, strikes, modulation routes and
 * caching. VoiceHarness holds the parameters, the voices, the lanes that step voices side by side
 * and the frame they share; a test sets parameters, activates, starts notes on chosen voices and
 * calls render once per sample. Several tests run two harnesses in step, one of them forced to
 * recompute, and demand bit-equal output, so a shortcut may save work but never change the sound.
 * The running LFO phases and envelopes are read from the lanes, the rest of a voice's state mostly
 * from the voice itself.
 */
#include "src/dsp/excitation.hpp"
#include "src/lib/render_voice.hpp"
#include "src/lib/sample_frame_update.hpp"
#include "src/lib/start_voice.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/voice_harness.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vorlane {
namespace {

using tamsel::ModSource;
using tamsel::ModTarget;
using testing::VoiceHarness;

// Enum choices are stored as their integer index. Callers use slots from 1 up, because slot 0
// carries the route that makes a voice audible: clearing its target silences the voice.
void set_route(SynthParams& p, std::size_t slot, ModSource s, ModTarget t, float amount) {
    p.mod_matrix.slots[slot].source.set_plain(static_cast<int>(s));
    p.mod_matrix.slots[slot].target.set_plain(static_cast<int>(t));
    p.mod_matrix.slots[slot].amount.set_plain(amount);
}

// Goertzel: the magnitude of one DFT bin.
float magnitude_at(const std::vector<float>& x, float freq, float rate) {
    // Angle advanced per sample at the wanted frequency. The result isn't divided by the length,
    // so only magnitudes taken over equally long inputs compare: a sine of amplitude 1 gives about
    // half the number of samples.
    const double w = 2.0 * M_PI * freq / rate;
    const double coeff = 2.0 * std::cos(w);
    // The two previous values of the recursion, in double because rounding errors build up over
    // tens of thousands of steps.
    double s1 = 0.0;
    double s2 = 0.0;
    for (float v : x) {
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The last two states are enough for the magnitude, so no complex sum is needed.
    return static_cast<float>(std::sqrt(s1 * s1 + s2 * s2 - coeff * s1 * s2));
}

// Largest absolute sample, and 0 for an empty input.
float peak(const std::vector<float>& x) {
    float m = 0.0f;
    for (float v : x) {
        m = std::fmax(m, std::fabs(v));
    }
    return m;
}

// A fade at 1 means that no fade is running, and an empty optional means no choke or queued start.
TEST(Voice, IdleVoiceIsAsBuilt) {
    const Voice v;
    EXPECT_FALSE(v.active);
    EXPECT_FALSE(v.kill_fade);
    EXPECT_FALSE(v.pending_start);
    EXPECT_EQ(v.handover_fade, 1.0f);
    EXPECT_EQ(v.chain.retrigger_xfade, 1.0f);
    EXPECT_EQ(v.chain.cached_settings.fixed_ends, kNoCachedSettings);
    EXPECT_EQ(v.env1.stage, EnvelopeStage::Idle);
    // NaN is unequal to every number, itself included, so it can't pass for a cutoff already
    // cached; that is also why this needs isnan and not an equality check.
    EXPECT_TRUE(std::isnan(v.filter_l.cached_cutoff));
    EXPECT_EQ(v.tap_r.octave, 32.0f);
    EXPECT_EQ(v.lfo2.rng, 0xCAFEBABEu);
    EXPECT_EQ(v.drive_position, 0.5f);
    EXPECT_EQ(v.strike_pos_shown, 0.25f);
    EXPECT_EQ(v.strike_width_shown, 0.2f);
}

TEST(Voice, SilentWithoutAnAmpRouteWhileTheChainMoves) {
    VoiceHarness h;
    // Takes away the route in slot 0 that feeds the level.
    h.params().mod_matrix.slots[0].target.set_plain(0);
    h.activate();
    h.start(60, 0.8f);
    const std::vector<float> out = h.render_left(2000);
    EXPECT_EQ(peak(out), 0.0f);
    // Absolute values, since positions on both sides of zero could otherwise cancel out and look
    // like no motion.
    float motion = 0.0f;
    for (float p : h.voice().chain.pos) {
        motion += std::fabs(p);
    }
    EXPECT_GT(motion, 0.0f);
}

TEST(Voice, Key69SoundsAt440HzWhenTheChainHoldsStill) {
    VoiceHarness h;
    h.params().detune.set_plain(0.0f);
    h.params().stereo_width.set_plain(0.0f);
    // A very slow scan keeps the waveform nearly constant, so the spectrum shows the pitch alone
    // and not the chain's motion.
    h.params().scan_rate.set_plain(0.05f);
    h.activate();
    h.start(69, 0.8f);
    h.render_left(24000); // past the envelope's decay
    // One second at 48000 puts the bins 1 Hz apart, so each whole frequency tried below falls on a
    // bin.
    const std::vector<float> out = h.render_left(48000);
    ASSERT_GT(peak(out), 0.01f);
    // The fundamental: the lowest spectral peak of any weight.
    std::vector<float> mags;
    float biggest = 0.0f;
    for (int f = 100; f <= 2000; ++f) {
        mags.push_back(magnitude_at(out, static_cast<float>(f), 48000.0f));
        biggest = std::fmax(biggest, mags.back());
    }
    int fundamental = 0;
    for (int f = 100; f <= 2000; ++f) {
        // The fundamental need not be the strongest partial, so the first one above a tenth of the
        // largest counts. The list begins at 100 Hz, hence the index f - 100.
        if (mags[f - 100] > 0.1f * biggest) {
            fundamental = f;
            break;
        }
    }
    EXPECT_NEAR(fundamental, 440, 1);
    // A stricter check for the octave below: the scan above would let a component at 220 Hz pass
    // if it stayed under a tenth of the largest.
    EXPECT_GT(magnitude_at(out, 440.0f, 48000.0f), 20.0f * magnitude_at(out, 220.0f, 48000.0f));
}

// Release falls at a constant rate, full scale in the release time, so from sustain 0.6 with 1 s
// it takes 0.6 * 48000 = 28800 samples.
TEST(Voice, ReleaseEndsWithEnvelopeOne) {
    VoiceHarness h;
    h.params().env1.attack.set_plain(0.001f);
    h.params().env1.decay.set_plain(0.01f);
    h.params().env1.sustain.set_plain(0.6f);
    h.params().env1.release.set_plain(1.0f);
    h.activate();
    h.start(60, 1.0f);
    // 0.1 s, well past 1 ms of attack and 10 ms of decay.
    h.render_left(4800);
    ASSERT_EQ(current_envelopes(h.lanes()[0], 0).env1.stage, EnvelopeStage::Sustain);
    // A reset of its filters has the lane take the voice's state anew, but not the envelopes.
    h.voice().lanes_stale = true;
    h.render();
    // Still in sustain, so the reload marked above did not put the running envelope back to an
    // earlier stage.
    ASSERT_EQ(current_envelopes(h.lanes()[0], 0).env1.stage, EnvelopeStage::Sustain);
    h.voice().released = true;
    int n = 0;
    // The cap turns a voice that never ends into a failed count instead of a hang.
    while (h.voice().active && n < 100000) {
        const VoiceMix mix = h.render();
        ++n;
        if (!h.voice().active) {
            EXPECT_EQ(mix.left, 0.0f) << "adds nothing in its last sample";
        }
    }
    EXPECT_NEAR(n, 28800, 15);
}

// 3 ms at 44100 is 132.3 samples. After 132 steps a trace of gain is left, and the 133rd brings it
// to zero, so 132 samples sound.
TEST(Voice, ChokeFadesOutIn3ms) {
    VoiceHarness h(44100.0f);
    h.start(60, 1.0f);
    h.render_left(500);
    // Giving the optional a value starts the choke; the voice lowers it from there.
    h.voice().kill_fade = 1.0f;
    int sounding = 0;
    float prev_gain = 1.0f;
    while (h.voice().active && sounding < 1000) {
        h.render();
        // The gain is read only while the voice is active, so the sample that ends the voice is
        // neither counted nor dereferenced.
        if (h.voice().active) {
            ++sounding;
            EXPECT_LT(*h.voice().kill_fade, prev_gain);
            prev_gain = *h.voice().kill_fade;
        }
    }
    EXPECT_EQ(sounding, 132);
}

// A queued note first fades the old one over the same 3 ms as a choke. The loop watches the key,
// because the voice stays active across the change.
TEST(Voice, HandoverFadeThenQueuedStart) {
    VoiceHarness h(44100.0f);
    h.start(60, 1.0f);
    h.render_left(500);
    // note only prepares a start. Storing it in pending_start makes the voice fade out and then
    // start it by itself.
    h.voice().pending_start = h.note(64, 0.5f);
    int n = 0;
    while (h.voice().key == 60 && n < 1000) {
        h.render();
        ++n;
    }
    EXPECT_EQ(n, 133) << "the start runs in the sample in which the fade reaches 0";
    EXPECT_FALSE(h.voice().pending_start);
    // Back to 1, or the new note would begin silent.
    EXPECT_EQ(h.voice().handover_fade, 1.0f);
    EXPECT_TRUE(h.voice().active);
}

// Another route may hold the old sound up after its envelope: the queued start waits for the
// whole fade rather than cutting it.
TEST(Voice, QueuedStartWaitsForTheFadeWhenTheReleaseEnds) {
    VoiceHarness h(44100.0f);
    // At most about 44 samples at 44100, so the envelope ends long before the 133 samples of the
    // fade.
    h.params().env1.release.set_plain(0.001f);
    // Velocity 1 times 0.5 holds the level up without the envelope, so the old sound is still
    // audible when the release ends.
    set_route(h.params(), 1, ModSource::Velocity, ModTarget::Amp, 0.5f);
    h.activate();
    h.start(60, 1.0f);
    h.render_left(500);
    h.voice().released = true;
    h.voice().pending_start = h.note(64, 0.5f);
    int n = 0;
    while (h.voice().key == 60 && n < 1000) {
        h.render();
        ++n;
    }
    // The same count as without a release, so the end of the envelope did not bring the start
    // forward.
    EXPECT_EQ(n, 133);
}

// Covers both things that can happen to a queued note before it begins. Cancelled, the fade still
// runs to its end, but the voice then goes idle and keeps its old key.
TEST(Voice, QueuedStartCancelledOrReleased) {
    VoiceHarness h(44100.0f);
    h.start(60, 1.0f);
    h.voice().pending_start = h.note(64, 0.5f);
    h.voice().cancel_pending = true;
    VoiceMix mix;
    // Exactly the length of the fade, so mix holds the sample in which it reaches zero.
    for (int n = 0; n < 133; ++n) {
        mix = h.render();
    }
    EXPECT_FALSE(h.voice().active);
    EXPECT_EQ(mix.left, 0.0f);
    EXPECT_EQ(h.voice().key, 60);

    // Reuses the idle voice. The change to key 64 below also shows that the earlier cancel no
    // longer applies.
    h.start(60, 1.0f);
    h.voice().pending_start = h.note(64, 0.5f);
    // Stands for a key let go while its note was still waiting: the note starts and is released in
    // the same sample.
    h.voice().release_after_start = true;
    for (int n = 0; n < 133; ++n) {
        h.render();
    }
    // Released at once from level 0, so the new note ends in the sample it starts.
    EXPECT_EQ(h.voice().key, 64);
    EXPECT_TRUE(h.voice().released);
    EXPECT_FALSE(h.voice().active);
}

TEST(Voice, PanTargetSplitsTheChannels) {
    struct Case {
        float pan;
        float left;
        float right;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f}, {0.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        VoiceHarness centred;
        VoiceHarness panned;
        // Both harnesses get the same settings, so the pan route is the only difference between
        // them.
        for (VoiceHarness* h : {&centred, &panned}) {
            h->params().detune.set_plain(0.0f);
            h->params().stereo_width.set_plain(0.0f);
        }
        // Velocity 1 makes the route's value the amount itself.
        set_route(panned.params(), 5, ModSource::Velocity, ModTarget::Pan, c.pan);
        centred.activate();
        panned.activate();
        centred.start(60, 1.0f);
        panned.start(60, 1.0f);
        for (int n = 0; n < 2000; ++n) {
            const VoiceMix a = centred.render();
            const VoiceMix b = panned.render();
            ASSERT_FLOAT_EQ(b.left, c.left * a.left) << c.pan;
            ASSERT_FLOAT_EQ(b.right, c.right * a.right) << c.pan;
        }
    }
}

// The strike grows by the frequency ratio raised to half of level_comp: full compensation gives
// the square root, and 0.5 gives the fourth root. At stiffness 0.45 the factor stays 1 whatever
// level_comp is.
TEST(StartVoice, StrikeLevelCompensation) {
    struct Case {
        float stiffness; // parameter value
        float level_comp;
        float expected_factor;
    };
    const ChainSettings stiff = [] {
        ChainParamValues v;
        v.stiffness = 1.0f;
        return scale_chain_settings(v);
    }();
    const float stiff_ratio = mode_frequency_ratio(stiff, 0.2f);
    const Case cases[] = {
        {0.45f, 1.0f, 1.0f},
        {0.45f, 0.3f, 1.0f},
        {1.0f, 1.0f, std::sqrt(stiff_ratio)},
        {1.0f, 0.5f, std::pow(stiff_ratio, 0.25f)},
    };
    // Guards the test itself: with a ratio near 1 the stiff cases would pass even without
    // compensation.
    EXPECT_GT(stiff_ratio, 1.05f);
    for (const Case& c : cases) {
        ChainParamValues values;
        values.stiffness = c.stiffness;
        NoteStart s;
        s.chain = scale_chain_settings(values);
        s.velocity = 1.0f;
        s.velocity_curved = 1.0f;
        s.age = 5;
        s.key = 60;
        s.strike_width = 0.2f;
        // Two new voices start from one NoteStart in which only level_comp changes, so the
        // quotient of their positions is the compensation factor alone.
        Voice plain;
        s.level_comp = 0.0f;
        start_voice(plain, s);
        Voice compensated;
        s.level_comp = c.level_comp;
        start_voice(compensated, s);
        const int centre = 16; // strike position 0.25
        EXPECT_NEAR(compensated.chain.pos[centre] / plain.chain.pos[centre], c.expected_factor,
                    1e-5f)
            << c.stiffness << " " << c.level_comp;
    }
}

// Key and velocity repeat, so whatever differs comes from the per-note randomness. The noise
// strike and full stiffness scatter make it visible in the chain as well.
TEST(StartVoice, FreshStartsDifferPerNote) {
    VoiceHarness h;
    h.params().strike_shape.set_plain(static_cast<int>(tamsel::StrikeShape::Noise));
    h.params().stiffness_scatter.set_plain(1.0f);
    h.activate();
    h.start(60, 0.8f);
    // A copy, since the next start overwrites the same voice.
    const Voice first = h.voice();
    h.start(60, 0.8f);
    EXPECT_NE(first.age, h.voice().age);
    EXPECT_NE(first.note_random, h.voice().note_random);
    EXPECT_NE(first.lfo1_phase_offset, h.voice().lfo1_phase_offset);
    EXPECT_NE(first.chain.stiffness_scatter_table, h.voice().chain.stiffness_scatter_table);
    EXPECT_NE(first.chain.pos, h.voice().chain.pos);
    // Equal current and previous positions leave no jump for interpolation between them at the
    // start.
    EXPECT_EQ(h.voice().chain.prev_pos, h.voice().chain.pos);

    // Reset fixes only the oscillator phases; the note's random value is still drawn anew.
    h.params().lfo_start.set_plain(static_cast<int>(tamsel::LfoStartPhase::Reset));
    h.start(60, 0.8f);
    EXPECT_EQ(h.voice().lfo1_phase_offset, 0.0f);
    EXPECT_EQ(h.voice().drive_phase_offset, 0.0f);
    EXPECT_NE(h.voice().note_random, first.note_random);
}

// The position lies on a ring of length 1. From the base of 0.25, adding 0.95 gives 1.20, which
// wraps to 0.20, and adding -0.35 gives -0.10, which wraps to 0.90.
TEST(StartVoice, StrikePositionWrapsUnderModulation) {
    VoiceHarness h;
    set_route(h.params(), 5, ModSource::Velocity, ModTarget::StrikePos, 0.95f);
    h.activate();
    h.start(60, 1.0f);
    EXPECT_NEAR(h.voice().strike_pos_shown, 0.2f, 1e-6f);
    // Needs no new activation, because a start reads the route's current amount.
    set_route(h.params(), 5, ModSource::Velocity, ModTarget::StrikePos, -0.35f);
    h.start(60, 1.0f);
    EXPECT_NEAR(h.voice().strike_pos_shown, 0.9f, 1e-6f);
}

// A continued start doesn't overwrite the moving chain. It stores changes in velocity and position
// and blends them in over the crossfade, so that a retrigger doesn't jump.
TEST(StartVoice, ContinueDeliversTheDeltasExactlyOnce) {
    VoiceHarness h;
    h.params().retrigger.set_plain(static_cast<int>(tamsel::RetriggerMode::Continue));
    h.params().scan_rate.set_plain(0.05f); // no chain step during the crossfade
    h.params().pluck_amount.set_plain(0.5f);
    h.activate();
    h.start(60, 0.8f);
    h.render_left(100);
    // A copy taken right before the second start, as the baseline for both deltas.
    const MassChain before = h.voice().chain;
    h.start(60, 1.0f);
    EXPECT_EQ(h.voice().chain.pos, before.pos) << "a continued start leaves pos untouched";
    // 0 means that nothing has been delivered yet, 1 that everything has.
    EXPECT_EQ(h.voice().chain.retrigger_xfade, 0.0f);
    const MassArray dv = h.voice().chain.strike_dv;
    const MassArray dx = h.voice().chain.strike_dx;
    h.render_left(400); // well past the 4 ms crossfade
    const MassChain& after = h.voice().chain;
    EXPECT_EQ(after.retrigger_xfade, 1.0f);
    for (int i = 0; i < kMassCount; ++i) {
        // The chain takes no step of its own here, so the whole change must be the delta: a missed
        // sample would fall short, and an extra one would overshoot.
        EXPECT_NEAR(after.vel[i] - before.vel[i], dv[i], 1e-5f) << i;
        EXPECT_NEAR(after.pos[i] - before.pos[i], dx[i], 1e-5f) << i;
    }
}

// The remainder must join the new strike, or a quick repeat would lose part of the first. With
// half delivered, a stored delta of 0.2 leaves 0.1, and the next strike of 0.2 makes 0.3, which is
// the factor 1.5.
TEST(StartVoice, SecondContinueKeepsTheUndeliveredRemainder) {
    Voice v;
    NoteStart s;
    s.velocity_curved = 1.0f;
    s.level_comp = 0.0f;
    s.continue_chain = true;
    start_voice(v, s); // idle voice: a fresh start
    EXPECT_EQ(v.chain.retrigger_xfade, 1.0f);
    // Now the voice is active, so this start continues the chain and stores its strike as deltas.
    start_voice(v, s);
    const MassArray first = v.chain.strike_dv;
    v.chain.retrigger_xfade = 0.5f; // halfway through
    start_voice(v, s);
    for (int i = 0; i < kMassCount; ++i) {
        EXPECT_NEAR(v.chain.strike_dv[i], 1.5f * first[i], 1e-6f);
    }
}

// The publisher is chosen at block start and kept for the block, so the shown values don't switch
// voice halfway through.
TEST(Voice, OnlyTheNewestVoiceAtBlockStartPublishes) {
    VoiceHarness h(48000.0f, 2);
    h.start(60, 0.3f, 0);
    h.begin_block();
    h.start(72, 0.9f, 1); // started during the block: newer, but not the publisher yet
    VoiceMix mix = h.render();
    EXPECT_TRUE(mix.newest_rendered);
    EXPECT_FLOAT_EQ(mix.published_sources[source_index(ModSource::Velocity)], 0.3f);
    // With a newest voice rendered, the effects use the targets that voice published, even when
    // the route set passed in is empty.
    EXPECT_EQ(effect_targets(mix, ActiveRoutes{}), mix.published_targets);
    h.begin_block();
    // The new block picks the later voice, so its velocity of 0.9 replaces 0.3.
    EXPECT_FLOAT_EQ(h.render().published_sources[source_index(ModSource::Velocity)], 0.9f);
    h.voice(0).active = false;
    h.voice(1).active = false;
    h.begin_block();
    EXPECT_FALSE(h.render().newest_rendered);
}

// A voice's own chain values follow each modulated input as values computed afresh every sample
// do: the same voices with their cache dropped before every sample sound and show the same.
TEST(Voice, OwnChainCacheFollowsEachModulatedInput) {
    struct Case {
        ModTarget target;
        float level_comp_later;
    };
    // The pan rows move no input of the chain; in them only level_comp changes, halfway through,
    // to show that the cache notices it as well.
    const Case cases[] = {
        {ModTarget::Tension, 1.0f},     {ModTarget::Stiffness, 1.0f}, {ModTarget::Weight, 1.0f},
        {ModTarget::StrikeWidth, 1.0f}, {ModTarget::DrivePos, 1.0f},  {ModTarget::ScanRate, 1.0f},
        {ModTarget::Damping, 1.0f},     {ModTarget::Pan, 0.3f},       {ModTarget::Pan, 0.0f},
    };
    for (const Case& c : cases) {
        VoiceHarness cached(48000.0f, 2);
        VoiceHarness fresh(48000.0f, 2);
        for (VoiceHarness* h : {&cached, &fresh}) {
            // 20 Hz over 2400 samples at 48000 is exactly one cycle, so each target moves both
            // ways.
            h->params().lfo1.rate.set_plain(20.0f);
            set_route(h->params(), 5, ModSource::Lfo1, c.target, 0.3f);
            h->activate();
            h->start(50, 0.9f, 0);
            h->start(57, 0.4f, 1);
        }
        for (int n = 0; n < 2400; ++n) {
            if (n == 1200) {
                cached.params().level_comp.set_plain(c.level_comp_later);
                fresh.params().level_comp.set_plain(c.level_comp_later);
            }
            // Dropping the cache before each sample makes this harness the reference that can't
            // hold a stale value.
            fresh.voice(0).chain_cache.valid = false;
            fresh.voice(1).chain_cache.valid = false;
            const VoiceMix a = cached.render();
            const VoiceMix b = fresh.render();
            // Exact equality: a cached value must be the very number that a new computation gives,
            // not a close one.
            ASSERT_EQ(a.left, b.left) << target_index(c.target) << " at " << n;
            ASSERT_EQ(a.right, b.right) << target_index(c.target) << " at " << n;
            for (std::size_t i = 0; i < 2; ++i) {
                ASSERT_EQ(cached.voice(i).drive_signal, fresh.voice(i).drive_signal)
                    << target_index(c.target) << " at " << n;
                ASSERT_EQ(cached.voice(i).drive_position, fresh.voice(i).drive_position)
                    << target_index(c.target) << " at " << n;
            }
        }
    }
}

// Between rebuilds of the frame's parameter fields a voice holds its per-sample values; a
// controller that reaches them through a steady route, the bend and a new note on the voice must
// still move them, as a rebuild every sample does.
TEST(Voice, HeldValuesFollowAControllerAndANoteBetweenFrameRebuilds) {
    // Each pair is driven by the wheel through two steady routes, so one change of the controller
    // has to reach two kinds of held value.
    const std::array<ModTarget, 2> cases[] = {
        {ModTarget::Tension, ModTarget::ScanRate},
        {ModTarget::DriveRate, ModTarget::DriveDepth},
        {ModTarget::Pitch, ModTarget::Pan},
        {ModTarget::FilterCutoff, ModTarget::FilterResonance},
    };
    for (const auto& targets : cases) {
        VoiceHarness held(48000.0f, 2);
        VoiceHarness rebuilt(48000.0f, 2);
        for (VoiceHarness* h : {&held, &rebuilt}) {
            set_route(h->params(), 5, ModSource::ModWheel, targets[0], 0.5f);
            set_route(h->params(), 6, ModSource::ModWheel, targets[1], 0.2f);
            h->activate();
            h->start(50, 0.9f, 0);
            h->start(57, 0.4f, 1);
            // One full render builds the frame. From here on the held harness only has it
            // followed, while the other rebuilds it for every sample.
            h->render();
        }
        float excite_lowpass = 0.0f;
        for (int n = 0; n < 2400; ++n) {
            // Integer division makes a staircase: the wheel rests for 300 samples, then rises by
            // 0.125, up to 0.875. The bend instead moves on every sample and falls back to 0 every
            // 200, so values are tested both at rest and in motion.
            const float wheel = static_cast<float>(n / 300) / 8.0f;
            held.midi().wheel = wheel;
            rebuilt.midi().wheel = wheel;
            const float bend = static_cast<float>(n % 200) / 400.0f;
            held.midi().bend = bend;
            rebuilt.midi().bend = bend;
            // A new note on a sounding voice, away from any rebuild, must replace what the voice
            // held for the old one.
            if (n == 1000) {
                held.start(62, 0.9f, 0);
                rebuilt.start(62, 0.9f, 0);
            }
            // Takes the place of the rebuild inside render and must come before render_voices,
            // which reads the frame.
            follow_frame_playing(held.frame(), held.params(), held.midi(), 0.0f, excite_lowpass);
            VoiceMix a;
            render_voices(held.voices(), held.lanes(), held.frame(), a);
            const VoiceMix b = rebuilt.render();
            const auto target = target_index(targets[0]);
            ASSERT_EQ(a.left, b.left) << target << " at " << n;
            ASSERT_EQ(a.right, b.right) << target << " at " << n;
            for (std::size_t i = 0; i < 2; ++i) {
                ASSERT_EQ(held.voice(i).drive_signal, rebuilt.voice(i).drive_signal)
                    << target << " at " << n;
            }
        }
    }
}

// A voice neither read by a route nor shown skips its LFO waveforms; the LFOs run on regardless,
// so a route added later hears them where they would have been.
TEST(Voice, UnreadLfosRunOnAsReadOnes) {
    const auto render = [](bool read) {
        VoiceHarness h(48000.0f, 2);
        h.params().lfo1.shape.set_plain(static_cast<int>(tamsel::LfoShape::SampleAndHold));
        // 30 Hz over 8 * 256 = 2048 samples is about 1.3 cycles, so at least one new random value
        // is due in the run.
        h.params().lfo1.rate.set_plain(30.0f);
        if (read) {
            // Small pan routes read both LFOs without changing their rates, so the two runs ought
            // to match.
            set_route(h.params(), 5, ModSource::Lfo1, ModTarget::Pan, 0.1f);
            set_route(h.params(), 6, ModSource::Lfo2, ModTarget::Pan, 0.1f);
        }
        h.activate();
        h.start(60, 0.5f, 0);
        h.start(64, 0.5f, 1); // the newest: shown, so always computed
        for (int block = 0; block < 8; ++block) {
            h.begin_block();
            for (int n = 0; n < 256; ++n) {
                h.render();
            }
        }
        // Held value and generator state are kept in the voice, but the running phase is in the
        // lane, so it is copied over before comparing.
        std::array<OscState, 2> lfos{h.voice(0).lfo1, h.voice(0).lfo2};
        lfos[0].phase = h.lanes()[0].lfo1.phase[0];
        lfos[1].phase = h.lanes()[0].lfo2.phase[0];
        return lfos;
    };
    const auto unread = render(false);
    const auto read = render(true);
    for (std::size_t i = 0; i < unread.size(); ++i) {
        EXPECT_EQ(unread[i].phase, read[i].phase) << i;
        EXPECT_EQ(unread[i].held, read[i].held) << i;
        EXPECT_EQ(unread[i].rng, read[i].rng) << i;
    }
    // Without a draw the held values would match trivially.
    EXPECT_NE(read[0].held, 0.0f); // the held value was drawn
}

// The voices step their oscillators side by side; each voice still hears every LFO shape, its
// delay's fade and a drive whose rate an LFO moves exactly as its own oscillators alone would give
// them, in a group the voices only partly fill.
TEST(Voice, OscillatorsStepAsEachVoiceAloneWould) {
    // Keeps a separate copy of each voice's oscillators and steps it by the plain one-voice
    // functions, as the reference for the lanes.
    constexpr int kShapes = 6;
    for (int shape = 0; shape < kShapes; ++shape) {
        SCOPED_TRACE(shape);
        VoiceHarness h(48000.0f, 3);
        h.params().lfo1.shape.set_plain(shape);
        h.params().lfo1.rate.set_plain(40.0f);
        h.params().lfo1.delay.set_plain(0.01f);
        // The offsets of 1 and 2 give the three oscillators different shapes in each pass, and
        // over the six passes each of them meets all six.
        h.params().lfo2.shape.set_plain((shape + 1) % kShapes);
        h.params().lfo2.rate.set_plain(25.0f);
        h.params().drive_shape.set_plain((shape + 2) % kShapes);
        set_route(h.params(), 5, ModSource::Lfo1, ModTarget::Pan, 0.1f);
        set_route(h.params(), 6, ModSource::Lfo2, ModTarget::DriveRate, 0.5f);
        h.activate();
        struct Alone {
            OscState lfo1, lfo2, drive;
            float time = 0.0f;
        };
        std::array<Alone, 3> alone;
        const auto start = [&](std::size_t i, std::uint8_t key) {
            h.start(key, 0.7f, i);
            const Voice& v = h.voice(i);
            // Copied after the start and before the first render, so both sides set out from the
            // same state.
            alone[i] = {v.lfo1, v.lfo2, v.drive_osc, 0.0f};
        };
        // Voice 1 stays idle until sample 700, which leaves a gap in the middle of the group. By
        // then the 480 samples of LFO 1's delay are over for the other two, so the voices also
        // differ in their fade.
        start(0, 60);
        start(2, 67);
        // A reference, so after each render it shows the steps and shapes that were used for that
        // very sample.
        const SampleFrame& f = h.frame();
        for (int n = 0; n < 3000; ++n) {
            if (n == 700) {
                start(1, 64);
            }
            h.render();
            for (std::size_t i = 0; i < alone.size(); ++i) {
                const Voice& v = h.voice(i);
                if (!v.active) {
                    continue;
                }
                Alone& a = alone[i];
                // The fade takes the time before this sample is added; adding first would shift
                // the whole fade by one sample.
                const float lfo1 =
                    advance_osc(a.lfo1, v.lfo1_phase_offset, f.lfo1_step, f.lfo1_shape) *
                    lfo_delay_fade(a.time, true, f.lfo1_delay);
                const float lfo2 =
                    advance_osc(a.lfo2, v.lfo2_phase_offset, f.lfo2_step, f.lfo2_shape);
                a.time += f.inv_sample_rate;
                // The step comes from the voice and not the frame, because LFO 2 moves the drive
                // rate by each voice's own value.
                const float d =
                    advance_osc(a.drive, v.drive_phase_offset, v.held.drive_step, f.drive_shape);
                const float drive = v.held.chain.compensation * (f.excite + v.held.drive_scale * d);
                const RouteLanes& routes = h.lanes()[0].routes;
                ASSERT_EQ(routes.inputs[source_index(ModSource::Lfo1)][i], lfo1)
                    << i << " at " << n;
                ASSERT_EQ(routes.inputs[source_index(ModSource::Lfo2)][i], lfo2)
                    << i << " at " << n;
                // Each voice's sums are those of its own sources, in a group it partly fills.
                const TargetValues all =
                    evaluate_routes(source_values(SourceInputs{
                                        routes.inputs[source_index(ModSource::Env1)][i],
                                        routes.inputs[source_index(ModSource::Env2)][i], lfo1, lfo2,
                                        v.velocity, v.key, f.midi_wheel, f.midi_bend,
                                        f.midi_pressure, v.note_random, f.midi_breath}),
                                    f.active_routes);
                for (const ModTarget t : {ModTarget::Pan, ModTarget::DriveRate}) {
                    ASSERT_EQ(routes.sums[i][target_index(t)], all[target_index(t)])
                        << i << " at " << n;
                }
                ASSERT_EQ(v.drive_signal, drive) << i << " at " << n;
                ASSERT_EQ(h.lanes()[0].lfo1.phase[i], a.lfo1.phase) << i << " at " << n;
                ASSERT_EQ(v.drive_osc.held, a.drive.held) << i << " at " << n;
            }
        }
    }
}

// Rendering runs on the audio thread, where a heap allocation could block and miss the deadline.
TEST(VoiceRealtime, RenderingAllocatesNothingAndStaysFinite) {
    VoiceHarness h(48000.0f, 2);
    h.params().hardening.set_plain(1.0f);
    h.params().bow_pressure.set_plain(1.0f);
    h.params().octave_mix.set_plain(1.0f);
    h.activate();
    // Prepared before the counter exists, so only the rendering itself is counted.
    const NoteStart queued = h.note(70, 1.0f);
    h.start(60, 1.0f, 0);
    h.start(67, 1.0f, 1);
    vorlane::testing::AllocationCounter counter;
    for (int n = 0; n < 20000; ++n) {
        // Brings the handover fade and a start from within render into the counted stretch, not
        // just steady playing.
        if (n == 5000) {
            h.voice(1).pending_start = queued;
        }
        const VoiceMix mix = h.render();
        ASSERT_TRUE(std::isfinite(mix.left) && std::isfinite(mix.right)) << n;
    }
    EXPECT_EQ(counter.allocations(), 0u);
}

} // namespace
} // namespace vorlane
