// The same page through the real embedded window under a private Xvfb: open to first frame on
// screen, then the window thread's CPU over a stretch of idle and of animation (every frame
// rebuilt, rastered where it changed and presented). Seconds per stretch: VORLANE_BENCH_SECONDS
// (default 10).
#include "bench/gui_frame/scene.hpp"
#include "bench/gui_frame/thread_time.hpp"
#include "platform/gui/runtime/hosted_runtime.hpp"
#include "platform/gui/text/embedded_fonts.hpp"
#include "platform/gui/x11/embedded_window.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

namespace {

namespace pg = platform::gui;
using Clock = std::chrono::steady_clock;

// Shared by the benchmark thread and the window's thread. The first sets animate and reads frames
// while the window runs, so both are atomic; phase is plain because only the page's own update and
// view touch it.
struct PageState {
    std::atomic<bool> animate{false};
    std::atomic<uint64_t> frames{0};
    float phase = 0;
};

// While animate is set, the page asks for frames; each frame sends a message, update moves the
// phase, and view builds the page from it. The message's value carries nothing and is ignored.
class Page final : public pg::Program<PageState, int> {
public:
    pg::Task<int> update(PageState& s, int) override {
        // The scene repeats when the phase grows by 1, so one cycle takes 100 updates.
        s.phase += 0.01f;
        ++s.frames;
        return pg::Task<int>::none();
    }
    pg::Element<int> view(const PageState& s) const override { return bench_scene::view(s.phase); }
    pg::Subscription<int> subscription(const PageState&) const override {
        return pg::Subscription<int>::frames([](pg::Instant) { return 1; });
    }
    pg::WindowWish window(const PageState&) const override { return {}; }
    // Constant, because the only thing changed from outside is animate, and that is reported
    // through needs_frames.
    uint64_t external_revision(const PageState&) const override { return 0; }
    // Read afresh on each call, so the benchmark can start and stop the animation by storing to
    // the flag.
    bool needs_frames(const PageState& s) const override { return s.animate.load(); }
};

using bench_gui::Sched;
using bench_gui::sched_of;
using bench_gui::stretch;
using bench_gui::threads;

void BM_Window(benchmark::State& bench) {
    vorlane::testing::Xvfb xvfb;
    if (!xvfb.running()) {
        bench.SkipWithError(("no Xvfb: " + xvfb.error()).c_str());
        return;
    }
    for (auto _ : bench) {
        pg::test::TestHost host(1100, 700);
        auto state = std::make_shared<PageState>();
        pg::Settings settings;
        for (const auto& f : pg::embedded_geist_faces())
            settings.fonts.push_back(f);
        // Taken right before opening, so that the thread the window starts can be told from those
        // already running.
        const auto before = threads();
        const auto t0 = Clock::now();
        // The page, the runtime and the text engine are built within this call's arguments, so
        // open_ms includes them; gathering the fonts does not count.
        auto result = pg::x11::EmbeddedWindow::open(
            host.parent(),
            std::make_unique<pg::HostedRuntime<Page>>(std::make_shared<Page>(), state,
                                                      std::make_unique<pg::TextEngine>(settings)),
            {}, {});
        const auto opened = Clock::now();
        if (!result) {
            bench.SkipWithError(("the window did not open: " + result.error()).c_str());
            return;
        }
        auto window = std::move(result.value());
        const xcb_window_t child = host.children().at(0);
        // The page paints black where the host's window is grey.
        pg::test::eventually([&] { return host.pixel(child, 2, 2) == 0; });
        const auto shown = Clock::now();
        // Room for one id, as the window is taken to run on a single new thread. If several had
        // appeared, the last in string order would be kept.
        std::string tid;
        for (const auto& t : threads())
            if (!before.count(t))
                tid = t;

        // Sets the animation flag and measures one stretch by the difference of two readings,
        // returning page updates per second. Pass null for frame_us when a cost per frame has no
        // meaning, as in the idle stretch.
        const auto measure = [&](bool animate, double* core_pct, double* wakeups,
                                 double* frame_us) {
            state->animate = animate;
            // Lets work caused by the switch finish before the first reading.
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // settle
            const Sched a = sched_of({tid});
            // The counter is never reset, so the stretch's frames are the difference from this
            // value.
            const uint64_t f0 = state->frames;
            const auto s0 = Clock::now();
            std::this_thread::sleep_for(stretch());
            const double seconds = std::chrono::duration<double>(Clock::now() - s0).count();
            const Sched b = sched_of({tid});
            const double frames = static_cast<double>(state->frames - f0);
            *core_pct = (b.run_ns - a.run_ns) / (seconds * 1e9) * 100;
            *wakeups = (b.slices - a.slices) / seconds;
            // A stretch without frames reports 0 instead of dividing by zero. 200,000,000 ns over
            // 100 frames gives 2000 us.
            if (frame_us)
                *frame_us = frames > 0 ? (b.run_ns - a.run_ns) / frames / 1e3 : 0;
            return frames / seconds;
        };
        double idle_pct = 0, idle_wakeups = 0, anim_pct = 0, anim_wakeups = 0, frame_us = 0;
        const double idle_fps = measure(false, &idle_pct, &idle_wakeups, nullptr);
        const double fps = measure(true, &anim_pct, &anim_wakeups, &frame_us);
        // Checked while the window is still open, since its buffers go with it. The size is one
        // 1100 x 700 buffer at 4 bytes a pixel, 3,080,000 bytes.
        const bool shm = pg::test::shared_segments(1100 * 700 * 4) == 1;
        window.reset();

        bench.counters["open_ms"] = std::chrono::duration<double, std::milli>(opened - t0).count();
        bench.counters["first_frame_ms"] =
            std::chrono::duration<double, std::milli>(shown - t0).count();
        bench.counters["idle_core_pct"] = idle_pct;
        bench.counters["idle_wakeups_per_s"] = idle_wakeups;
        // Counts updates while animate is off, so it shows whether passes still run when the page
        // asks for none.
        bench.counters["idle_passes_per_s"] = idle_fps;
        bench.counters["anim_core_pct"] = anim_pct;
        bench.counters["anim_frames_per_s"] = fps;
        bench.counters["anim_frame_us"] = frame_us;
        bench.counters["anim_wakeups_per_s"] = anim_wakeups;
        bench.counters["shm"] = shm;
    }
}

// A single iteration, as the two stretches decide how long the run lasts and each iteration would
// replace the counters of the one before.
BENCHMARK(BM_Window)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
