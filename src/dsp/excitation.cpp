/*
 * Produces what sets a chain in motion or makes one note differ from the next: strike profiles,
 * scatter tables and a mode frequency ratio, plus the selector's picture of each shape.
 * strike_profile and strike_shape_preview both take their curves from strike_shape_inside, so
 * picture and strike agree, and both must drop a >= 1 first because it does not test the window's
 * edge for them. Random values come from locally seeded generators, so equal seeds repeat a
 * result.
 */
#include "src/dsp/excitation.hpp"

#include "src/dsp/xorshift.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/choices.hpp"

#include <cmath>

namespace vorlane {

namespace {

constexpr float kPi = 3.14159265f;

float signed_unit_draw(std::uint32_t& state) {
    // Converting to float rounds the largest draws up to 2^32, so the result can be exactly 1.
    return 2.0f * static_cast<float>(xorshift32(state)) / 4294967296.0f - 1.0f;
}

using tamsel::StrikeShape;

bool is_signed_shape(std::uint8_t shape) {
    return shape == static_cast<std::uint8_t>(StrikeShape::Noise) ||
           shape == static_cast<std::uint8_t>(StrikeShape::Bipolar);
}

} // namespace

float strike_shape_inside(std::uint8_t shape, float a, float u, float noise) {
    switch (static_cast<StrikeShape>(shape)) {
    case StrikeShape::Triangle:
        return 1.0f - a;
    case StrikeShape::Ramp:
        return u >= 0.0f && u < 1.0f ? 1.0f - u : 0.0f;
    case StrikeShape::Noise:
        return raised_cosine(a) * noise;
    case StrikeShape::Square:
        return 1.0f;
    case StrikeShape::Bipolar:
        return std::sin(kPi * u);
    case StrikeShape::Pluck:
        // A straight rise to 1 at the centre, then a decay shifted by e^-3 and divided by 1 - e^-3
        // so it lands on 0 at the edge; u = 0.5 gives about 0.18.
        return u <= 0.0f ? 1.0f + u
                         : std::fmax(0.0f, (std::exp(-3.0f * u) - 0.049787067f) / 0.95021296f);
    default:
        return raised_cosine(a);
    }
}

MassArray strike_profile(std::uint8_t shape, float centre, float width, std::uint32_t noise_seed) {
    MassArray g{};
    std::uint32_t noise_state = nonzero_seed(noise_seed);
    const float c = tamsel::clamp_finite(centre, 0.0f, 1.0f);
    for (int i = 0; i < kMassCount; ++i) {
        const WindowCoord w = window_coord(c, width, i);
        if (w.a >= 1.0f) {
            continue;
        }
        // Only masses inside the window use up a draw, so moving the window changes which draw a
        // mass gets.
        const float noise = shape == static_cast<std::uint8_t>(StrikeShape::Noise)
                                ? signed_unit_draw(noise_state)
                                : 0.0f;
        g[i] = strike_shape_inside(shape, w.a, w.u, noise);
    }
    return g;
}

void draw_scatter_tables(MassChain& chain, std::uint32_t base_seed) {
    // The multiplier is odd, so different nonzero seeds stay different; 0 would stay 0 and gets a
    // constant instead.
    const std::uint32_t h = base_seed == 0 ? 0xDEADBEEFu : base_seed * 0x9E3779B9u;
    struct Table {
        MassArray* values;
        std::uint32_t salt;
    };
    const Table tables[] = {{&chain.stiffness_scatter_table, 0xA341316Cu},
                            {&chain.tension_scatter_table, 0x6C8E944Au},
                            {&chain.weight_scatter_table, 0xC8013EA4u},
                            {&chain.damping_scatter_table, 0x2B597A4Du}};
    for (const Table& t : tables) {
        std::uint32_t state = nonzero_seed(h ^ t.salt);
        for (float& v : *t.values) {
            v = static_cast<float>(xorshift32(state)) / 4294967296.0f - 0.5f;
        }
    }
    // The tables are not part of the settings comparison, so without this the next step would keep
    // coefficients built from the old ones.
    chain.cached_settings = MassChain::absent_settings();
}

float mode_frequency_ratio(const ChainSettings& settings, float width) {
    // The window spans 64·width masses, taken as half a wave, so 0.5 / width waves fit round the
    // ring, and at least one: width 0.25 gives 2.
    const float s = std::sin(kPi * tamsel::at_least(0.5f / width, 1.0f) / 64.0f);
    // Default ChainSettings at width 0.2 give 0.125 + 4·sin²(2.5π/64)·0.185 = 0.136088, hence a
    // ratio of 1.
    const float e = (settings.tension + 4.0f * s * s * settings.stiffness) /
                    tamsel::at_least(settings.mass, 0.05f) / 0.13608843f;
    return tamsel::clamp_finite(e, 1.0f / 64.0f, 64.0f);
}

float strike_shape_preview(std::uint8_t shape, float x) {
    const float k = std::fmin(std::round(63.0f * x), 63.0f);
    const float mass = std::fmax(k, 0.0f);
    const float d = mass - 32.0f;
    // The window reaches 30.4 masses either side of mass 32, so masses 0, 1 and 63 draw the
    // resting level.
    const float a = std::fabs(d) / 30.4f;
    const float u = d / 30.4f;
    const bool signed_shape = is_signed_shape(shape);
    if (a >= 1.0f) {
        return signed_shape ? 0.0f : -1.0f;
    }
    float noise = 0.0f;
    if (shape == static_cast<std::uint8_t>(StrikeShape::Noise)) {
        // Seeding from the mass alone gives the same noise picture at each redraw.
        std::uint32_t state =
            nonzero_seed(static_cast<std::uint32_t>(mass) * 0x85EBCA6Bu ^ 0x9E3779B9u);
        noise = signed_unit_draw(state);
    }
    const float g = strike_shape_inside(shape, a, u, noise);
    return signed_shape ? g : 2.0f * g - 1.0f;
}

} // namespace vorlane
