/*
 * Plays a pseudo-random performance through the whole synth with its effects on, and checks that
 * the output stays finite and free of subnormals and that processing leaves the heap alone. The
 * performance object fills its event lists for a block, then renders that block through the
 * runner. Its sample clock runs on from block to block, so how often events come depends on
 * samples played, not on block size. Fixed seeds make a run repeatable.
 */
#include "src/lib/synth_plugin.hpp"
#include "tests/src/lib/preset_fixtures.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace vorlane {
namespace {

using platform::plugin::HostEventKind;
using platform::plugin::HostNoteEvent;
using platform::plugin::HostParamChange;
using testing::control;
using testing::event_of;
using testing::note_off;
using testing::note_on;
using testing::SynthRunner;

// Every effect on at mix 0.5, and an LFO route into the effects so their modulation runs too.
void everything_on(SynthRunner& r) {
    SynthParams& p = r.params();
    testing::switch_every_effect_on(p, 0.5f);
    auto& slot = p.mod_matrix.slots[5];
    slot.target.set_plain(static_cast<int>(tamsel::ModTarget::FxReverbMix));
    slot.amount.set_plain(0.3f);
}

// A musician's phrase spread over the block stream: chords, releases, pedal, bend, wheel,
// automation of a few smoothed parameters, a preset change now and then.
class Performance {
public:
    Performance(SynthRunner& r, std::uint32_t seed) : r_(r), rng_(seed) {
        for (const char* id : {"gain", "filter_cutoff", "scan_rate", "fx_delay_time", "stiffness",
                               "fx_flanger_fb", "detune"}) {
            automated_.push_back(r.param_index(id));
        }
        // The test's own lists must not allocate inside the counted region either.
        held_.reserve(4096);
        // Clearing a vector keeps its capacity, so these reserves last for the whole run. A block
        // of 4096 frames holds at most 14 events, and held keys pile up slowly, as one starts
        // every 2400 samples and one ends every 3100.
        events_.reserve(4096);
        changes_.reserve(4096);
    }

    void next_block(std::uint32_t frames) {
        events_.clear();
        changes_.clear();
        for (std::uint32_t t = 0; t < frames; ++t) {
            // The clock steps here, once per frame, and the tests below read the stepped value.
            // With 1000-frame blocks the first note falls at offset 399 of the third block.
            // Walking t upwards keeps the events in time order.
            if (++clock_ % 2400 == 0) {
                const int key = 36 + static_cast<int>(rng_() % 60);
                events_.push_back(note_on(t, key, 0.2f + 0.8f * unit()));
                held_.push_back(key);
            }
            // The oldest key goes first. A key drawn twice is listed twice and gets a note-off for
            // each entry.
            if (clock_ % 3100 == 0 && !held_.empty()) {
                events_.push_back(note_off(t, held_.front()));
                held_.erase(held_.begin());
            }
            if (clock_ % 1000 == 0) {
                events_.push_back(event_of(HostEventKind::PitchBend, t, unit()));
                events_.push_back(
                    control(t, static_cast<std::uint8_t>(rng_() % 2 ? 1 : 64), unit()));
                changes_.push_back({t, automated_[rng_() % automated_.size()], unit()});
            }
        }
        // The last value is drawn anew for each block, from 100 to 160, so it jumps between
        // blocks, empty ones included.
        r_.render(frames, events_, changes_, 100.0 + 60.0 * unit());
    }

private:
    float unit() { return static_cast<float>(rng_() % 10001) / 10000.0f; }

    SynthRunner& r_;
    std::mt19937 rng_;
    std::uint64_t clock_ = 0;
    std::vector<std::uint32_t> automated_;
    std::vector<int> held_;
    std::vector<HostNoteEvent> events_;
    std::vector<HostParamChange> changes_;
};

// A subnormal counts as finite, so it needs its own test; zero passes both.
bool healthy(float v) {
    return std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL;
}

TEST(Realtime, EveryRateAndBlockSizeGivesFiniteNormalOutput) {
    const std::vector<double> rates{22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
    const std::vector<int> sizes{0, 1, 7, 32, 256, 1024, 4096, -1}; // -1: random up to 2048
    for (const double rate : rates) {
        for (const int size : sizes) {
            SynthRunner r(rate);
            everything_on(r);
            r.activate(rate);
            Performance play(r, 7);
            std::mt19937 sizes_rng(11);
            const auto total = static_cast<std::uint64_t>(0.3 * rate);
            std::uint64_t done = 0;
            std::size_t blocks = 0;
            // At size 0 `done` never moves, so only the block cap ends the loop. Size 1 meets the
            // cap too: 0.3 s at 22050 Hz would take 6615 blocks.
            while (done < total && blocks < 4000) {
                const auto frames =
                    static_cast<std::uint32_t>(size >= 0 ? size : sizes_rng() % 2049);
                play.next_block(frames);
                for (std::uint32_t n = 0; n < frames; ++n) {
                    ASSERT_TRUE(healthy(r.left()[n]) && healthy(r.right()[n]))
                        << "rate " << rate << " size " << size << " sample " << done + n;
                }
                done += frames;
                // One reset in mid-phrase, with keys still held. Runs in large blocks end before
                // it: 0.3 s at 48 kHz is four blocks of 4096.
                if (++blocks == 40) {
                    r.instance().reset();
                }
            }
            // The new rate must differ from the one just played, hence the other choice at 48 kHz.
            ASSERT_TRUE(r.activate(rate == 48000.0 ? 96000.0 : 48000.0));
            play.next_block(64);
            for (std::uint32_t n = 0; n < 64; ++n) {
                ASSERT_TRUE(healthy(r.left()[n])) << "after re-activation at rate " << rate;
            }
        }
    }
}

TEST(Realtime, ProcessNeitherAllocatesNorFrees) {
    SynthRunner r(48000.0);
    everything_on(r);
    r.activate(48000.0);
    Performance play(r, 3);
    std::mt19937 sizes_rng(5);
    for (int block = 0; block < 1200; ++block) {
        const auto frames = static_cast<std::uint32_t>(block % 3 == 0 ? 256 : sizes_rng() % 700);
        // Editor notes start at blocks 0, 50, 100 and end 25 blocks later. They are queued before
        // the counter exists, so only taking them out of the queue falls inside the counted
        // region.
        if (block % 50 == 0) {
            push_note_event(*r.synth().editor_channels.editor_to_audio.note_queue,
                            tamsel::queued_note_on(72, 0.7f));
        }
        if (block % 50 == 25) {
            push_note_event(*r.synth().editor_channels.editor_to_audio.note_queue,
                            tamsel::queued_note_off(72));
        }
        const testing::AllocationCounter counter;
        play.next_block(frames);
        ASSERT_EQ(counter.allocations(), 0u) << "block " << block;
        ASSERT_EQ(counter.deallocations(), 0u) << "block " << block;
    }
    // A silent synth would pass the checks above without proving much, so notes must have started.
    EXPECT_GT(r.synth().note_counter, 20u);
}

} // namespace
} // namespace vorlane
