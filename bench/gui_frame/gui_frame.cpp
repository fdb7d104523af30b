// One editor-sized frame (1100 x 700: 60 knobs, a 512-point scope, 64 chain dots) through the
// stages of a pass, each timed on its own: view + reconcile, layout, record + diff, raster.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "bench/gui_frame/scene.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/text/embedded_fonts.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "platform/gui/widget/tree.hpp"

namespace {

namespace pg = platform::gui;
using bench_scene::view;
using pg::Element;
using pg::Never;

using Clock = std::chrono::steady_clock;
double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Arguments: zoom x 100, animated (1) or full repaint (0) or idle (2).
void BM_Frame(benchmark::State& bench) {
    const float zoom = static_cast<float>(bench.range(0)) / 100;
    const int64_t mode = bench.range(1);
    pg::Settings settings;
    for (const auto& f : pg::embedded_geist_faces())
        settings.fonts.push_back(f);
    pg::TextEngine engine(settings);
    const pg::Size logical{1100, 700};
    pg::BackBuffer buffer(static_cast<int>(logical.width * zoom),
                          static_cast<int>(logical.height * zoom), zoom);
    pg::NodeIds ids;
    pg::ShellFlags flags;
    pg::FakeClock clock;
    std::vector<Never> sink;
    auto drops = pg::Shell<Never>::recording(sink, flags, clock);

    float phase = 0;
    Element<Never> root = view(phase);
    pg::Tree tree = pg::Tree::create(root.widget(), ids);
    auto pass = [&](pg::DisplayList* out_list, double* t) {
        auto t0 = Clock::now();
        Element<Never> next = view(phase);
        pg::DiffContext<Never> cx{drops, ids};
        pg::reconcile(tree, next.widget(), &root.widget(), cx);
        root = std::move(next);
        auto t1 = Clock::now();
        pg::Node node = root.layout(tree, engine, pg::Limits::exact(logical));
        auto t2 = Clock::now();
        pg::Renderer r(engine);
        root.draw(tree, r, pg::Style{}, pg::Layout(node), pg::Cursor::unavailable(),
                  {{0, 0}, logical});
        *out_list = r.take();
        auto t3 = Clock::now();
        t[0] += micros(t1 - t0);
        t[1] += micros(t2 - t1);
        t[2] += micros(t3 - t2);
    };
    pg::DisplayList list;
    double t[4] = {};
    pass(&list, t);
    buffer.draw(std::move(list));
    t[0] = t[1] = t[2] = 0;
    double rects = 0;
    for (auto _ : bench) {
        if (mode != 2)
            phase += 0.01f;
        pass(&list, t);
        if (mode == 0)
            buffer.invalidate();
        // Diff and raster both happen inside draw; time the diff alone on a copy first.
        auto d0 = Clock::now();
        const auto regions = pg::damaged_regions(buffer.current(), list);
        auto d1 = Clock::now();
        const auto painted = buffer.draw(std::move(list));
        auto d2 = Clock::now();
        t[2] += micros(d1 - d0);
        t[3] += micros(d2 - d1) - micros(d1 - d0);
        rects += static_cast<double>(painted.size());
        benchmark::DoNotOptimize(regions.data());
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["view_us"] = t[0] / n;
    bench.counters["layout_us"] = t[1] / n;
    bench.counters["record_diff_us"] = t[2] / n;
    bench.counters["raster_us"] = t[3] / n;
    bench.counters["rects"] = rects / n;
    // Share of one core at 60 passes a second.
    bench.counters["core_pct_60hz"] = (t[0] + t[1] + t[2] + t[3]) / n * 60 / 1e6 * 100;
}

BENCHMARK(BM_Frame)
    ->ArgNames({"zoom", "mode"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Unit(benchmark::kMicrosecond);

} // namespace
