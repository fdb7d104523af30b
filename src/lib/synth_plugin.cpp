/*
 * Builds, activates and resets a plug-in instance, and hands its editor the records the two share.
 * A build starts at a default rate; each activation then replaces what depends on the rate and
 * marks everything derived as stale. A reset clears the signal memories but leaves the voices
 * active.
 */
#include "src/lib/synth_plugin.hpp"

#include "src/dsp/band_limited_shape.hpp"
#include "src/dsp/cosine_tables.hpp"
#include "src/lib/note_handling.hpp"
#include "tamsel/src/effects/svf.hpp"

#include <cmath>

namespace vorlane {

float dc_blocker_coefficient(float sample_rate) {
    // About 0.99787 at 44100 Hz; a higher rate brings it closer to 1.
    return std::exp(-94.24778f / sample_rate);
}

std::unique_ptr<SynthPlugin> build_synth_plugin() {
    auto params = new_synth_params();
    auto editor_channels = new_editor_channels();
    auto plugin = std::unique_ptr<SynthPlugin>(new SynthPlugin{
        .effects = tamsel::new_effects_chain(44100.0f),
        .params = std::move(params),
        .editor_channels = std::move(editor_channels),
    });
    // Needs the finished record, whose `sample_rate` default it reads; until then the coefficient
    // is 0.
    plugin->dc_coefficient = dc_blocker_coefficient(plugin->sample_rate);
    return plugin;
}

bool activate_synth_plugin(SynthPlugin& p, double sample_rate) {
    // Built before anything changes, so a failed allocation leaves the record as it was.
    tamsel::EffectsChain effects = tamsel::new_effects_chain(static_cast<float>(sample_rate));
    p.sample_rate = static_cast<float>(sample_rate);
    p.effects = std::move(effects);
    p.dc_coefficient = dc_blocker_coefficient(p.sample_rate);
    // Steps and coefficients derived at the old rate would otherwise be kept, as their parameters
    // have not moved.
    p.derived.stale = platform::plugin::kAllParamGroups;
    // Called only to have the tables ready before processing; the result is not needed here.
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
        // The lanes carry the filter memories of sounding voices, so without this flag the cleared
        // ones would never reach them.
        v.lanes_stale = true;
    }
    p.dc_x1_left = p.dc_y1_left = p.dc_x1_right = p.dc_y1_right = 0.0f;
    // Clears the pedal state, so it has to follow the release of the pedal-held keys.
    reset_midi_state(p.midi);
}

EditorInputs editor_inputs_of(const SynthPlugin& p) {
    const EditorChannels& c = p.editor_channels;
    return {
        .params = p.params,
        .note_queue = c.editor_to_audio.note_queue,
        .scope = c.audio_to_editor.osc_buffer,
        .snapshot = c.audio_to_editor.string_snapshot,
        .source_values = c.audio_to_editor.source_values,
        .target_values = c.audio_to_editor.target_values,
        .editor_state = c.editor_state,
        .redraw_flag = c.audio_to_editor.redraw_flag,
    };
}

std::unique_ptr<platform::plugin::Editor> create_synth_editor(SynthPlugin& p,
                                                              EditorWindowOpener open_window) {
    return std::make_unique<SynthEditor>(editor_inputs_of(p), open_window);
}

} // namespace vorlane
