/*
 * Derives the block-wide rates of a SampleFrame and turns its chain values plus a voice's targets
 * into chain settings. When no route reaches the chain, one result serves the whole sample, made
 * by the same path with default targets. Chain values, level compensation and routes must
 * therefore be in place before sharing is decided.
 */
#include "src/lib/sample_frame.hpp"

#include "src/dsp/excitation.hpp"
#include "src/dsp/scalar_math.hpp"
#include "src/lib/serial_number.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/choices.hpp"

#include <cmath>

namespace vorlane {

void prepare_block_fields(SampleFrame& f, float sample_rate, std::optional<double> tempo,
                          std::int64_t scan_path, std::int64_t scan_stride,
                          std::int64_t drive_sync) {
    f.sample_rate = sample_rate;
    f.inv_sample_rate = 1.0f / sample_rate;
    // Each step is the fraction of a ramp covered per sample: at 48000 Hz, 3 ms is 144 samples, so
    // this is 1/144.
    f.kill_step = 1.0f / (0.003f * sample_rate);
    f.retrigger_step = 1.0f / (0.004f * sample_rate);
    f.bow_rise_step = 1.0f / (0.015f * sample_rate);
    f.bow_fall_step = 1.0f / (0.06f * sample_rate);
    f.transient_step = 1.0f / (0.2f * sample_rate);
    f.filter_max_hz = 0.45f * sample_rate;
    // An infinite tempo would turn every synced phase into NaN for the rest of the note.
    const float bpm =
        tempo && std::isfinite(static_cast<float>(*tempo)) ? static_cast<float>(*tempo) : 120.0f;
    f.beats_per_second = bpm / 60.0f;
    f.drive_synced = tamsel::is_tempo_synced(drive_sync);
    // Beats per second over beats per cycle gives Hz: at 120 BPM a four-beat cycle runs at 0.5.
    // The table is indexed only for a synced choice.
    f.synced_drive_rate_hz =
        f.drive_synced ? f.beats_per_second / tamsel::sync_beats_per_cycle[drive_sync] : 0.0f;
    f.scan_order = scan_order_for_choices(scan_path, scan_stride);
    f.scan_order_words = scan_order_words_of(f.scan_order);
    f.scan_order_identity = f.scan_order == kIdentityScanOrder;
    // Comes last, so the new number covers every field set above.
    number_frame_fields(f);
}

ChainParamValues voice_chain_inputs(const SampleFrame& f, const VoiceTargets& t) {
    return voice_chain_inputs(f, t, modulated_scan_rate(f, t));
}

ChainParamValues voice_chain_inputs(const SampleFrame& f, const VoiceTargets& t, float scan_rate) {
    const ModulatedChainParams m = modulated_chain_params(f, t, scan_rate);
    ChainParamValues v = f.chain;
    v.scan_rate = m.scan_rate;
    v.stiffness = m.stiffness;
    v.tension = m.tension;
    v.damping = m.damping;
    v.weight = m.weight;
    v.drive_pos = m.drive_pos;
    v.drive_width = m.drive_width;
    return v;
}

ChainSettings voice_chain_settings(const SampleFrame& f, const VoiceTargets& t) {
    return scale_chain_settings(voice_chain_inputs(f, t));
}

float level_compensation(const ChainSettings& settings, float level_comp) {
    // The negated test sends NaN here too.
    if (!(level_comp > 0.0f)) {
        return 1.0f;
    }
    // A ratio of 4 with level_comp 0.5 gives 2.
    return std::pow(mode_frequency_ratio(settings, settings.drive_width), level_comp);
}

void number_frame_fields(SampleFrame& f) {
    f.fields_serial = next_serial_number();
}

void share_chain_if_unmodulated(SampleFrame& f) {
    f.chain_serial = next_serial_number();
    if (routes_reach_chain(f.active_routes)) {
        f.shared_chain.reset();
        f.shared_level_comp = 1.0f;
        // Compensation that is off is 1 whatever the settings, so it stays shared even when the
        // chain cannot be.
        f.level_comp_shared = !(f.level_comp > 0.0f);
        return;
    }
    f.shared_chain = voice_chain_settings(f, VoiceTargets{});
    f.shared_level_comp = level_compensation(*f.shared_chain, f.level_comp);
    f.level_comp_shared = true;
}

} // namespace vorlane
