// The built library's editor, opened through its real CLAP entry in our own host under a
// private Xvfb: open to first frame on screen, then the CPU of the window thread over a stretch
// with nothing changing and over a stretch while the instrument plays (notes, the scope and the
// redraw flag moving every block). Seconds per stretch: VORLANE_BENCH_SECONDS (default 10);
// VORLANE_BENCH_LIBRARY names another build of the library, for A/B.
#include "bench/gui_frame/thread_time.hpp"
#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using vorlane::e2e::ClapGuiHost;

using bench_gui::Sched;
using bench_gui::sched_of;
using bench_gui::stretch;
using bench_gui::threads;

void BM_PluginWindow(benchmark::State& bench) {
    vorlane::testing::Xvfb xvfb;
    if (!xvfb.running()) {
        bench.SkipWithError(("no Xvfb: " + xvfb.error()).c_str());
        return;
    }
    for (auto _ : bench) {
        platform::gui::test::TestHost x(1600, 1000);
        const char* library = std::getenv("VORLANE_BENCH_LIBRARY");
        ClapGuiHost host(library ? library : VORLANE_LIBRARY);
        constexpr std::uint32_t block = 256;
        host.activate(48000, block);
        // Listed after the host is activated and before the editor opens, so threads that already
        // run by then are not taken for window threads.
        const auto before = threads();
        const auto t0 = Clock::now();
        if (!host.open(x.parent())) {
            bench.SkipWithError("the editor did not open");
            return;
        }
        const auto opened = Clock::now();
        const xcb_window_t child = x.children().at(0);
        // The editor's page covers the host's grey.
        platform::gui::test::eventually([&] { return x.pixel(child, 2, 2) != 0x404040; });
        const auto shown = Clock::now();
        // Threads that appeared since the first listing. This has to come before the audio thread
        // below is started, or its CPU time would be counted as the window's.
        std::set<std::string> window_threads;
        for (const auto& t : threads())
            if (!before.count(t))
                window_threads.insert(t);

        // Written by this thread and read by the audio thread, hence atomic.
        std::atomic<bool> playing{false}, stop{false};
        std::thread audio([&] {
            auto next = Clock::now();
            // The block count advances while idle too, so the first note of the playing stretch
            // waits for the next multiple of 90.
            for (std::size_t b = 0; !stop; ++b) {
                if (playing) {
                    std::vector<ClapGuiHost::InEvent> in;
                    // A note every 90 blocks, which is 480 ms at 48 kHz. The key climbs a semitone
                    // each time and wraps after twelve: block 1170 gives 13 % 12 = 1, key 49.
                    if (b % 90 == 0)
                        in.push_back(
                            ClapGuiHost::note_on(static_cast<std::int16_t>(48 + b / 90 % 12)));
                    host.process(block, in);
                }
                // The deadline moves by a fixed step, so time spent in process does not add up to
                // drift. Integer division makes the step 5333 us; the product is 32 bits wide and
                // holds for blocks up to 4294 samples.
                next += std::chrono::microseconds(block * 1'000'000 / 48000);
                std::this_thread::sleep_until(next);
            }
        });
        // Switches playing, then takes the difference of two readings around one stretch. Half a
        // second of run time within 10 s gives a core share of 5 percent. The return value is the
        // run time in microseconds per time scheduled.
        const auto measure = [&](bool play, double* core_pct, double* wakeups, double* faults) {
            playing = play;
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // settle
            const Sched a = sched_of(window_threads);
            const auto s0 = Clock::now();
            std::this_thread::sleep_for(stretch());
            // The real length is measured because a sleep may last longer than asked.
            const double seconds = std::chrono::duration<double>(Clock::now() - s0).count();
            const Sched b = sched_of(window_threads);
            *core_pct = (b.run_ns - a.run_ns) / (seconds * 1e9) * 100;
            *wakeups = (b.slices - a.slices) / seconds;
            *faults = (b.faults - a.faults) / seconds;
            // The floor of 1 avoids dividing by zero when the threads were never scheduled.
            // 50,000,000 ns over 100 slices gives 500 us.
            return (b.run_ns - a.run_ns) / std::max(1.0, b.slices - a.slices) / 1e3;
        };
        double idle_pct = 0, idle_wakeups = 0, idle_faults = 0;
        double play_pct = 0, play_wakeups = 0, play_faults = 0;
        // Idle goes first, before the host has processed any block, so no note has sounded yet.
        measure(false, &idle_pct, &idle_wakeups, &idle_faults);
        const double wakeup_us = measure(true, &play_pct, &play_wakeups, &play_faults);
        // The audio thread uses the host, so it must be joined before the editor is closed. It
        // checks the flag once per block and ends within about one.
        stop = true;
        audio.join();
        host.close();

        bench.counters["open_ms"] = std::chrono::duration<double, std::milli>(opened - t0).count();
        bench.counters["first_frame_ms"] =
            std::chrono::duration<double, std::milli>(shown - t0).count();
        bench.counters["window_threads"] = static_cast<double>(window_threads.size());
        bench.counters["idle_core_pct"] = idle_pct;
        bench.counters["idle_wakeups_per_s"] = idle_wakeups;
        bench.counters["idle_faults_per_s"] = idle_faults;
        bench.counters["playing_core_pct"] = play_pct;
        bench.counters["playing_wakeups_per_s"] = play_wakeups;
        bench.counters["playing_faults_per_s"] = play_faults;
        bench.counters["playing_us_per_wakeup"] = wakeup_us;
    }
}

// One iteration is enough, since the stretches set the measured time; further ones would overwrite
// the counters.
BENCHMARK(BM_PluginWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
