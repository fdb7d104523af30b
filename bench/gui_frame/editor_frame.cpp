// The whole editor (1100 x 700, headless) through the stages of one pass while a note sounds:
// the frame tick's update with view + reconcile (view_us), layout, record + diff, raster.
// Modes: 1 only the live parts change (scope, string views, modulation rings, lit keys) and are
// painted where they changed; 0 the same frame painted whole; 2 nothing changed, so the tick
// only compares the inputs' fingerprint and runs no pass. VORLANE_BENCH_FRAME_GAP_MS=15 pauses
// between frames as a window does.
#include "bench/gui_frame/frame_stages.hpp"
#include "src/editor/editor_program.hpp"
#include "src/editor/editor_update.hpp"
#include "src/editor/fonts.hpp"
#include "tests/support/synth_runner.hpp"

#include <benchmark/benchmark.h>

namespace {

namespace pg = platform::gui;
using vorlane::EditorMessage;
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
    vorlane::EditorProgram program(runner.params());

    pg::TextEngine engine(vorlane::build_editor_settings({}));
    pg::BackBuffer buffer(1100, 700, 1);
    // The frame tick's update is part of every pass the tick starts.
    bench_stages::TimedPasses<EditorMessage> passes(
        [&] {
            (void)program.update(gui, vorlane::wrap_as_link(vorlane::FrameTick{}));
            return program.view(gui);
        },
        engine, {1100, 700});
    bench_stages::StageTimes t;
    buffer.draw(passes.pass(t, {}, {}));
    t = {};
    std::uint64_t revision = program.external_revision(gui);
    double fingerprint = 0;
    for (auto _ : bench) {
        if (mode != 2) {
            bench.PauseTiming();
            runner.render(800); // one 60 Hz frame of audio at 48 kHz
            bench_stages::gap_between_frames();
            bench.ResumeTiming();
        }
        const auto f0 = bench_stages::Clock::now();
        const std::uint64_t now = program.external_revision(gui);
        fingerprint += bench_stages::micros(bench_stages::Clock::now() - f0);
        if (now == revision)
            continue; // the tick finds nothing new: no pass
        revision = now;
        bench_stages::paint_timed(buffer, passes.pass(t, buffer.take_spent(), buffer.current()),
                                  mode == 0, t);
    }
    bench.counters["fingerprint_us"] = fingerprint / static_cast<double>(bench.iterations());
    bench_stages::report_stages(bench, t, fingerprint);
}

BENCHMARK(BM_EditorFrame)
    ->ArgNames({"page", "mode"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Apply(bench_stages::frames_from_environment)
    ->Unit(benchmark::kMicrosecond);

} // namespace
