// The editor's per-frame work on presets: the modified check builds a change list, the browser
// refilters on every view rebuild; and one copy's text, one paste's reading.
#include "src/params/synth_params.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_browser.hpp"
#include "tamsel/src/presets/preset_text_reader.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"

#include <benchmark/benchmark.h>

namespace {

// The parameters are never changed between iterations, so each pass compares the preset with the
// same state.
void ModifiedCheckList(benchmark::State& state) {
    vorlane::SynthParams params;
    for (auto _ : state) {
        // Built inside the loop, so the time covers making the record as well as the change list.
        const auto record = tamsel::factory_preset_with_default_routes(73);
        benchmark::DoNotOptimize(vorlane::preset_to_param_changes(record, params, 73));
    }
}
BENCHMARK(ModifiedCheckList);

void BrowserFilter(benchmark::State& state) {
    // The browser state and the query are made once; only the filtering is timed.
    const tamsel::PresetBrowserState browser = tamsel::new_preset_browser_state();
    tamsel::PresetFilter filter;
    filter.query = "bass dark";
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamsel::collect_filtered_presets(browser.all, filter));
    }
}
BENCHMARK(BrowserFilter);

void WriteText(benchmark::State& state) {
    // The record is fetched before the loop, leaving only the conversion to text in the figure.
    const auto record = tamsel::factory_preset_record(73);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamsel::preset_record_text(record));
    }
}
BENCHMARK(WriteText);

void ReadText(benchmark::State& state) {
    // The input is the writer's own output for the same preset that WriteText uses, so the two
    // figures concern the same text.
    const std::string text = tamsel::preset_record_text(tamsel::factory_preset_record(73));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamsel::read_preset_text(text));
    }
}
BENCHMARK(ReadText);

} // namespace
