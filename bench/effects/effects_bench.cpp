/*
 * Times the effects chain at 48 kHz over 512 samples of noise per iteration: sample by sample with
 * fixed settings, in blocks of 32 with the same settings, and sample by sample with settings
 * stepped from a parameter frame. Chain, parameters and input are built ahead of the timed loop,
 * and the chain's state carries on from one iteration to the next. Each benchmark ends in the same
 * report, so the three costs per stereo sample can be compared.
 */
#include "platform/plugin/denormal_guard.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tamsel/src/effects/effects_chain.hpp"
#include "tamsel/src/effects/fx_frame.hpp"
#include "tests/support/fx_settings_fixtures.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using namespace tamsel;

constexpr float rate = 48000.0f;
// Samples per iteration. Keep it a multiple of the 32-sample piece further down, whose loop hands
// over whole pieces only: 512 makes 16 of them.
constexpr std::size_t block = 512;

// All seven effects at mix 0.5 with every EQ stage present.
FxSettings busy_settings() {
    FxSettings s = vorlane::testing::every_eq_stage(vorlane::testing::every_mix(0.5f));
    s.dist_drive = 4.0f;
    return s;
}

// Every effect on, in the default order, the reverb's pre-delay at 20 ms.
EffectsChain every_effect_chain() {
    EffectsChain chain = new_effects_chain(rate);
    apply_chain_configuration(chain, default_effect_order,
                              {true, true, true, true, true, true, true}, 0.02f);
    return chain;
}

// The seed is fixed, so each call repeats one sequence and a longer result merely extends a
// shorter one. Two channels differ only if one is read at an offset.
std::vector<float> noise(std::size_t count) {
    std::vector<float> out(count);
    std::uint32_t seed = 99;
    for (float& v : out) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly, and 16777216 is 2^24, so values
        // lie from -0.25 up to just below 0.25; a shifted seed of 8388608 gives 0.
        v = 0.5f * (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f);
    }
    return out;
}

void report(benchmark::State& state) {
    // Call this after the timed loop, when the iteration count is final. 1000 iterations make
    // 512000 samples; over 0.1 s that reports about 195 ns.
    const auto samples = static_cast<double>(state.iterations() * block);
    // Seconds per stereo sample, shown with its prefix ("283n" is 283 ns).
    state.counters["per_stereo_sample"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EffectsChainAllOn(benchmark::State& state) {
    platform::plugin::DenormalGuard guard;
    EffectsChain chain = every_effect_chain();
    const FxSettings settings = busy_settings();
    const std::vector<float> left = noise(block);
    // One sample longer because the loop reads right[i + 1], up to index 512.
    const std::vector<float> right = noise(block + 1);
    for (auto _ : state) {
        for (std::size_t i = 0; i < block; ++i) {
            const StereoSample out = process_effects(chain, left[i], right[i + 1], settings);
            benchmark::DoNotOptimize(out);
        }
    }
    report(state);
}
BENCHMARK(BM_EffectsChainAllOn);

// The same in pieces of 32 samples, as the block loop hands them over.
void BM_EffectsChainAllOnPieces(benchmark::State& state) {
    platform::plugin::DenormalGuard guard;
    EffectsChain chain = every_effect_chain();
    const FxSettings settings = busy_settings();
    const std::vector<float> left = noise(block);
    const std::vector<float> right = noise(block + 1);
    std::vector<float> out_left(block);
    std::vector<float> out_right(block);
    constexpr std::size_t piece = 32;
    for (auto _ : state) {
        // The block call works in place, so both buffers are refilled each time; otherwise the
        // chain would be fed its own output. The copies are part of the measured time.
        out_left = left;
        std::copy(right.begin() + 1, right.end(), out_right.begin());
        for (std::size_t i = 0; i < block; i += piece) {
            process_effects_block(chain, out_left.data() + i, out_right.data() + i, piece,
                                  settings);
        }
        benchmark::DoNotOptimize(out_left.data());
        benchmark::DoNotOptimize(out_right.data());
    }
    report(state);
}
BENCHMARK(BM_EffectsChainAllOnPieces);

// The same with the per-sample parameter frame and the per-block configuration.
void BM_EffectsChainAllOnWithFrame(benchmark::State& state) {
    platform::plugin::DenormalGuard guard;
    FxParams params = new_fx_params(busy_settings());
    for (auto* on : {&params.filter.on, &params.flanger.on, &params.eq.on}) {
        on->set_value(true);
    }
    params.reverb.pre_delay.set_plain(0.02f);
    EffectsChain chain = new_effects_chain(rate);
    const std::vector<float> left = noise(block);
    const std::vector<float> right = noise(block + 1);
    for (auto _ : state) {
        // Runs once per 512 samples, while the settings are stepped for each sample; both are
        // inside the timed loop.
        configure_effects_chain(params, chain);
        for (std::size_t i = 0; i < block; ++i) {
            const FxSettings settings = next_fx_settings(params, 120.0f);
            const StereoSample out = process_effects(chain, left[i], right[i + 1], settings);
            benchmark::DoNotOptimize(out);
        }
    }
    report(state);
}
BENCHMARK(BM_EffectsChainAllOnWithFrame);

} // namespace
