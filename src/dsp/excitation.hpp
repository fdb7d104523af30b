#pragma once

#include "src/dsp/mass_chain.hpp"

#include <cstdint>

namespace vorlane {

// Shapes are StrikeShape indices; unknown values act as Hann.

// Value of a strike shape inside its window (a < 1); `noise` is the signed draw the Noise
// shape multiplies by.
float strike_shape_inside(std::uint8_t shape, float a, float u, float noise);

// The strike profile over all 64 masses for a window at centre c (0..1) and width w.
// `noise_seed` seeds the Noise shape's per-mass draws.
MassArray strike_profile(std::uint8_t shape, float centre, float width, std::uint32_t noise_seed);

// Fresh per-note scatter tables from the note's base seed.
void draw_scatter_tables(MassChain& chain, std::uint32_t base_seed);

// Squared angular frequency per step of the chain mode that a window of width w excites, relative
// to the default chain, clamped to 1/64..64. Strike and drive level compensation raise it.
float mode_frequency_ratio(const ChainSettings& settings, float width);

// The strike shapes as the editor's selector draws them, x in 0..1; result in -1..1.
float strike_shape_preview(std::uint8_t shape, float x);

} // namespace vorlane
