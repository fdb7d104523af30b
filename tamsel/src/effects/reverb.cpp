#include "tamsel/src/effects/reverb.hpp"

#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/simd_lanes.hpp"
#include "tamsel/src/effects/simd_path.hpp"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <span>
#include <tuple>

namespace tamsel {

namespace {

constexpr std::array<float, reverb_comb_count> comb_tunings_l{1116, 1188, 1277, 1356,
                                                              1422, 1491, 1557, 1617};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_l{556, 441, 341, 225};
constexpr std::array<float, reverb_allpass_count> allpass_tunings_r{579, 464, 364, 248};
constexpr float stereo_spread = 23.0f;
constexpr float input_gain = 0.015f;

// Rings stay below an eighth of the int32 range, so a quad's positions cannot overflow.
constexpr std::size_t longest_ring = std::numeric_limits<std::int32_t>::max() / 8;

std::size_t scaled_length(float tuning, float scale) {
    return std::max<std::size_t>(saturating_index(tuning * scale, longest_ring), 2);
}

RingQuad scaled_quad(std::span<const float, ring_quad_size> tunings, float scale) {
    return RingQuad({scaled_length(tunings[0], scale), scaled_length(tunings[1], scale),
                     scaled_length(tunings[2], scale), scaled_length(tunings[3], scale)});
}

std::array<float, reverb_comb_count> spread(std::array<float, reverb_comb_count> tunings) {
    for (float& tuning : tunings) {
        tuning += stereo_spread;
    }
    return tunings;
}

// The reverb works through a span in chunks of at most this many samples.
constexpr std::uint32_t chunk = 64;

using simd_lanes::Octet;
using simd_lanes::Quad;

// The combs go through the filters in groups, one comb a lane: a quad in a Quad, the bank's two
// quads in an Octet.
template <typename V>
constexpr std::size_t quads_per_group = simd_lanes::lane_count<V> / ring_quad_size;
template <typename V>
constexpr std::size_t group_count = std::tuple_size_v<CombBank> / quads_per_group<V>;

template <typename V> struct CombGains {
    V keep;
    V damping;
    V feedback;
};

// One sample of a group's combs: the store filtered from the ring's output y, and what goes back
// into the ring.
template <typename V> V comb_step(V y, V& stores, V x, const CombGains<V>& g) {
    stores = y * g.keep + stores * g.damping;
    return x + stores * g.feedback;
}

// Where each comb of a bank reads and writes next, quad by quad.
using CombSlots = std::array<std::array<float*, ring_quad_size>, std::tuple_size_v<CombBank>>;
// Each group's stores.
template <typename V> struct CombStores { V group[group_count<V>]; };

// The group's vector of the quads' vectors from `first` on: their lanes side by side.
template <typename V> V joined(const Quad* quads) {
    if constexpr (quads_per_group<V> == 1) {
        return quads[0];
    } else {
        return __builtin_shufflevector(quads[0], quads[1], 0, 1, 2, 3, 4, 5, 6, 7);
    }
}

template <typename V> void split(V v, Quad* quads) {
    if constexpr (quads_per_group<V> == 1) {
        quads[0] = v;
    } else {
        quads[0] = __builtin_shufflevector(v, v, 0, 1, 2, 3);
        quads[1] = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    }
}

// Four rows transposed within each quad of lanes.
inline void transpose_quads(Quad (&rows)[4]) {
    __m128 r0 = rows[0];
    __m128 r1 = rows[1];
    __m128 r2 = rows[2];
    __m128 r3 = rows[3];
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    rows[0] = r0;
    rows[1] = r1;
    rows[2] = r2;
    rows[3] = r3;
}

[[gnu::target("avx2")]] inline void transpose_quads(Octet (&rows)[4]) {
    const __m256 t0 = _mm256_unpacklo_ps(__m256(rows[0]), __m256(rows[1]));
    const __m256 t1 = _mm256_unpacklo_ps(__m256(rows[2]), __m256(rows[3]));
    const __m256 t2 = _mm256_unpackhi_ps(__m256(rows[0]), __m256(rows[1]));
    const __m256 t3 = _mm256_unpackhi_ps(__m256(rows[2]), __m256(rows[3]));
    rows[0] = Octet(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0)));
    rows[1] = Octet(_mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2)));
    rows[2] = Octet(_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0)));
    rows[3] = Octet(_mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2)));
}

// A run of samples before any of the bank's rings wraps: each ring's slots for the run follow
// one another, and none of them is read again within it, so the run's outputs can all be read
// before any is written. Four samples at a time go in as one vector per comb, are turned into
// one vector per sample for the filters, and go back out per comb; the sums, set here, stay in
// comb order from 0.
template <typename V>
void run_comb_run(const CombSlots& at, const float* x, float* sum, std::uint32_t run,
                  CombStores<V>& stores, const CombGains<V>& gains) {
    // Kept apart from the rings, which the compiler would otherwise think the stores reach.
    const CombGains<V> g = gains;
    std::uint32_t n = 0;
    for (; n + 4 <= run; n += 4) {
        const V xs[4] = {V{} + x[n], V{} + x[n + 1], V{} + x[n + 2], V{} + x[n + 3]};
        Quad s{};
        for (std::size_t group = 0; group < group_count<V>; ++group) {
            // Per comb i of each of the group's quads, its four samples.
            Quad rows[ring_quad_size][quads_per_group<V>];
            for (std::size_t j = 0; j < quads_per_group<V>; ++j) {
                for (std::size_t i = 0; i < ring_quad_size; ++i) {
                    rows[i][j] = simd_lanes::load<Quad>(at[group * quads_per_group<V> + j][i] + n);
                    s = s + rows[i][j];
                }
            }
            V c[4] = {joined<V>(rows[0]), joined<V>(rows[1]), joined<V>(rows[2]),
                      joined<V>(rows[3])};
            transpose_quads(c);
            for (std::size_t k = 0; k < 4; ++k) {
                c[k] = comb_step(c[k], stores.group[group], xs[k], g);
            }
            transpose_quads(c);
            for (std::size_t i = 0; i < ring_quad_size; ++i) {
                split(c[i], rows[i]);
                for (std::size_t j = 0; j < quads_per_group<V>; ++j) {
                    simd_lanes::store(at[group * quads_per_group<V> + j][i] + n, rows[i][j]);
                }
            }
        }
        simd_lanes::store(sum + n, s);
    }
    for (; n < run; ++n) {
        float total = 0.0f;
        for (std::size_t group = 0; group < group_count<V>; ++group) {
            float y[simd_lanes::lane_count<V>];
            for (std::size_t lane = 0; lane < simd_lanes::lane_count<V>; ++lane) {
                y[lane] = at[group * quads_per_group<V> + lane / ring_quad_size]
                            [lane % ring_quad_size][n];
                total += y[lane];
            }
            float written[simd_lanes::lane_count<V>];
            simd_lanes::store(
                written, comb_step(simd_lanes::load<V>(y), stores.group[group], V{} + x[n], g));
            for (std::size_t lane = 0; lane < simd_lanes::lane_count<V>; ++lane) {
                at[group * quads_per_group<V> + lane / ring_quad_size][lane % ring_quad_size][n] =
                    written[lane];
            }
        }
        sum[n] = total;
    }
}

// The bank's outputs for `count` inputs x set in sum, its state kept in registers.
template <typename V>
void run_comb_bank(CombBank& bank, const float* x, float* sum, std::uint32_t count,
                   const CombGains<V>& g) {
    CombStores<V> stores;
    for (std::size_t group = 0; group < group_count<V>; ++group) {
        Quad quads[quads_per_group<V>];
        for (std::size_t i = 0; i < quads_per_group<V>; ++i) {
            quads[i] = simd_lanes::load<Quad>(bank[group * quads_per_group<V> + i].stores.data());
        }
        stores.group[group] = joined<V>(quads);
    }
    for (std::uint32_t first = 0; first < count;) {
        std::uint32_t run = count - first;
        CombSlots at;
        for (std::size_t q = 0; q < bank.size(); ++q) {
            const RingQuad& rings = bank[q].rings;
            run = rings.run_before_wrap(run);
            for (std::size_t i = 0; i < ring_quad_size; ++i) {
                at[q][i] = bank[q].rings.samples.data() + rings.position[i];
            }
        }
        run_comb_run(at, x + first, sum + first, run, stores, g);
        for (CombQuad& quad : bank) {
            quad.rings.advance(static_cast<std::int32_t>(run));
        }
        first += run;
    }
    for (std::size_t group = 0; group < group_count<V>; ++group) {
        Quad quads[quads_per_group<V>];
        split(stores.group[group], quads);
        for (std::size_t i = 0; i < quads_per_group<V>; ++i) {
            simd_lanes::store(bank[group * quads_per_group<V> + i].stores.data(), quads[i]);
        }
    }
}

// One allpass over the samples in the lanes of s, its ring's slots for them at `slots`.
template <typename V> V allpass_step(float* slots, V s) {
    const V b = simd_lanes::load<V>(slots);
    simd_lanes::store(slots, s + 0.5f * b);
    return b - s;
}

// The allpasses in order over `count` samples in place. Within a run before a wrap no slot is
// read twice, so each allpass can take samples before the one ahead of it has taken the next:
// as many samples as V has lanes go through all four at a time, the run's last few through each
// in turn.
template <typename V> void run_allpasses(AllpassBank& rings, float* s, std::uint32_t count) {
    for (std::uint32_t first = 0; first < count;) {
        const std::uint32_t run = rings.run_before_wrap(count - first);
        float* const signal = s + first;
        float* const data = rings.samples.data();
        const std::array<float*, ring_quad_size> at{
            data + rings.position[0], data + rings.position[1], data + rings.position[2],
            data + rings.position[3]};
        std::uint32_t n = 0;
        for (; n + simd_lanes::lane_count<V> <= run; n += simd_lanes::lane_count<V>) {
            V v = simd_lanes::load<V>(signal + n);
            for (float* slots : at) {
                v = allpass_step(slots + n, v);
            }
            simd_lanes::store(signal + n, v);
        }
        for (float* slots : at) {
            for (std::uint32_t i = n; i < run; ++i) {
                const float b = slots[i];
                slots[i] = signal[i] + 0.5f * b;
                signal[i] = b - signal[i];
            }
        }
        rings.advance(static_cast<std::int32_t>(run));
        first += run;
    }
}

// One channel's combs and allpasses over the inputs x.
template <typename V>
void run_channel(CombBank& combs, AllpassBank& allpasses, const float* x, float* out,
                 std::uint32_t count, const CombGains<V>& g) {
    run_comb_bank(combs, x, out, count, g);
    run_allpasses<V>(allpasses, out, count);
}

// The reverb's input for `count` samples, through the pre-delay when it is set.
void reverb_input(ReverbState& state, const float* left, const float* right, float* x,
                  std::uint32_t count) {
    for (std::uint32_t n = 0; n < count; ++n) {
        x[n] = (left[n] + right[n]) * input_gain;
    }
    if (state.predelay_samples == 0) {
        return;
    }
    // The write and read positions wrap only between runs, so each run is one plain loop.
    SampleRing& ring = state.predelay;
    const std::size_t size = ring.size();
    for (std::uint32_t first = 0; first < count;) {
        const std::size_t read = ring_position_behind(ring.index, state.predelay_samples, size);
        const std::size_t run =
            std::min({std::size_t{count - first}, size - ring.index, size - read});
        float* const written = ring.samples.data() + ring.index;
        const float* const delayed = ring.samples.data() + read;
        for (std::size_t n = 0; n < run; ++n) {
            const float y = delayed[n];
            written[n] = x[first + n];
            x[first + n] = y;
        }
        ring.index = ring.index + run == size ? 0 : ring.index + run;
        first += static_cast<std::uint32_t>(run);
    }
}

} // namespace

CombBank new_comb_bank(const std::array<float, reverb_comb_count>& tunings, float scale) {
    const std::span<const float> all(tunings);
    return {CombQuad{scaled_quad(all.first<ring_quad_size>(), scale)},
            CombQuad{scaled_quad(all.last<ring_quad_size>(), scale)}};
}

AllpassBank new_allpass_bank(const std::array<float, reverb_allpass_count>& tunings, float scale) {
    return scaled_quad(tunings, scale);
}

ReverbState new_reverb(float sample_rate) {
    const float scale = sample_rate / 44100.0f;
    return ReverbState{
        .predelay = SampleRing(
            saturating_index(0.25f * sample_rate, std::numeric_limits<std::size_t>::max() - 1) + 1),
        .combs_l = new_comb_bank(comb_tunings_l, scale),
        .combs_r = new_comb_bank(spread(comb_tunings_l), scale),
        .allpasses_l = new_allpass_bank(allpass_tunings_l, scale),
        .allpasses_r = new_allpass_bank(allpass_tunings_r, scale),
        .sample_rate = sample_rate,
    };
}

void reset_reverb(ReverbState& state) {
    // The pre-delay's write position is kept, only its contents go.
    std::fill(state.predelay.samples.begin(), state.predelay.samples.end(), 0.0f);
    for (CombBank* bank : {&state.combs_l, &state.combs_r}) {
        for (CombQuad& quad : *bank) {
            quad.rings.clear();
            quad.stores.fill(0.0f);
        }
    }
    state.allpasses_l.clear();
    state.allpasses_r.clear();
}

void set_reverb_predelay(ReverbState& state, float seconds) {
    const float samples = clamp_finite(seconds, 0.0f, 0.25f) * state.sample_rate;
    state.predelay_samples = saturating_index(samples, state.predelay.size() - 1);
}

StereoSample process_reverb(ReverbState& state, float in_left, float in_right, float size,
                            float damp, float width) {
    StereoSample out{in_left, in_right};
    process_reverb_block(state, &out.left, &out.right, 1, size, damp, width);
    return out;
}

namespace {

template <typename V, typename Out>
void reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count, float size,
                  float damp, float width, Out out) {
    const float damping = 0.4f * damp;
    const CombGains<V> g{V{} + (1.0f - damping), V{} + damping, V{} + (0.28f * size + 0.7f)};
    const float wet1 = 0.5f * width + 0.5f;
    const float wet2 = 0.5f * (1.0f - width);
    for (std::uint32_t first = 0; first < count; first += chunk) {
        const std::uint32_t n = std::min(chunk, count - first);
        float* const out_l = left + first;
        float* const out_r = right + first;
        std::array<float, chunk> x;
        std::array<float, chunk> l;
        std::array<float, chunk> r;
        reverb_input(state, out_l, out_r, x.data(), n);
        run_channel<V>(state.combs_l, state.allpasses_l, x.data(), l.data(), n, g);
        run_channel<V>(state.combs_r, state.allpasses_r, x.data(), r.data(), n, g);
        for (std::uint32_t i = 0; i < n; ++i) {
            out_l[i] = out(out_l[i], wet1 * l[i] + wet2 * r[i]);
            out_r[i] = out(out_r[i], wet1 * r[i] + wet2 * l[i]);
        }
    }
}

} // namespace

void process_reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count,
                          float size, float damp, float width, WetOnly wet) {
    run_on_simd_path<reverb_block<simd_lanes::Quad, WetOnly>,
                     reverb_block<simd_lanes::Octet, WetOnly>>(state, left, right, count, size,
                                                               damp, width, wet);
}

void process_reverb_block(ReverbState& state, float* left, float* right, std::uint32_t count,
                          float size, float damp, float width, WetMixed mix) {
    run_on_simd_path<reverb_block<simd_lanes::Quad, WetMixed>,
                     reverb_block<simd_lanes::Octet, WetMixed>>(state, left, right, count, size,
                                                                damp, width, mix);
}

} // namespace tamsel
