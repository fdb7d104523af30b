/*
 * Builds a NoteStart by reading the parameters and controllers once, at the moment of the note.
 * start_note calls it for immediate and queued starts alike, so a later parameter change does not
 * reach a start already waiting.
 */
#include "src/lib/note_start_from_params.hpp"

#include "src/lib/chain_settings_from_params.hpp"
#include "src/lib/choice_index.hpp"
#include "src/lib/velocity_curve.hpp"
#include "tamsel/src/params/choices.hpp"

namespace vorlane {

namespace {

// The LFO delay fade at time 0: silent whenever a delay applies.
float delay_gain_at_start(const tamsel::LfoParams& lfo) {
    // Agrees with lfo_delay_fade at time 0: a delay of 2 gives (0 - 2) / 1 = -2, clamped to 0. An
    // LFO whose delay is not exposed ignores the delay value.
    return lfo.delay_exposed && lfo.delay.value() > 0.0f ? 0.0f : 1.0f;
}

} // namespace

NoteStart note_start_from_params(const SynthParams& p, const MidiState& midi, std::uint8_t key,
                                 float velocity, std::uint64_t age) {
    NoteStart s;
    s.age = age;
    s.lfo1_delay_gain = delay_gain_at_start(p.lfo1);
    s.lfo2_delay_gain = delay_gain_at_start(p.lfo2);
    s.velocity = velocity;
    s.strike_pos = p.strike_pos.value();
    s.strike_width = p.strike_width.value();
    s.strike_amount = p.strike_amount.value();
    s.pluck_amount = p.pluck_amount.value();
    s.level_comp = p.level_comp.value();
    // Wheel, bend, pressure and breath are copied; expression is not part of a start.
    s.mod_wheel = midi.wheel;
    s.pitch_bend = midi.bend;
    s.aftertouch = midi.pressure;
    s.breath = midi.breath;
    s.velocity_curved = velocity_curve(p.vel, velocity);
    s.routes = route_table_now(p.mod_matrix);
    s.chain = chain_settings_from_params(p);
    s.key = key;
    s.strike_shape = choice_index_below(p.strike_shape.value(), 7);
    s.lfo1_shape = choice_index_below(p.lfo1.shape.value(), 6);
    s.lfo2_shape = choice_index_below(p.lfo2.shape.value(), 6);
    // The same test by which start_note picks the voice.
    s.continue_chain = p.retrigger.value() == static_cast<int>(tamsel::RetriggerMode::Continue);
    s.lfo_start_reset = p.lfo_start.value() == static_cast<int>(tamsel::LfoStartPhase::Reset);
    return s;
}

} // namespace vorlane
