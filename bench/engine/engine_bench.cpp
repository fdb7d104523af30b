// Voice rendering cost per output sample at 48 kHz, frame building included.
#include "platform/plugin/denormal_guard.hpp"
#include "tests/support/voice_harness.hpp"

#include <benchmark/benchmark.h>

namespace {

void render_voices(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    const auto scan_rate = static_cast<float>(state.range(1));
    platform::plugin::DenormalGuard denormals;
    vorlane::testing::VoiceHarness h(48000.0f, voices);
    h.params().scan_rate.set_plain(scan_rate);
    h.activate();
    for (std::size_t v = 0; v < voices; ++v) {
        h.start(static_cast<std::uint8_t>(48 + 3 * v), 0.8f, v);
    }
    h.begin_block();
    constexpr int kBlock = 512;
    for (auto _ : state) {
        for (int n = 0; n < kBlock; ++n) {
            benchmark::DoNotOptimize(h.render());
        }
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(kBlock) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(render_voices)
    ->ArgNames({"voices", "scan_rate"})
    ->Args({0, 1500})
    ->Args({1, 1500})
    ->Args({1, 5000})
    ->Args({8, 1500})
    ->Args({8, 5000});

} // namespace
