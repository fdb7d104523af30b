#pragma once

#include "src/dsp/chain_settings.hpp"
#include "src/dsp/cosine_tables.hpp"

#include <array>

namespace vorlane {

using MassArray = std::array<float, kMassCount>;

// A voice's string: 64 masses on anchor springs, joined by links (link i: mass i to i + 1).
struct MassChain {
    MassArray pos{};
    MassArray prev_pos{};
    MassArray vel{};
    MassArray stiffness_scatter_table{};
    MassArray tension_scatter_table{};
    MassArray weight_scatter_table{};
    MassArray damping_scatter_table{};
    MassArray anchor_tension{};
    MassArray mass_damping{};
    MassArray mass{};
    MassArray link_stiffness{};
    MassArray inv_mass{};
    MassArray drive_window{};
    MassArray bow_window{};
    MassArray strike_dv{};
    MassArray strike_dx{};
    float step_phase = 0.0f;
    float retrigger_xfade = 1.0f;
    ChainSettings cached_settings = absent_settings();

    static ChainSettings absent_settings() {
        ChainSettings s{};
        s.fixed_ends = kNoCachedSettings;
        return s;
    }
};

// Where mass i sits relative to a window centred at c (0..1) of width w: a = |d|/h, u = d/h.
struct WindowCoord {
    float a;
    float u;
};
WindowCoord window_coord(float centre, float width, int mass_index);

// 0.5·(1 + cos(π·a)) inside the window (a < 1).
float raised_cosine(float a);

// Raised-cosine window value of mass i.
float mass_window(float centre, float width, int mass_index);

void compute_chain_coefficients(MassChain& chain, const ChainSettings& settings);

// Recomputes the coefficients only when the settings that shape them changed.
void update_chain_coefficients(MassChain& chain, const ChainSettings& settings);

// One unit time step of all masses; recomputes the coefficients only when the settings changed.
void step_chain(MassChain& chain, const ChainSettings& settings, float drive);

} // namespace vorlane
