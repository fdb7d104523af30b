#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/runtime/last_layout.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "platform/gui/widget/element.hpp"
#include "platform/gui/widget/shell.hpp"
#include "platform/gui/widget/tree.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

// The stages of one pass, each timed on its own: view + reconcile, layout, record + diff,
// raster. Shared by the benchmarks of this folder.
namespace bench_stages {

namespace pg = platform::gui;
using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Microseconds summed over the iterations.
struct StageTimes {
    double view = 0, layout = 0, record_diff = 0, raster = 0, rects = 0, commands = 0;
};

// A view rebuilt, reconciled against the last one, laid out unless the last layout holds, and
// recorded into the storage of the list the buffer let go of, as the runtime does.
template <class Msg> class TimedPasses {
public:
    TimedPasses(std::function<pg::Element<Msg>()> view, pg::TextEngine& engine, pg::Size logical)
        : view_(std::move(view)), engine_(engine), logical_(logical), root_(view_()),
          drops_(pg::Shell<Msg>::recording(sink_, flags_, clock_)),
          tree_(pg::Tree::create(root_.widget(), ids_)) {}
    TimedPasses(const TimedPasses&) = delete; // the drop shell points into it
    TimedPasses& operator=(const TimedPasses&) = delete;

    pg::DisplayList pass(StageTimes& t, pg::DisplayList storage, const pg::DisplayList& shown) {
        const auto t0 = Clock::now();
        pg::Element<Msg> next = view();
        pg::DiffContext<Msg> cx{drops_, ids_};
        pg::reconcile(tree_, next.widget(), &root_.widget(), cx);
        root_ = std::move(next);
        const auto t1 = Clock::now();
        (void)layout_.update(root_, tree_, engine_, logical_);
        const auto t2 = Clock::now();
        pg::Renderer r(engine_, std::move(storage), &shown);
        root_.draw(tree_, r, pg::Style{}, pg::Layout(layout_.node()), pg::Cursor::unavailable(),
                   {{0, 0}, logical_});
        pg::DisplayList list = r.take();
        const auto t3 = Clock::now();
        t.view += micros(t1 - t0);
        t.layout += micros(t2 - t1);
        t.record_diff += micros(t3 - t2);
        return list;
    }

private:
    pg::Element<Msg> view() {
        pg::PassArena::Scope scope(arena_);
        return view_();
    }

    std::function<pg::Element<Msg>()> view_;
    pg::PassArena arena_;
    pg::TextEngine& engine_;
    pg::Size logical_;
    pg::Element<Msg> root_;
    pg::NodeIds ids_;
    pg::ShellFlags flags_;
    pg::FakeClock clock_;
    std::vector<Msg> sink_;
    pg::Shell<Msg> drops_;
    pg::Tree tree_;
    pg::LastLayout layout_;
};

// Paints the list where it differs from the buffer's last one, or whole.
inline void paint_timed(pg::BackBuffer& buffer, pg::DisplayList list, bool whole, StageTimes& t) {
    if (whole)
        buffer.invalidate();
    // Diff and raster both happen inside draw; time the diff alone first.
    t.commands += static_cast<double>(list.commands.size());
    const auto d0 = Clock::now();
    const auto regions = pg::damaged_regions(buffer.current(), list);
    const auto d1 = Clock::now();
    const auto painted = buffer.draw(std::move(list));
    const auto d2 = Clock::now();
    t.record_diff += micros(d1 - d0);
    t.raster += micros(d2 - d1) - micros(d1 - d0);
    t.rects += static_cast<double>(painted.size());
    benchmark::DoNotOptimize(regions.data());
}

// The per-frame means, and their share of one core at 60 frames a second; `extra` is a
// further per-frame cost counted in the share.
inline void report_stages(benchmark::State& bench, const StageTimes& t, double extra = 0) {
    const double n = static_cast<double>(bench.iterations());
    bench.counters["view_us"] = t.view / n;
    bench.counters["layout_us"] = t.layout / n;
    bench.counters["record_diff_us"] = t.record_diff / n;
    bench.counters["raster_us"] = t.raster / n;
    bench.counters["rects"] = t.rects / n;
    bench.counters["commands"] = t.commands / n;
    bench.counters["core_pct_60hz"] =
        (extra + t.view + t.layout + t.record_diff + t.raster) / n * 60 / 1e6 * 100;
}

// VORLANE_BENCH_FRAMES fixes the frames of every run, so that two builds under callgrind count
// the instructions of the same frames.
inline void frames_from_environment(benchmark::internal::Benchmark* b) {
    if (const char* frames = std::getenv("VORLANE_BENCH_FRAMES"))
        b->Iterations(std::atoll(frames));
}

// VORLANE_BENCH_FRAME_GAP_MS sleeps that long between frames, as a window does between its ticks:
// the pass then starts on cold caches, which costs a frame far more than back-to-back passes do.
inline void gap_between_frames() {
    static const long gap = [] {
        const char* ms = std::getenv("VORLANE_BENCH_FRAME_GAP_MS");
        return ms ? std::atol(ms) : 0L;
    }();
    if (gap > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(gap));
}

} // namespace bench_stages
