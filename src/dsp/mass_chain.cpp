#include "src/dsp/mass_chain.hpp"

#include "src/dsp/scalar_math.hpp"

#include <cmath>

namespace vorlane {

bool same_coefficient_inputs(const ChainSettings& a, const ChainSettings& b) {
    return a.stiffness == b.stiffness && a.stiffness_slope == b.stiffness_slope &&
           a.stiffness_scatter == b.stiffness_scatter && a.tension == b.tension &&
           a.tension_slope == b.tension_slope && a.tension_scatter == b.tension_scatter &&
           a.damping == b.damping && a.damping_slope == b.damping_slope &&
           a.damping_scatter == b.damping_scatter && a.mass == b.mass &&
           a.weight_slope == b.weight_slope && a.weight_scatter == b.weight_scatter &&
           a.drive_pos == b.drive_pos && a.drive_width == b.drive_width &&
           a.hardening == b.hardening && a.damping_highs == b.damping_highs &&
           a.bow_pressure == b.bow_pressure && a.bow_pos == b.bow_pos &&
           a.bow_width == b.bow_width && a.fixed_ends == b.fixed_ends;
}

WindowCoord window_coord(float centre, float width, int mass_index) {
    const float c = 64.0f * centre;
    const float h = at_least(32.0f * at_least(width, 0.001f), 0.5f);
    float d = static_cast<float>(mass_index) - c;
    if (d > 32.0f) {
        d -= 64.0f;
    } else if (d < -32.0f) {
        d += 64.0f;
    }
    return {std::fabs(d) / h, d / h};
}

float raised_cosine(float a) { return 0.5f * (1.0f + std::cos(3.14159265f * a)); }

float mass_window(float centre, float width, int mass_index) {
    const float a = window_coord(centre, width, mass_index).a;
    return a < 1.0f ? raised_cosine(a) : 0.0f;
}

namespace {

// Scatter can push a factor negative; a spring never turns into a repeller.
float scattered(float base, float slope, float cosine, float scatter, float table_value,
                float floor_value) {
    return base * (1.0f + 0.75f * slope * cosine) *
           std::fmax(floor_value, 1.0f + scatter * table_value);
}

float hardened(float force, float hardening, float q) {
    return force * (1.0f + hardening * q / (q + 1.0f));
}

} // namespace

void compute_chain_coefficients(MassChain& chain, const ChainSettings& s) {
    const CosineTables& cos = cosine_tables();
    const float m0 = std::fmax(s.mass, 0.05f);
    const float hard = 1.0f + s.hardening;
    for (int i = 0; i < kMassCount; ++i) {
        chain.link_stiffness[i] = scattered(s.stiffness, s.stiffness_slope, cos.at_link[i],
                                            s.stiffness_scatter, chain.stiffness_scatter_table[i],
                                            0.0f);
    }
    for (int i = 0; i < kMassCount; ++i) {
        const float g = cos.at_mass[i];
        const float bow_window = mass_window(s.bow_pos, s.bow_width, i);
        const float bow_term = s.bow_pressure <= 0.0f ? 0.0f : 20.0f * s.bow_pressure * bow_window;
        chain.anchor_tension[i] = scattered(s.tension, s.tension_slope, g, s.tension_scatter,
                                            chain.tension_scatter_table[i], 0.0f);
        chain.mass_damping[i] = scattered(s.damping, s.damping_slope, g, s.damping_scatter,
                                          chain.damping_scatter_table[i], 0.0f);
        const float raw_mass =
            scattered(m0, s.weight_slope, g, s.weight_scatter, chain.weight_scatter_table[i], 0.1f);
        const float left_link = chain.link_stiffness[(i + kMassCount - 1) % kMassCount];
        const float floor_mass =
            (2.0f * (4.0f * s.damping_highs + chain.mass_damping[i] + bow_term) +
             hard * (chain.anchor_tension[i] + 2.0f * (left_link + chain.link_stiffness[i]))) /
            2.25f;
        const float lifted = std::isnan(floor_mass) ? raw_mass : std::fmax(raw_mass, floor_mass);
        chain.mass[i] = std::fmax(0.1f, lifted);
        chain.inv_mass[i] = 1.0f / chain.mass[i];
        chain.drive_window[i] = mass_window(s.drive_pos, s.drive_width, i);
        chain.bow_window[i] = bow_window;
    }
}

void step_chain(MassChain& chain, const ChainSettings& settings, float drive) {
    if (chain.cached_settings.fixed_ends == kNoCachedSettings ||
        !same_coefficient_inputs(settings, chain.cached_settings)) {
        compute_chain_coefficients(chain, settings);
        chain.cached_settings = settings;
        chain.cached_settings.scan_rate = 0.0f;
        chain.cached_settings.bow_speed = 0.0f;
    }

    const MassArray v_old = chain.vel;
    const bool fixed = settings.fixed_ends == 1;
    const float hardening = settings.hardening;
    const float highs = settings.damping_highs;
    const bool bowing = settings.bow_pressure > 0.0f;
    constexpr int last = kMassCount - 1;

    for (int i = 0; i < kMassCount; ++i) {
        const int li = i == 0 ? last : i - 1;
        const int ri = i == last ? 0 : i + 1;
        const bool wall_left = fixed && i == 0;
        const bool wall_right = fixed && i == last;
        const float left_pos = wall_left ? 0.0f : chain.pos[li];
        const float right_pos = wall_right ? 0.0f : chain.pos[ri];
        const float left_vel = wall_left ? 0.0f : v_old[li];
        const float right_vel = wall_right ? 0.0f : v_old[ri];
        const float x = chain.pos[i];
        const float v = v_old[i];

        float force = drive * chain.drive_window[i];
        if (bowing && chain.bow_window[i] > 0.0f) {
            const float u = (settings.bow_speed - v) / 0.1f;
            force += settings.bow_pressure * chain.bow_window[i] * 2.0f * u / (1.0f + u * u);
        }
        const float dl = left_pos - x;
        const float dr = right_pos - x;
        float link_l = chain.link_stiffness[li] * dl;
        float link_r = chain.link_stiffness[i] * dr;
        float anchor = -chain.anchor_tension[i] * x;
        if (hardening > 0.0f) {
            link_l = hardened(link_l, hardening, dl * dl / 0.04f);
            link_r = hardened(link_r, hardening, dr * dr / 0.04f);
            anchor = hardened(anchor, hardening, 4.0f * x * x);
        }
        force += link_l + link_r + anchor - chain.mass_damping[i] * v;
        if (highs > 0.0f) {
            force += highs * (left_vel - 2.0f * v + right_vel);
        }
        chain.vel[i] += force * chain.inv_mass[i];
    }

    for (int i = 0; i < kMassCount; ++i) {
        const float p = chain.pos[i] + chain.vel[i];
        if (!std::isfinite(p)) {
            chain.pos[i] = 0.0f;
            chain.vel[i] = 0.0f;
        } else if (std::fabs(p) > 3.5f) {
            chain.pos[i] = std::copysign(3.5f + 1.5f * std::tanh((std::fabs(p) - 3.5f) / 1.5f), p);
        } else {
            chain.pos[i] = p;
        }
    }
}

} // namespace vorlane
