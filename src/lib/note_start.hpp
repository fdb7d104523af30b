/*
 * Captures what a voice needs to begin a note. The fields are held by value, so a start that waits
 * for a stolen voice keeps the settings it was struck with.
 */
#pragma once

#include "src/dsp/chain_settings.hpp"
#include "src/lib/mod_routes.hpp"
#include "tamsel/src/params/sound_param_table.hpp"

#include <cstdint>

namespace vorlane {

// One note start, built by note handling and consumed by start_voice (at once or queued).
struct NoteStart {
    std::uint64_t age = 0;
    // 0 when the LFO begins silent behind its delay, 1 when it sounds at once.
    float lfo1_delay_gain = 1.0f;
    float lfo2_delay_gain = 1.0f;
    float velocity = 0.0f;
    float strike_pos = tamsel::sound_defaults::strike_pos;
    float strike_width = tamsel::sound_defaults::strike_width;
    float strike_amount = tamsel::sound_defaults::strike_amount;
    float pluck_amount = tamsel::sound_defaults::pluck_amount;
    float level_comp = tamsel::sound_defaults::level_comp;
    float mod_wheel = 0.0f;
    float pitch_bend = 0.0f;
    float aftertouch = 0.0f;
    float breath = 0.0f;
    // The velocity after the velocity curve; `velocity` keeps the raw one.
    float velocity_curved = 0.0f;
    ModRouteTable routes{};
    ChainSettings chain{};
    std::uint8_t key = 0;
    std::uint8_t strike_shape = 0;
    std::uint8_t lfo1_shape = 0;
    std::uint8_t lfo2_shape = 0;
    bool continue_chain = false;
    bool lfo_start_reset = false;
};

} // namespace vorlane
