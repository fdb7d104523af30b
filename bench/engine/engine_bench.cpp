// Voice rendering cost per output sample at 48 kHz, frame building included. The voices play keys
// a minor third apart from `first_key` up; from key 72 on the read heads blend in a cubic, from
// key 76 on they band-limit.
#include "platform/plugin/denormal_guard.hpp"
#include "platform/plugin/param_changes.hpp"
#include "src/lib/sample_frame_update.hpp"
#include "tests/support/voice_harness.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace vorlane;

void render_voices(benchmark::State& state) {
    const auto voices = static_cast<std::size_t>(state.range(0));
    const auto scan_rate = static_cast<float>(state.range(1));
    const auto first_key = static_cast<int>(state.range(2));
    platform::plugin::DenormalGuard denormals;
    testing::VoiceHarness h(48000.0f, voices);
    h.params().scan_rate.set_plain(scan_rate);
    h.activate();
    for (std::size_t v = 0; v < voices; ++v) {
        h.start(static_cast<std::uint8_t>(first_key + 3 * static_cast<int>(v)), 0.8f, v);
    }
    h.begin_block();
    // As the block loop drives the frame: only parameter groups that moved are stepped, so the
    // voices keep what they derived from resting fields (the harness's per-sample render steps
    // every group and so makes each voice derive everything anew each sample).
    SampleFrame& frame = h.frame();
    platform::plugin::ParamChangeWatch watch(h.params().changes());
    float excite_lowpass = 0.0f;
    VoiceMix mix;
    constexpr int kBlock = 512;
    for (auto _ : state) {
        for (int n = 0; n < kBlock; ++n) {
            watch.rebuild_if_due([&](platform::plugin::ParamGroups due) {
                step_frame_params(frame, h.params(), due);
            });
            follow_frame_playing(frame, h.params(), h.midi(), 0.0f, excite_lowpass);
            mix.left = 0.0f;
            mix.right = 0.0f;
            mix.newest_rendered = false;
            render_voices(h.voices(), h.lanes(), frame, mix);
            benchmark::DoNotOptimize(mix.left);
        }
        settle_published(mix);
    }
    state.counters["ns_per_sample"] =
        benchmark::Counter(static_cast<double>(kBlock) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(render_voices)
    ->ArgNames({"voices", "scan_rate", "first_key"})
    ->Args({0, 1500, 48})
    ->Args({1, 1500, 48})
    ->Args({1, 5000, 48})
    ->Args({8, 1500, 48})
    ->Args({8, 5000, 48})
    ->Args({8, 1500, 84})
    ->Args({8, 5000, 84});

} // namespace
