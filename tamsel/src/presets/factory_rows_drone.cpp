/*
 * Builds one long-held starting record at compile time and turns it into twelve drone patches.
 * put_drone_rows hands drone_base to derive with a lambda for each patch, and the record that
 * comes back goes into the bank slot that row finds for the name. A lambda sets single fields, so
 * a change to drone_base reaches every patch that does not set the same field itself. Each patch
 * starts from the constant base and never from another patch, so the order of the rows carries no
 * meaning.
 */
#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

// As the pads: a slow chain holds the plucked bipolar shape, so the drone stays on the key, and
// a gentle drive keeps it breathing; long swells and tails, the octave head for depth.
constexpr PresetRecord drone_base = [] {
    PresetRecord r = factory_row_base();
    set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f)});
    // The helper runs ahead of the single assignments, so a field set below wins over a value the
    // helper may have given it.
    hold_bipolar_pluck(r);
    r.strike_width = 0.5f;
    r.scan_rate = 10.0f;
    r.drive_rate = 0.3f;
    r.env1_attack = 1.5f;
    r.env1_decay = 1.0f;
    // A sustain of 1.0 leaves the decay nothing to fall through: the level stays at its peak until
    // the key is lifted, then fades over the release of 3.0.
    r.env1_sustain = 1.0f;
    r.env1_release = 3.0f;
    r.filter_cutoff = 2500.0f;
    // The route list of the base does not read Lfo1, so this rate counts for rows that add such a
    // route: key_drift_drone inherits 0.1, while whale_song and ocean_engine set their own.
    r.lfo1_rate = 0.1f;
    r.detune = 0.3f;
    r.octave_mix = 0.2f;
    r.gain_db = -10.0f;
    r.fx.reverb_mix = 0.3f;
    return r;
}();

} // namespace

void put_drone_rows(FactoryBank& bank) {
    bank[row("ribbon_drone")] = derive(drone_base, [](PresetRecord& r) {
        // A narrower shape and a cutoff at twice the base value both leave more overtones in the
        // tone.
        r.strike_width = 0.15f;
        r.scan_rate = 30.0f;
        r.drive_depth = 0.0f;
        r.filter_cutoff = 5000.0f;
        r.octave_mix = 0.2f;
        r.fx.chorus_mix = 0.2f;
        r.env1_attack = 1.0f;
        r.gain_db = -9.4f;
    });
    bank[row("whale_song")] = derive(drone_base, [](PresetRecord& r) {
        // The velocity route of the base is listed again beside the new one, so the row states its
        // full set and touch still reaches the pluck by 0.2.
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.3f)});
        r.lfo1_rate = 0.12f;
        r.filter_cutoff = 900.0f;
        r.filter_resonance = 0.7f;
        r.octave_mix = 0.2f;
        r.env1_attack = 2.0f;
        r.gain_db = -7.9f;
    });
    bank[row("solar_wind")] = derive(drone_base, [](PresetRecord& r) {
        r.strike_width = 0.1f;
        // Mode and cutoff belong together: at the inherited 2500 a high-pass would take the
        // fundamental out of low and middle notes, so the cutoff drops to 200.
        r.filter_mode = choice_byte(FilterMode::Highpass);
        r.filter_cutoff = 200.0f;
        r.filter_key_track = 1.0f;
        r.filter_resonance = 0.2f;
        r.octave_mix = 0.0f;
        r.gain_db = -4.4f;
    });
    bank[row("underwater")] = derive(drone_base, [](PresetRecord& r) {
        r.filter_cutoff = 400.0f;
        r.fx.chorus_mix = 0.3f;
        r.octave_mix = 0.2f;
        r.env1_attack = 0.8f;
        r.env1_release = 2.0f;
        r.gain_db = -8.6f;
    });
    bank[row("dust_cloud")] = derive(drone_base, [](PresetRecord& r) {
        r.stiffness = 0.9f;
        r.scan_rate = 40.0f;
        r.drive_depth = 0.0f;
        r.strike_width = 0.2f;
        r.filter_cutoff = 5000.0f;
        r.fx.delay_mix = 0.3f;
        r.env1_attack = 0.5f;
        r.gain_db = -10.2f;
    });
    bank[row("cathedral_hum")] = derive(drone_base, [](PresetRecord& r) {
        r.strike_width = 0.8f;
        r.octave_mix = 0.2f;
        r.filter_cutoff = 1500.0f;
        r.fx.reverb_size = 0.9f;
        r.fx.reverb_mix = 0.5f;
        r.env1_attack = 0.6f;
        r.env1_release = 4.0f;
        r.gain_db = -17.8f;
    });
    bank[row("ash_bloom")] = derive(drone_base, [](PresetRecord& r) {
        // The strike adds to the held pluck, and the gain pays for it: -28.4 is 18.4 dB under the
        // base, about an eighth of the amplitude.
        r.strike_amount = 0.8f;
        r.pluck_amount = 0.3f;
        r.strike_width = 0.35f;
        r.filter_cutoff = 3000.0f;
        r.octave_mix = 0.2f;
        r.env1_attack = 0.8f;
        r.env1_release = 1.5f;
        r.gain_db = -28.4f;
    });
    bank[row("smoke_pillar")] = derive(drone_base, [](PresetRecord& r) {
        r.weight = 0.8f;
        r.pluck_amount = 1.6f;
        r.strike_pos = 0.4f;
        r.strike_width = 0.2f;
        r.filter_cutoff = 1100.0f;
        r.env1_attack = 2.5f;
        r.gain_db = -0.7f;
    });
    bank[row("ocean_engine")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.3f),
                       preset_route(ModSource::Lfo1, ModTarget::Pan, 0.3f)});
        // The two rates stand at 15 to 7, so the filter and pan sweeps meet in the same phase
        // again only after 15 cycles of Lfo2 and 7 of Lfo1.
        r.lfo2_rate = 0.15f;
        r.lfo1_rate = 0.07f;
        r.octave_mix = 0.2f;
        r.env1_attack = 0.4f;
        r.gain_db = -16.4f;
    });
    bank[row("plasma_drone")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::Lfo2, ModTarget::FilterCutoff, 0.1f)});
        r.lfo2_rate = 3.0f;
        r.lfo2_shape = choice_byte(LfoShape::Triangle);
        r.strike_width = 0.3f;
        r.filter_resonance = 0.5f;
        r.fx.dist_drive = 4.0f;
        r.fx.dist_mix = 0.5f;
        r.env1_attack = 0.1f;
        r.gain_db = -16.7f;
    });
    bank[row("slow_glass")] = derive(drone_base, [](PresetRecord& r) {
        r.stiffness = 0.4f;
        r.strike_width = 0.25f;
        r.filter_cutoff = 4000.0f;
        r.env1_attack = 2.5f;
        r.octave_mix = 0.2f;
        r.gain_db = -2.2f;
    });
    bank[row("key_drift_drone")] = derive(drone_base, [](PresetRecord& r) {
        set_routes(r, {preset_route(ModSource::Velocity, ModTarget::PluckAmount, 0.2f),
                       preset_route(ModSource::KeyTrack, ModTarget::ScanRate, 0.3f),
                       preset_route(ModSource::Lfo1, ModTarget::FilterCutoff, 0.1f)});
        r.filter_key_track = 0.8f;
        r.filter_cutoff = 6000.0f;
        r.env1_attack = 0.3f;
        r.gain_db = -17.7f;
    });
}

} // namespace tamsel
