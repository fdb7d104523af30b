// Audio through the real entry: every rate and block size a host may use, odd buffer shapes,
// and a process call that neither allocates nor waits on a lock.

#include "platform/plugin/clap/ext/audio_ports_config.hpp"
#include "platform/plugin/param_id.hpp"
#include "tests/host/clap_driver.hpp"
#include "tests/support/allocation_counter.hpp"
#include "tools/host/render.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>

namespace {

// Every blocking pthread mutex call made while the calling thread counts; try-locks are free.
thread_local bool counting_waits = false;
// Atomic because several threads may lock at the same moment, while the flag above is per thread,
// so a lock taken by a thread that is not counting leaves the total alone.
std::atomic<std::size_t> waits{0};

// RTLD_NEXT starts the search after the object that asks, so a wrapper below gets the real
// function and not itself, which would recurse without end.
template <typename Fn> Fn real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

// With this name and C linkage the definition comes ahead of the system's in symbol lookup, so
// callers arrive here first. The call is then passed on unchanged, so locking behaves as usual.
extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
    static const auto next = real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
    if (counting_waits) {
        waits.fetch_add(1);
    }
    return next(m);
}

// A lock with a deadline may still block until the deadline passes, so it counts as a wait too.
extern "C" int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t) {
    static const auto next =
        real<int (*)(pthread_mutex_t*, const struct timespec*)>("pthread_mutex_timedlock");
    if (counting_waits) {
        waits.fetch_add(1);
    }
    return next(m, t);
}

// Timed waits against a chosen clock go through this separate function, so without its own hook
// they would be missed.
extern "C" int pthread_mutex_clocklock(pthread_mutex_t* m, clockid_t c, const struct timespec* t) {
    static const auto next = real<int (*)(pthread_mutex_t*, clockid_t, const struct timespec*)>(
        "pthread_mutex_clocklock");
    if (counting_waits) {
        waits.fetch_add(1);
    }
    return next(m, c, t);
}

namespace vorlane::e2e {
namespace {

// Controller 64 is at 127 from 900 to 8000, so both off lines, at 2000 and 7000, come while the
// pedal is down, with bend and parameter changes arriving in between.
const char* const phrase = R"(0 on 60 0.9
0 on 64 0.7
0 on 67 0.8
900 cc 64 127
1500 param gain 0.9
2000 off 60
2500 midi-on 71 100 4
3000 bend 4000
4000 param filter_cutoff 0.2
4100 param fx_delay_time 0.1
5000 cc 1 100
6000 on 72 1
6500 cc 11 60
7000 off -1
8000 cc 64 0
9000 pressure 90
9500 choke 72
10000 on 48 0.5
)";

host::RenderOptions options_for(double rate, std::vector<std::uint32_t> sizes) {
    host::RenderOptions options;
    options.sample_rate = rate;
    options.block_sizes = std::move(sizes);
    // A quarter of a second at any rate, cut down to whole frames: 44100 Hz gives 11025 and 22050
    // Hz gives 5512.
    options.length = static_cast<std::uint64_t>(0.25 * rate);
    options.map_text_id = [](std::string_view id) -> std::optional<std::uint32_t> {
        return platform::plugin::param_id_of_text(id);
    };
    return options;
}

// One instance per rate goes through all eight block-size lists, so the later renders run on an
// instance that has already played.
TEST(Audio, EveryRateAndBlockSizeStaysFiniteAndNormal) {
    const auto parsed = host::parse_note_script(phrase, 48000);
    ASSERT_TRUE(parsed.has_value());
    const auto& script = parsed.value();
    // The list {0, 64} brings in blocks without a single frame.
    const std::vector<std::vector<std::uint32_t>> block_sizes{
        {0, 64}, {1}, {7}, {32}, {256}, {1024}, {4096}, host::random_block_sizes(200, 2048, 3)};
    for (const double rate : {22050.0, 44100.0, 48000.0, 96000.0, 192000.0}) {
        ClapDriver d;
        d.all_effects_at_half_mix();
        for (const auto& sizes : block_sizes) {
            auto result = host::render(d.instance(), script, options_for(rate, sizes));
            ASSERT_TRUE(result.has_value()) << result.error();
            const auto& stats = result.value().stats;
            // The message shows only the first size of a list, so "blocks of 0" means the list {0,
            // 64}.
            EXPECT_EQ(stats.non_finite, 0u) << rate << " Hz, blocks of " << sizes.front();
            EXPECT_EQ(stats.subnormal, 0u) << rate << " Hz, blocks of " << sizes.front();
            // Silence has no non-finite or subnormal samples either, so without a peak the two
            // counts above would prove nothing.
            EXPECT_GT(stats.peak, 0.0) << rate << " Hz, blocks of " << sizes.front();
        }
        // Re-activation at another rate and a reset between blocks, with voices sounding.
        ASSERT_TRUE(d.activate(rate));
        d.process(512, {note_on(0, 50)});
        // Picks a rate that differs from the one in use: 48000 goes to 96000, any other goes to
        // 48000.
        ASSERT_TRUE(d.activate(rate == 48000.0 ? 96000.0 : 48000.0));
        d.instance().reset();
        const Stereo after = d.process(2048, {note_on(0, 62)});
        for (const float v : after.left) {
            // An exact zero passes, since it is classed as FP_ZERO and not as subnormal.
            ASSERT_TRUE(std::isfinite(v) && std::fpclassify(v) != FP_SUBNORMAL);
        }
    }
}

// Rates past either end would hang the chain's step loop, take seconds a block or size the
// effects' buffers beyond memory: they are refused before anything is built from them.
TEST(Audio, RatesOutsideTheRangeAreRefusedAndTheExtremesPlay) {
    // 999 and 1536001 lie just outside the range. 1e-50 becomes zero and 1e39 becomes infinite
    // when narrowed to float, so the check must also hold for values only a double can carry.
    for (const double rate : {1e-50, 0.5, 999.0, 1536001.0, 1e9, 1e39}) {
        ClapDriver d;
        // Goes to the instance directly, so the answer is that of activation alone and not of the
        // start of processing that the driver's own activate adds.
        EXPECT_FALSE(d.instance().activate(rate, 1024)) << rate << " Hz";
        // The driver fills its buffers with 1e9 before the call, so a peak of zero means silence
        // was really written.
        EXPECT_EQ(peak(d.process(256, {note_on(0, 60)}).left), 0.0) << rate << " Hz";
    }
    for (const double rate : {1000.0, 1536000.0}) {
        ClapDriver d;
        d.all_effects_at_half_mix();
        d.set("scan_rate", 1.0); // the most chain steps per sample
        ASSERT_TRUE(d.activate(rate, 1024)) << rate << " Hz";
        // Two blocks of 1024 frames, each as long as the activation allows.
        const Stereo out = d.render(2048, 1024, {note_on(0, 96, 1.0)});
        for (const float v : out.left) {
            ASSERT_TRUE(std::isfinite(v)) << rate << " Hz";
        }
        EXPECT_GT(peak(out.left), 0.0) << rate << " Hz";
    }
}

// Runs that differ only in the aux bus or the layout are compared sample for sample, which works
// because each starts from a fresh instance.
TEST(Audio, MonoOutputAndAnAbsentSilentOrLiveExciteInput) {
    const auto run = [](std::uint32_t layout, const Stereo* aux, std::uint32_t channels = 2) {
        ClapDriver d;
        const auto* configs =
            d.extension<clap::PluginAudioPortsConfig>(clap::ext_audio_ports_config);
        // The layout has to be chosen before activation, as an active instance refuses the change.
        EXPECT_TRUE(configs->select(d.plugin(), layout));
        d.set("sidechain_input", 1.0);
        EXPECT_TRUE(d.activate(48000));
        // The note starts in this block, whose audio is dropped; the comparison uses the next one,
        // with the note already sounding.
        d.process(256, {note_on(0, 60)}, std::nullopt, aux, channels);
        return d.process(2048, {}, std::nullopt, aux ? aux : nullptr, channels);
    };
    // As long as the longest block fed below, because the driver passes bare pointers and the
    // plug-in may read one sample per frame.
    Stereo silent{std::vector<float>(2048), std::vector<float>(2048)};
    Stereo tone = silent;
    for (std::size_t i = 0; i < tone.left.size(); ++i) {
        // A sine of peak 0.5; 0.05 radians per sample is about 382 Hz at 48000 Hz.
        tone.left[i] = tone.right[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    }
    const Stereo absent = run(0, nullptr);
    EXPECT_GT(peak(absent.left), 0.0);
    EXPECT_EQ(run(0, &silent).left, absent.left);
    EXPECT_EQ(run(1, nullptr).left, absent.left) << "the layout without the excite input";
    EXPECT_NE(run(0, &tone).left, absent.left) << "the excite input does not reach the chain";

    const Stereo mono = run(0, nullptr, 1);
    EXPECT_TRUE(mono.right.empty());
    EXPECT_GT(peak(mono.left), 0.0);
    for (const float v : mono.left) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

// Hosts may skip work behind a silent channel: an exact-zero channel is reported constant, a
// sounding one never is.
TEST(Audio, SilentChannelsAreReportedAndSoundingOnesAreNot) {
    ClapDriver d;
    ASSERT_TRUE(d.activate(48000));
    // The mask has one bit per channel. The driver sets all 64 bits before the call, so exactly
    // 0b11 can only come from the plug-in.
    EXPECT_EQ(d.process(256).silent, 0b11u) << "idle";
    const Stereo sounding = d.process(256, {note_on(0, 60)});
    ASSERT_GT(peak(sounding.left), 0.0);
    EXPECT_EQ(sounding.silent, 0u);
    EXPECT_EQ(d.process(256, {}, std::nullopt, nullptr, 1).silent, 0u) << "mono, still sounding";
}

TEST(Audio, ProcessNeitherAllocatesNorWaitsOnALock) {
    ClapDriver d;
    d.all_effects_at_half_mix();
    {
        // The hooks see into the library: activation locks and allocates there.
        const testing::AllocationCounter counter;
        counting_waits = true;
        ASSERT_TRUE(d.activate(48000, 1024));
        counting_waits = false;
        ASSERT_GT(counter.allocations(), 0u);
        // Reads the count and clears it in one step, so the check at the end covers the process
        // calls alone.
        ASSERT_GT(waits.exchange(0), 0u);
    }
    // Written by the audio thread and read after the join, which orders the two, so plain integers
    // are enough.
    std::size_t allocations = 0;
    std::size_t frees = 0;
    std::size_t blocks_with_sound = 0;
    // Events are made up front: only the plug-in's process call is counted.
    std::vector<std::vector<AnyEvent>> blocks(2000);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Keys run from 40 to 87.
        const auto key = static_cast<std::int16_t>(40 + (b * 7) % 48);
        if (b % 4 == 0) {
            blocks[b].push_back(note_on(static_cast<std::uint32_t>(b % 200), key));
        }
        if (b % 4 == 2) {
            // Ends the note begun two blocks earlier: block 6 computes 40 + (4 * 7) % 48 = 68, the
            // key block 4 switched on.
            blocks[b].push_back(note_off(10, static_cast<std::int16_t>(40 + ((b - 2) * 7) % 48)));
        }
        blocks[b].push_back(param(static_cast<std::uint32_t>(b % 256), id_of("filter_cutoff"),
                                  0.3 + 0.4 * std::sin(0.01 * static_cast<double>(b))));
        blocks[b].push_back(midi(100, 0xE0, 0, static_cast<std::uint8_t>(b % 128)));
        // The pedal is down for 32 blocks and up for the next 32, so released notes pile up and
        // are then let go together.
        blocks[b].push_back(midi(120, 0xB0, 64, b % 64 < 32 ? 127 : 0));
    }
    // counting_waits belongs to the thread that sets it, so it has to be raised in here, around
    // the call.
    std::thread audio([&] {
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const std::uint32_t frames = b % 5 == 0 ? 1024 : 256;
            Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
            float* channels[2] = {out.left.data(), out.right.data()};
            // The call is put together by hand because the driver's process builds vectors of its
            // own, which would be counted as the plug-in's allocations.
            clap::AudioBuffer output{channels, nullptr, 2, 0, 0};
            std::vector<const clap::EventHeader*> headers;
            for (const AnyEvent& e : blocks[b]) {
                headers.push_back(&e.header);
            }
            const clap::InputEvents in{&headers,
                                       [](const clap::InputEvents* l) {
                                           return static_cast<std::uint32_t>(
                                               static_cast<decltype(headers)*>(l->ctx)->size());
                                       },
                                       [](const clap::InputEvents* l, std::uint32_t i) {
                                           return (*static_cast<decltype(headers)*>(l->ctx))[i];
                                       }};
            const clap::Process process{-1, frames, nullptr, nullptr, &output, 0, 1, &in, nullptr};
            {
                // This scope holds the process call and nothing that allocates for the test;
                // buffers and event pointers are ready before it opens.
                const testing::AllocationCounter counter;
                counting_waits = true;
                d.plugin()->process(d.plugin(), &process);
                counting_waits = false;
                allocations += counter.allocations();
                frees += counter.deallocations();
            }
            blocks_with_sound += peak(out.left) > 0 ? 1 : 0;
        }
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
    EXPECT_EQ(waits.load(), 0u);
    // Fewer than 100 of the 2000 blocks may be silent, so the zero counts come from an instrument
    // at work.
    EXPECT_GT(blocks_with_sound, 1900u);
}

} // namespace
} // namespace vorlane::e2e
