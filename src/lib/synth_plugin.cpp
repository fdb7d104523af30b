#include "src/lib/synth_plugin.hpp"

#include "src/dsp/band_limited_shape.hpp"
#include "src/dsp/cosine_tables.hpp"
#include "src/lib/note_handling.hpp"
#include "tamsel/src/effects/svf.hpp"
#include "tamsel/src/params/mod_choices.hpp"

#include <cmath>

namespace vorlane {

float dc_blocker_coefficient(float sample_rate) {
    return std::exp(-94.24778f / sample_rate);
}

std::unique_ptr<SynthPlugin> build_synth_plugin() {
    auto params = new_synth_params();
    auto editor_state = default_editor_state();
    auto redraw_flag = std::make_shared<std::atomic<bool>>(true);
    auto note_queue = new_note_queue();
    auto osc_buffer = tamsel::new_osc_buffer();
    auto string_snapshot = tamsel::new_string_snapshot();
    auto source_values = new_mod_values(kSourceCount);
    auto target_values = new_mod_values(kTargetSlots);
    auto plugin = std::unique_ptr<SynthPlugin>(new SynthPlugin{
        .effects = tamsel::new_effects_chain(44100.0f),
        .params = std::move(params),
        .editor_state = std::move(editor_state),
        .redraw_flag = std::move(redraw_flag),
        .note_queue = std::move(note_queue),
        .osc_buffer = std::move(osc_buffer),
        .string_snapshot = std::move(string_snapshot),
        .source_values = std::move(source_values),
        .target_values = std::move(target_values),
    });
    plugin->dc_coefficient = dc_blocker_coefficient(plugin->sample_rate);
    return plugin;
}

bool activate_synth_plugin(SynthPlugin& p, double sample_rate) {
    // Built before anything changes, so a failed allocation leaves the record as it was.
    tamsel::EffectsChain effects = tamsel::new_effects_chain(static_cast<float>(sample_rate));
    p.sample_rate = static_cast<float>(sample_rate);
    p.effects = std::move(effects);
    p.dc_coefficient = dc_blocker_coefficient(p.sample_rate);
    p.derived.stale = platform::plugin::kAllParamGroups;
    cosine_tables();
    prepare_band_limit_tables();
    return true;
}

void reset_synth_plugin(SynthPlugin& p) {
    // A pedal-held voice would otherwise ring until its key is struck and released again.
    release_sustained_keys(p);
    tamsel::reset_effects_chain(p.effects);
    p.excite_lowpass = 0.0f;
    for (Voice& v : p.voices) {
        tamsel::reset_svf(v.filter_l);
        tamsel::reset_svf(v.filter_r);
    }
    p.dc_x1_left = p.dc_y1_left = p.dc_x1_right = p.dc_y1_right = 0.0f;
    reset_midi_state(p.midi);
}

EditorInputs editor_inputs_of(const SynthPlugin& p) {
    return {
        .params = p.params,
        .note_queue = p.note_queue,
        .scope = p.osc_buffer,
        .snapshot = p.string_snapshot,
        .source_values = p.source_values,
        .target_values = p.target_values,
        .editor_state = p.editor_state,
        .redraw_flag = p.redraw_flag,
    };
}

std::unique_ptr<platform::plugin::Editor> create_synth_editor(SynthPlugin& p,
                                                              EditorWindowOpener open_window) {
    return std::make_unique<SynthEditor>(editor_inputs_of(p), open_window);
}

} // namespace vorlane
