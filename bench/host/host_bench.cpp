// The built library through its CLAP entry, as a host drives it: renders of 10 s and the time
// a scanning host waits for an instance. "realtime" is audio seconds per wall-clock second,
// "realtime_cpu" per second of processor time (the render runs on a thread of its own).

#include "platform/plugin/param_id.hpp"
#include "tools/host/clap_instance.hpp"
#include "tools/host/clap_library.hpp"
#include "tools/host/render.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

namespace host = vorlane::host;
using platform::plugin::param_id_of_text;

constexpr double kRate = 48000.0;
constexpr double kSeconds = 10.0;

// Unwraps a result or ends the whole run with status 1 after printing the error. The value is
// moved out, so move-only types such as the unique_ptr from create pass through.
template <typename T> T must(host::Result<T> v) {
    if (!v) {
        std::fprintf(stderr, "bench_host: %s\n", v.error().c_str());
        std::exit(1);
    }
    return std::move(v.value());
}

std::unique_ptr<host::ClapInstance> open_instance() {
    return must(host::ClapInstance::create(must(host::ClapLibrary::open(VORLANE_LIBRARY)), ""));
}

// Counts the processor time of every thread in the process, so work done on a render thread is
// included. 2 s and 500000000 ns give 2.5.
double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void set(host::ClapInstance& plugin, const std::string& text_id, const std::string& text) {
    // The plug-in itself turns the text into a parameter value. A refusal ends the run, so no
    // figure is reported for a sound that was only partly set up.
    const auto value = plugin.text_to_value(param_id_of_text(text_id), text);
    if (!value) {
        std::fprintf(stderr, "bench_host: %s refused %s\n", text_id.c_str(), text.c_str());
        std::exit(1);
    }
    const host::ParamChange change{param_id_of_text(text_id), *value};
    // The span points at the local change, which lives until the call returns.
    plugin.apply_params(std::span(&change, 1));
}

void render_10s(benchmark::State& state, int voices, const char* scan_rate, bool effects,
                std::uint32_t block) {
    // One instance serves all iterations, and opening and setting it up stay outside the timed
    // loop.
    auto plugin = open_instance();
    if (effects) {
        for (const char* fx : {"filter", "dist", "chorus", "flanger", "delay", "reverb", "eq"}) {
            set(*plugin, std::string("fx_") + fx + "_on", "On");
            set(*plugin, std::string("fx_") + fx + "_mix", "0.5");
        }
    }
    // Null leaves the scan rate as the instance has it.
    if (scan_rate != nullptr) {
        set(*plugin, "scan_rate", scan_rate);
    }
    std::string text;
    for (int v = 0; v < voices; ++v) {
        // One script line per voice, a minor third apart: eight voices give keys 48, 51 and so on
        // up to 69. With no voices the script stays empty.
        text += "0 on " + std::to_string(48 + 3 * v) + " 0.8\n";
    }
    const host::NoteScript script = must(host::parse_note_script(text, kRate));
    host::RenderOptions options;
    options.sample_rate = kRate;
    options.block_sizes = {block};
    // 10 s at 48000 Hz is 480000 frames, which is 1875 blocks of 256 or 15000 blocks of 32.
    options.length = static_cast<std::uint64_t>(kSeconds * kRate);
    double cpu_seconds = 0;
    for (auto _ : state) {
        const double before = process_cpu_seconds();
        auto result = must(host::render(*plugin, script, options));
        cpu_seconds += process_cpu_seconds() - before;
        benchmark::DoNotOptimize(result.stats.peak);
    }
    // The library multiplies this by the iteration count and divides by the measured time: three
    // renders in 1.5 s give 10 * 3 / 1.5 = 20.
    state.counters["realtime"] =
        benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
    // The same against processor time, steadier on a loaded machine.
    state.counters["realtime_cpu"] =
        kSeconds * static_cast<double>(state.iterations()) / cpu_seconds;
}

void BM_EightVoicesEveryEffect(benchmark::State& s) {
    render_10s(s, 8, nullptr, true, 256);
}
void BM_EightVoicesEveryEffectScan5000(benchmark::State& s) {
    render_10s(s, 8, "5000", true, 256);
}
void BM_EightVoicesEveryEffectBlock32(benchmark::State& s) {
    render_10s(s, 8, nullptr, true, 32);
}
void BM_IdleDefaultSound(benchmark::State& s) {
    render_10s(s, 0, nullptr, false, 256);
}

// dlopen, clap_entry.init, get_factory, create_plugin and init; then everything let go, so
// each iteration loads the library afresh.
void BM_LoadAndCreate(benchmark::State& state) {
    for (auto _ : state) {
        // The instance is destroyed at the end of the loop body, so the time includes teardown as
        // well as loading.
        auto plugin = open_instance();
        benchmark::DoNotOptimize(plugin.get());
    }
}

// Real time makes the rate use the wall clock; the main thread's processor time would miss a
// render running on another thread.
BENCHMARK(BM_EightVoicesEveryEffect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EightVoicesEveryEffectScan5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_EightVoicesEveryEffectBlock32)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_IdleDefaultSound)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadAndCreate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
