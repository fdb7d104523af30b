// One editor-sized frame (1100 x 700: 60 knobs, a 512-point scope, 64 chain dots) through the
// stages of a pass, each timed on its own: view + reconcile, layout, record + diff, raster.
#include "bench/gui_frame/frame_stages.hpp"
#include "bench/gui_frame/scene.hpp"
#include "platform/gui/text/embedded_fonts.hpp"

#include <benchmark/benchmark.h>

namespace {

namespace pg = platform::gui;
using bench_scene::view;
using pg::Never;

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

    float phase = 0;
    bench_stages::TimedPasses<Never> passes([&] { return view(phase); }, engine, logical);
    bench_stages::StageTimes t;
    buffer.draw(passes.pass(t, {}, {}));
    t = {};
    for (auto _ : bench) {
        if (mode != 2)
            phase += 0.01f;
        bench_stages::paint_timed(buffer, passes.pass(t, buffer.take_spent(), buffer.current()),
                                  mode == 0, t);
    }
    bench_stages::report_stages(bench, t);
}

BENCHMARK(BM_Frame)
    ->ArgNames({"zoom", "mode"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 2})
    ->Apply(bench_stages::frames_from_environment)
    ->Unit(benchmark::kMicrosecond);

} // namespace
