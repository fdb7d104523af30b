/*
 * Measures the synth in process, without loading a built library. Each benchmark picks a voice
 * count, scan rate and effect switch; the shared function sets the parameters, activates the
 * runner, starts the chord in one untimed block and then times one block per iteration. The block
 * size comes from the benchmark's argument.
 */
#include "tests/support/synth_runner.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using vorlane::testing::note_on;
using vorlane::testing::SynthRunner;

constexpr double kRate = 48000.0;

// The whole instrument through the framework instance, one host block per iteration;
// "realtime" is seconds of audio rendered per second of processor time.
void render_blocks(benchmark::State& state, int voices, float scan_rate, bool effects) {
    const auto block = static_cast<std::uint32_t>(state.range(0));
    SynthRunner r(kRate);
    auto& fx = r.params().fx;
    if (effects) {
        for (auto* on : {&fx.filter.on, &fx.distortion.on, &fx.chorus.on, &fx.flanger.on,
                         &fx.delay.on, &fx.reverb.on, &fx.eq.on}) {
            on->set_value(true);
        }
        for (auto* mix : {&fx.filter.mix, &fx.distortion.mix, &fx.chorus.mix, &fx.flanger.mix,
                          &fx.delay.mix, &fx.reverb.mix, &fx.eq.mix}) {
            mix->set_plain(0.5f);
        }
    }
    // Zero means the scan rate is left alone.
    if (scan_rate > 0.0f) {
        r.params().scan_rate.set_plain(scan_rate);
    }
    r.activate(kRate);
    std::vector<vorlane::testing::HostNoteEvent> chord;
    for (int v = 0; v < voices; ++v) {
        chord.push_back(note_on(0, 48 + 3 * v));
    }
    // The chord starts here, before timing, and no note-off is ever sent, so the timed blocks
    // carry no events.
    r.render(block, chord);
    for (auto _ : state) {
        r.render(block);
        benchmark::DoNotOptimize(r.left().data());
    }
    // A block of 256 frames is about 5.33 ms of audio; if it takes 0.1 ms to render, the figure is
    // about 53.
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(block) / kRate,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_EightVoicesEveryEffect(benchmark::State& s) {
    render_blocks(s, 8, 0.0f, true);
}
void BM_EightVoicesEveryEffectScan5000(benchmark::State& s) {
    render_blocks(s, 8, 5000.0f, true);
}
void BM_IdleDefaultSound(benchmark::State& s) {
    render_blocks(s, 0, 0.0f, false);
}

BENCHMARK(BM_EightVoicesEveryEffect)->Arg(256)->Arg(32);
BENCHMARK(BM_EightVoicesEveryEffectScan5000)->Arg(256);
BENCHMARK(BM_IdleDefaultSound)->Arg(256);

} // namespace
