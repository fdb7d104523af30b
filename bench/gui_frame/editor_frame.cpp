// The whole editor (1100 x 700, headless) through the stages of one pass while a note sounds:
// the frame tick's update + view + reconcile, layout, record + diff, raster. Modes: 1 only the
// live parts change (scope, string views, modulation rings, lit keys) and are painted where
// they changed; 0 the same frame painted whole; 2 nothing changed, so the tick only compares
// the inputs' fingerprint and runs no pass.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/render/damage.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "platform/gui/widget/tree.hpp"
#include "src/editor/editor_program.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/fonts.hpp"
#include "tests/support/synth_runner.hpp"

namespace {

namespace pg = platform::gui;
using vorlane::EditorMessage;
using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

class QuietContext final : public platform::plugin::ParamSettingContext {
public:
    QuietContext() : ParamSettingContext(platform::plugin::EditorApi::Clap) {}

private:
    void on_begin_edit(platform::plugin::ParamRef) override {}
    void on_set_normalized(platform::plugin::ParamRef, float) override {}
    void on_end_edit(platform::plugin::ParamRef) override {}
};

// A held note with an LFO on the scan rate, so its ring moves too.
void start_sounding(vorlane::testing::SynthRunner& runner) {
    auto& slot = runner.params().mod_matrix.slots[1];
    slot.source.set_plain(2);  // LFO 1
    slot.target.set_plain(14); // scan rate
    slot.amount.set_normalized(0.8f);
    const auto on = vorlane::testing::note_on(0, 57);
    runner.render(800, {&on, 1});
}

// Arguments: page, mode.
void BM_EditorFrame(benchmark::State& bench) {
    const auto page = static_cast<vorlane::EditorPage>(bench.range(0));
    const int64_t mode = bench.range(1);
    vorlane::testing::SynthRunner runner;
    start_sounding(runner);
    vorlane::VorlaneGui gui = vorlane::create_editor_state(
        vorlane::editor_inputs_of(runner.synth()), std::make_shared<QuietContext>());
    gui.page = page;
    vorlane::EditorProgram program;

    pg::TextEngine engine(vorlane::build_editor_settings({}));
    const pg::Size logical{1100, 700};
    pg::BackBuffer buffer(1100, 700, 1);
    pg::NodeIds ids;
    pg::ShellFlags flags;
    pg::FakeClock clock;
    std::vector<EditorMessage> sink;
    auto drops = pg::Shell<EditorMessage>::recording(sink, flags, clock);

    pg::Element<EditorMessage> root = program.view(gui);
    pg::Tree tree = pg::Tree::create(root.widget(), ids);
    double t[5] = {};
    pg::DisplayList list;
    auto pass = [&] {
        auto t0 = Clock::now();
        (void)program.update(gui, vorlane::wrap_as_link(vorlane::FrameTick{}));
        pg::Element<EditorMessage> next = program.view(gui);
        pg::DiffContext<EditorMessage> cx{drops, ids};
        pg::reconcile(tree, next.widget(), &root.widget(), cx);
        root = std::move(next);
        auto t1 = Clock::now();
        pg::Node node = root.layout(tree, engine, pg::Limits::exact(logical));
        auto t2 = Clock::now();
        pg::Renderer r(engine);
        root.draw(tree, r, pg::Style{}, pg::Layout(node), pg::Cursor::unavailable(),
                  {{0, 0}, logical});
        list = r.take();
        auto t3 = Clock::now();
        t[1] += micros(t1 - t0);
        t[2] += micros(t2 - t1);
        t[3] += micros(t3 - t2);
    };
    pass();
    buffer.draw(std::move(list));
    std::uint64_t revision = program.external_revision(gui);
    for (double& x : t)
        x = 0;
    double rects = 0;
    for (auto _ : bench) {
        if (mode != 2) {
            bench.PauseTiming();
            runner.render(800); // one 60 Hz frame of audio at 48 kHz
            bench.ResumeTiming();
        }
        auto f0 = Clock::now();
        const std::uint64_t now = program.external_revision(gui);
        t[0] += micros(Clock::now() - f0);
        if (now == revision)
            continue; // the tick finds nothing new: no pass
        revision = now;
        pass();
        if (mode == 0)
            buffer.invalidate();
        auto d0 = Clock::now();
        const auto regions = pg::damaged_regions(buffer.current(), list);
        auto d1 = Clock::now();
        const auto painted = buffer.draw(std::move(list));
        auto d2 = Clock::now();
        t[3] += micros(d1 - d0);
        t[4] += micros(d2 - d1) - micros(d1 - d0);
        rects += static_cast<double>(painted.size());
        benchmark::DoNotOptimize(regions.data());
    }
    const double n = static_cast<double>(bench.iterations());
    bench.counters["fingerprint_us"] = t[0] / n;
    bench.counters["update_view_us"] = t[1] / n;
    bench.counters["layout_us"] = t[2] / n;
    bench.counters["record_diff_us"] = t[3] / n;
    bench.counters["raster_us"] = t[4] / n;
    bench.counters["rects"] = rects / n;
    // Share of one core at 60 frames a second.
    bench.counters["core_pct_60hz"] = (t[0] + t[1] + t[2] + t[3] + t[4]) / n * 60 / 1e6 * 100;
}

BENCHMARK(BM_EditorFrame)
    ->ArgNames({"page", "mode"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

} // namespace
