#include "src/dsp/mass_chain.hpp"

#include "src/dsp/scalar_math.hpp"
#include "src/dsp/simd_path.hpp"
#include "tamsel/src/effects/finite_math.hpp"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <type_traits>

namespace vorlane {

namespace {

// stiffness through bow_width are 20 consecutive floats (bow_speed among them), compared four at
// a time; cmpeqps is the float ==, so -0 matches +0 and a NaN matches nothing.
constexpr std::size_t kFirstCompared = offsetof(ChainSettings, stiffness);
static_assert(std::is_standard_layout_v<ChainSettings>);
static_assert(kFirstCompared == 4 && offsetof(ChainSettings, bow_pressure) == kFirstCompared + 64 &&
              offsetof(ChainSettings, bow_speed) == kFirstCompared + 68 &&
              offsetof(ChainSettings, bow_width) == kFirstCompared + 76);

__m128 equal_lanes(const ChainSettings& a, const ChainSettings& b, std::size_t group) {
    const std::size_t offset = kFirstCompared + 16 * group;
    const auto lanes = [offset](const ChainSettings& s) {
        return _mm_loadu_ps(
            reinterpret_cast<const float*>(reinterpret_cast<const char*>(&s) + offset));
    };
    return _mm_cmpeq_ps(lanes(a), lanes(b));
}

// The comparison over all lanes but those set in `ignored` (bit 4k + lane for group k).
bool same_inputs(const ChainSettings& a, const ChainSettings& b, std::uint32_t ignored) {
    std::uint32_t equal = 0;
    for (std::size_t group = 0; group < 5; ++group) {
        equal |= static_cast<std::uint32_t>(_mm_movemask_ps(equal_lanes(a, b, group)))
                 << (4 * group);
    }
    return (equal | ignored) == 0xfffffu && a.fixed_ends == b.fixed_ends;
}

// The last group is bow_pressure, bow_speed (never compared), bow_pos, bow_width.
constexpr std::uint32_t kBowSpeedLane = 0b0010u << 16;
// Group 3 starts with drive_pos and drive_width, which only shape the drive window.
constexpr std::uint32_t kDriveLanes = 0b0011u << 12;

// Everything that shapes the springs, masses and bow window, i.e. all but the drive window.
bool same_spring_inputs(const ChainSettings& a, const ChainSettings& b) {
    return same_inputs(a, b, kBowSpeedLane | kDriveLanes);
}

// when ? a : b by bit masks: both sides are computed first, so a loop using it has no branch.
inline float select(bool when, float a, float b) {
    const std::uint32_t mask = 0u - static_cast<std::uint32_t>(when);
    return std::bit_cast<float>((std::bit_cast<std::uint32_t>(a) & mask) |
                                (std::bit_cast<std::uint32_t>(b) & ~mask));
}

} // namespace

bool same_coefficient_inputs(const ChainSettings& a, const ChainSettings& b) {
    return same_inputs(a, b, kBowSpeedLane);
}

namespace {

// The window's half width in masses. Out of the loops over the masses: its bounds are inline
// assembly, which stops a loop from vectorising.
float half_width(float width) {
    return tamsel::at_least(32.0f * tamsel::at_least(width, 0.001f), 0.5f);
}

// The coordinate of mass i from the window's centre in masses (64·centre) and its half width.
// Both wraps are selects, so a loop over the masses vectorises.
WindowCoord coord_of(float centre_mass, float half, int mass_index) {
    const float offset = static_cast<float>(mass_index) - centre_mass;
    const float d =
        select(offset > 32.0f, offset - 64.0f, select(offset < -32.0f, offset + 64.0f, offset));
    return {std::fabs(d) / half, d / half};
}

} // namespace

WindowCoord window_coord(float centre, float width, int mass_index) {
    return coord_of(64.0f * centre, half_width(width), mass_index);
}

// cos(π·a) = sin(2π·(1/4 - a/2)); the quarter-turn sine is exact at its ends, so the window is 1
// at its centre and 0 at its edges.
float raised_cosine(float a) {
    return 0.5f * (1.0f + sine_of_quarter_turns(0.25f - 0.5f * a));
}

namespace {

// The window's value at coordinate a: 0 from a = 1 on. The cosine of a far coordinate is large
// but finite, and the select drops it.
float window_at(float a) {
    return select(a < 1.0f, raised_cosine(a), 0.0f);
}

} // namespace

float mass_window(float centre, float width, int mass_index) {
    return window_at(window_coord(centre, width, mass_index).a);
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

struct Neighbours {
    float left_pos;
    float right_pos;
    float left_vel;
    float right_vel;
    int left_link;
};

// The force on mass i from the positions and velocities at the start of the step. The optional
// terms are template switches and the bow term is a select, so the interior loop has no branches
// and is vectorised.
template <bool Hard, bool Highs, bool Bow>
inline float mass_force(const MassChain& c, const ChainSettings& s, float drive, int i,
                        const Neighbours& n) {
    const float x = c.pos[i];
    const float v = c.vel[i];
    float force = drive * c.drive_window[i];
    if (Bow) {
        const float u = (s.bow_speed - v) / 0.1f;
        const float bowed = force + s.bow_pressure * c.bow_window[i] * 2.0f * u / (1.0f + u * u);
        force = select(c.bow_window[i] > 0.0f, bowed, force);
    }
    const float dl = n.left_pos - x;
    const float dr = n.right_pos - x;
    float link_l = c.link_stiffness[n.left_link] * dl;
    float link_r = c.link_stiffness[i] * dr;
    float anchor = -c.anchor_tension[i] * x;
    if (Hard) {
        link_l = hardened(link_l, s.hardening, dl * dl / 0.04f);
        link_r = hardened(link_r, s.hardening, dr * dr / 0.04f);
        anchor = hardened(anchor, s.hardening, 4.0f * x * x);
    }
    force += link_l + link_r + anchor - c.mass_damping[i] * v;
    if (Highs) {
        force += s.damping_highs * (n.left_vel - 2.0f * v + n.right_vel);
    }
    return force;
}

// Every force is taken before any velocity changes, so the velocities read are the old ones.
template <bool Hard, bool Highs, bool Bow>
void compute_forces(const MassChain& c, const ChainSettings& s, float drive, MassArray& forces) {
    constexpr int last = kMassCount - 1;
    const MassArray& vel = c.vel;
    for (int i = 1; i < last; ++i) {
        forces[i] = mass_force<Hard, Highs, Bow>(
            c, s, drive, i, {c.pos[i - 1], c.pos[i + 1], vel[i - 1], vel[i + 1], i - 1});
    }
    // A wall at a fixed end has displacement and velocity 0; a ring joins mass 63 and mass 0.
    const bool fixed = s.fixed_ends == 1;
    forces[0] = mass_force<Hard, Highs, Bow>(
        c, s, drive, 0,
        {fixed ? 0.0f : c.pos[last], c.pos[1], fixed ? 0.0f : vel[last], vel[1], last});
    forces[last] = mass_force<Hard, Highs, Bow>(
        c, s, drive, last,
        {c.pos[last - 1], fixed ? 0.0f : c.pos[0], vel[last - 1], fixed ? 0.0f : vel[0], last - 1});
}

// vel += force / mass, pos += vel; true when some mass needs a repair. The test is on the bits
// so the loop vectorises: |p| > 3.5 and NaN are exactly the magnitudes above 3.5's pattern.
bool move_masses(MassChain& c, const MassArray& forces) {
    constexpr std::int32_t kMagnitude = 0x7FFFFFFF;
    constexpr std::int32_t kLimitBits = 0x40600000; // 3.5f
    // kLimitBits - magnitude turns negative exactly for the magnitudes above it.
    std::int32_t outside = 0;
    for (int i = 0; i < kMassCount; ++i) {
        c.vel[i] += forces[i] * c.inv_mass[i];
        c.pos[i] += c.vel[i];
        outside |= kLimitBits - (std::bit_cast<std::int32_t>(c.pos[i]) & kMagnitude);
    }
    return outside < 0;
}

// The rare repairs: a non-finite result rests the mass, a large one is soft-limited below 5.
void repair_masses(MassChain& c) {
    for (int i = 0; i < kMassCount; ++i) {
        const float p = c.pos[i];
        if (!std::isfinite(p)) {
            c.pos[i] = 0.0f;
            c.vel[i] = 0.0f;
        } else if (std::fabs(p) > 3.5f) {
            c.pos[i] = std::copysign(3.5f + 1.5f * std::tanh((std::fabs(p) - 3.5f) / 1.5f), p);
        }
    }
}

template <bool Hard, bool Highs, bool Bow>
void step_masses(MassChain& c, const ChainSettings& s, float drive) {
    MassArray forces;
    compute_forces<Hard, Highs, Bow>(c, s, drive, forces);
    if (move_masses(c, forces)) {
        repair_masses(c);
    }
}

[[gnu::always_inline]] inline void compute_springs(MassChain& chain, const ChainSettings& s) {
    const CosineTables& cos = cosine_tables();
    const float m0 = std::fmax(s.mass, 0.05f);
    const float hard = 1.0f + s.hardening;
    for (int i = 0; i < kMassCount; ++i) {
        chain.link_stiffness[i] =
            scattered(s.stiffness, s.stiffness_slope, cos.at_link[i], s.stiffness_scatter,
                      chain.stiffness_scatter_table[i], 0.0f);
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
        chain.bow_window[i] = bow_window;
    }
}

// The window is worked out in blocks of eight masses, each loop over one without branches, so
// it vectorises: an LFO on the drive position moves the window at every step.
constexpr int kWindowBlock = 8;
constexpr int kWindowBlocks = kMassCount / kWindowBlock;
static_assert(kMassCount % kWindowBlock == 0);

// The run of blocks that may hold a mass inside the window, from `first` on round the chain; the
// others are wholly 0. The reach has a mass to spare, so no rounding of a coordinate can put a
// mass of a block outside the run inside.
struct WindowBlocks {
    int first;
    int count;
};

WindowBlocks blocks_in_window(float centre_mass, float half) {
    const float reach = half + 1.0f;
    if (!(reach < 0.5f * kMassCount - kWindowBlock) ||
        !(centre_mass >= 0.0f && centre_mass <= kMassCount)) {
        return {0, kWindowBlocks};
    }
    // Shifted up a turn, the masses in reach have positive indices and truncation floors them.
    const int first = static_cast<int>(centre_mass - reach + kMassCount) / kWindowBlock;
    const int last = static_cast<int>(centre_mass + reach + kMassCount) / kWindowBlock;
    return {first % kWindowBlocks, last - first + 1};
}

[[gnu::always_inline]] inline void compute_drive_window(MassChain& chain, const ChainSettings& s) {
    const float centre = 64.0f * s.drive_pos;
    const float half = half_width(s.drive_width);
    const WindowBlocks blocks = blocks_in_window(centre, half);
    if (blocks.count < kWindowBlocks) {
        chain.drive_window.fill(0.0f);
    }
    for (int k = 0; k < blocks.count; ++k) {
        const int first = (blocks.first + k) % kWindowBlocks * kWindowBlock;
        float* window = chain.drive_window.data() + first;
        for (int j = 0; j < kWindowBlock; ++j) {
            window[j] = window_at(coord_of(centre, half, first + j).a);
        }
    }
}

[[gnu::always_inline]] inline void compute_coefficients(MassChain& chain, const ChainSettings& s) {
    compute_springs(chain, s);
    compute_drive_window(chain, s);
}

// Whether the coefficients were computed for settings that shape them alike.
bool coefficients_current(const MassChain& chain, const ChainSettings& settings) {
    return chain.cached_settings.fixed_ends != kNoCachedSettings &&
           same_coefficient_inputs(settings, chain.cached_settings);
}

[[gnu::always_inline]] inline void step_chain_on(MassChain& chain, const ChainSettings& settings,
                                                 float drive) {
    // A moving drive position leaves the springs be: each part follows only its own inputs.
    if (!coefficients_current(chain, settings)) {
        const bool computed = chain.cached_settings.fixed_ends != kNoCachedSettings;
        const ChainSettings& cached = chain.cached_settings;
        if (!computed || !same_spring_inputs(settings, cached)) {
            compute_springs(chain, settings);
        }
        if (!computed || !(settings.drive_pos == cached.drive_pos &&
                           settings.drive_width == cached.drive_width)) {
            compute_drive_window(chain, settings);
        }
        chain.cached_settings = settings;
    }
    const bool hard = settings.hardening > 0.0f;
    const bool highs = settings.damping_highs > 0.0f;
    const bool bowing = settings.bow_pressure > 0.0f;
    const int variant = (hard ? 4 : 0) | (highs ? 2 : 0) | (bowing ? 1 : 0);
    switch (variant) {
    case 0:
        step_masses<false, false, false>(chain, settings, drive);
        break;
    case 1:
        step_masses<false, false, true>(chain, settings, drive);
        break;
    case 2:
        step_masses<false, true, false>(chain, settings, drive);
        break;
    case 3:
        step_masses<false, true, true>(chain, settings, drive);
        break;
    case 4:
        step_masses<true, false, false>(chain, settings, drive);
        break;
    case 5:
        step_masses<true, false, true>(chain, settings, drive);
        break;
    case 6:
        step_masses<true, true, false>(chain, settings, drive);
        break;
    default:
        step_masses<true, true, true>(chain, settings, drive);
        break;
    }
}

// The two builds of the hot functions; flattened, so each holds its own build of what it calls.
[[gnu::flatten]] void compute_coefficients_sse2(MassChain& chain, const ChainSettings& s) {
    compute_coefficients(chain, s);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void compute_coefficients_avx2(MassChain& chain,
                                                                         const ChainSettings& s) {
    compute_coefficients(chain, s);
}
[[gnu::flatten]] void step_chain_sse2(MassChain& chain, const ChainSettings& settings,
                                      float drive) {
    step_chain_on(chain, settings, drive);
}
[[gnu::target("avx2,fma"), gnu::flatten]] void
step_chain_avx2(MassChain& chain, const ChainSettings& settings, float drive) {
    step_chain_on(chain, settings, drive);
}

} // namespace

void compute_chain_coefficients(MassChain& chain, const ChainSettings& s) {
    if (simd_path() == SimdPath::Avx2Fma) {
        compute_coefficients_avx2(chain, s);
    } else {
        compute_coefficients_sse2(chain, s);
    }
}

void update_chain_coefficients(MassChain& chain, const ChainSettings& settings) {
    if (!coefficients_current(chain, settings)) {
        compute_chain_coefficients(chain, settings);
        chain.cached_settings = settings;
    }
}

void step_chain(MassChain& chain, const ChainSettings& settings, float drive) {
    if (simd_path() == SimdPath::Avx2Fma) {
        step_chain_avx2(chain, settings, drive);
    } else {
        step_chain_sse2(chain, settings, drive);
    }
}

} // namespace vorlane
