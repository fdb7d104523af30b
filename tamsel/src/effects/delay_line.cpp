#include "tamsel/src/effects/delay_line.hpp"

#include "tamsel/src/effects/fast_tanh.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/effects/noise.hpp"
#include "tamsel/src/effects/simd_lanes.hpp"
#include "tamsel/src/effects/simd_path.hpp"
#include "tamsel/src/effects/stereo_lanes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <xmmintrin.h>

namespace tamsel {

namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

std::size_t ring_length(float sample_rate) {
    const float length = std::ceil(2.5f * sample_rate);
    return std::max<std::size_t>(saturating_index(length, std::numeric_limits<std::size_t>::max()),
                                 2);
}

float limited_time(float time) {
    return at_most(at_least(time, 0.001f), 2.5f);
}

DelayTuning tuning_for(const DelayLine& line, float t) {
    const float nyquist_limit = 0.45f * line.sample_rate;
    DelayTuning tuning;
    tuning.time = t;
    tuning.rate = at_most(at_least(1024.0f / t, 1000.0f), nyquist_limit);
    tuning.tone_step = tuning.rate / line.sample_rate;
    tuning.level = at_most(t / 1.5f, 1.0f);
    tuning.tap =
        line.buffer.tap(at_most(at_least(t * line.sample_rate, 0.0f), line.buffer.longest));
    const float c = clamp_finite(0.18f * tuning.rate, 800.0f, 7500.0f);
    const float corners[4] = {c, 0.85f * c, 0.7f * c, 1.2f * c};
    for (std::size_t i = 0; i < tuning.coef.size(); ++i) {
        const float corner = at_most(at_least(corners[i], 10.0f), nyquist_limit);
        tuning.coef[i] = 1.0f - std::exp(-two_pi * corner / line.sample_rate);
    }
    return tuning;
}

void follow_time(DelayLine& line, float t) {
    if (t != line.tuning.time) {
        line.tuning = tuning_for(line, t);
    }
}

float advanced_phase(float phase, float step) {
    phase += step;
    while (phase >= 1.0f) {
        phase -= 1.0f;
    }
    return phase;
}

float phase_sine(float phase) {
    return std::sin(two_pi * phase);
}

// One sample of a line whose tuning, tone oscillator and noise are already up to date: draw
// is this sample's noise value, the sine is only read when the tone is on.
float run_line(DelayLine& line, float x, float feedback, float mix, float input_drive, float noise,
               float draw, float tone, float sine) {
    const DelayTuning& tuning = line.tuning;
    // Read before writing: an input comes back D + 1 samples later.
    const float s = line.buffer.read(tuning.tap);

    line.read_state1 += (s - line.read_state1) * tuning.coef[0];
    line.read_state2 += (line.read_state1 - line.read_state2) * tuning.coef[1];

    const float y = line.dc_coef * line.dc_y1 + (line.read_state2 - line.dc_x1);
    line.dc_x1 = line.read_state2;
    line.dc_y1 = y;

    float wet = y + noise * draw * tuning.level;
    if (tone != 0.0f) {
        wet += tuning.level * tone * sine;
    }

    line.feedback_state += (wet - line.feedback_state) * tuning.coef[2];
    // Unity gain for small signals: the saturation alone would lift the loop gain to 1.5 times
    // the feedback, and echoes above a feedback of 2/3 would grow into a saturated drone.
    const float fed_back = fast_tanh(1.5f * line.feedback_state) / 1.5f;
    line.input_state += (x - line.input_state) * tuning.coef[3];

    line.buffer.samples[line.buffer.index] =
        fast_tanh(fed_back * clamp_finite(feedback, -0.97f, 0.97f) +
                  clamp_finite(input_drive, 0.25f, 8.0f) * line.input_state);
    line.buffer.advance();

    return x + (wet - x) * clamp_finite(mix, 0.0f, 1.0f);
}

} // namespace

DelayLine new_delay_line(float sample_rate) {
    return DelayLine{
        .buffer = SampleRing(ring_length(sample_rate)),
        .sample_rate = sample_rate,
        .dc_coef = std::exp(-238.76105f / sample_rate),
        .tuning = {},
    };
}

void reset_delay_line(DelayLine& line) {
    line.buffer.clear();
    line.dc_x1 = 0.0f;
    line.dc_y1 = 0.0f;
    line.input_state = 0.0f;
    line.read_state1 = 0.0f;
    line.read_state2 = 0.0f;
    line.feedback_state = 0.0f;
    line.tone_phase = 0.0f;
}

float process_delay_line(DelayLine& line, float x, float time, float feedback, float mix,
                         float input_drive, float noise, float tone) {
    follow_time(line, limited_time(time));
    line.tone_phase = advanced_phase(line.tone_phase, line.tuning.tone_step);
    const float sine = tone != 0.0f ? phase_sine(line.tone_phase) : 0.0f;
    const float draw = bipolar_noise(line.noise_state);
    return run_line(line, x, feedback, mix, input_drive, noise, draw, tone, sine);
}

StereoSample process_delay_pair(DelayLine& left, DelayLine& right, StereoSample x, float time,
                                float feedback, float mix, float input_drive, float noise,
                                float tone) {
    process_delay_pair_block(left, right, &x.left, &x.right, 1, time, feedback, mix, input_drive,
                             noise, tone);
    return x;
}

namespace {

// The pair works on both lines in the lanes of one vector, each lane doing exactly run_line's
// operations.
using namespace stereo_lanes;

// fast_tanh in every lane of a simd_lanes vector: the series on all at once, then the
// exponential for each lane outside it.
template <typename V> V fast_tanh_lanes(V x) {
    using Bits = simd_lanes::BitsOf<V>;
    constexpr std::uint32_t lanes = simd_lanes::lane_count<V>;
    const V magnitude = V(Bits(x) & std::numeric_limits<std::int32_t>::max());
    const unsigned inside =
        simd_lanes::Lanes<V>::sign_bits(Bits(magnitude < V{} + fast_tanh_series_end));
    V y = fast_tanh_series(x, [](float c) { return V{} + c; });
    if (inside != (1u << lanes) - 1) {
        for (std::uint32_t k = 0; k < lanes; ++k) {
            if ((inside >> k & 1) == 0) {
                y[k] = fast_tanh(x[k]);
            }
        }
    }
    return y;
}

// A line's ring through a span: where it writes and where its tap reads, kept in registers.
struct RingWalk {
    float* samples;
    std::size_t size;
    std::size_t index;
    std::size_t behind;
    std::size_t newer;

    explicit RingWalk(SampleRing& ring, SampleRing::Tap tap)
        : samples(ring.samples.data()), size(ring.size()), index(ring.index), behind(tap.behind),
          newer(ring_position_behind(ring.index, tap.behind, ring.size())) {}

    // How many of the next `limit` steps write, and read the two samples the tap interpolates
    // between (as SampleRing::read takes them), at positions that follow one another, with no
    // step reading what another of them writes. A step's newer sample was written `behind`
    // steps before it; only the longest delay reads where it writes, and its older sample is
    // then the one written a step before.
    std::size_t run_before_wrap(std::size_t limit) const {
        const std::size_t read_run = newer == 0 ? 1 : size - newer;
        const std::size_t unread_run = newer == index ? 1 : behind;
        return std::min({limit, size - index, read_run, unread_run});
    }

    float* written() const { return samples + index; }
    const float* newer_samples() const { return samples + newer; }
    const float* older_samples() const { return samples + ring_position_before(newer, size); }

    // Moves on by a run that run_before_wrap allowed.
    void advance(std::size_t run) {
        index = index + run == size ? 0 : index + run;
        newer = newer + run == size ? 0 : newer + run;
    }
};

// Both lines' positions through one run between wraps.
struct PairRun {
    float* written_l;
    float* written_r;
    const float* newer_l;
    const float* newer_r;
    const float* older_l;
    const float* older_r;

    PairRun(const RingWalk& l, const RingWalk& r)
        : written_l(l.written()), written_r(r.written()), newer_l(l.newer_samples()),
          newer_r(r.newer_samples()), older_l(l.older_samples()), older_r(r.older_samples()) {}
};

// What the pair's samples take besides the signal: the noise draws and tone sines, which
// follow from the lines' own sequences alone. Left and right lie side by side, so that a
// sample's pair is one load.
struct PairDraws {
    static constexpr std::uint32_t capacity = 64;
    std::array<float, 2 * capacity> draw;
    std::array<float, 2 * capacity> sine;
};

// The pair at n of sides laid out left, right, left, right.
__m128 pair_of_sides(const float* sides, std::size_t n) {
    return load_pair(sides + 2 * n);
}

// The phases of `count` steps from `phase`, into every other float from `out`; the last one.
float phases_into(float phase, float step, float* out, std::uint32_t count) {
    for (std::uint32_t n = 0; n < count; ++n) {
        phase = advanced_phase(phase, step);
        out[2 * n] = phase;
    }
    return phase;
}

// Lines that start a span at one phase and step stay together through it: one phase and one
// sine then serve both.
bool tones_in_step(const DelayLine& left, const DelayLine& right) {
    return left.tone_phase == right.tone_phase && left.tuning.tone_step == right.tuning.tone_step;
}

// The tone phases step whether or not the tone sounds; only a toned span takes their sines, an
// untoned one has zeros. All phases come first, so that no field is reloaded after a call to
// sin.
template <bool toned>
void tone_for_pair(DelayLine& left, DelayLine& right, PairDraws& d, std::uint32_t count) {
    const bool in_step = tones_in_step(left, right);
    float* const sides = d.sine.data();
    left.tone_phase = phases_into(left.tone_phase, left.tuning.tone_step, sides, count);
    right.tone_phase =
        in_step ? left.tone_phase
                : phases_into(right.tone_phase, right.tuning.tone_step, sides + 1, count);
    if (!toned) {
        std::fill_n(sides, 2 * count, 0.0f);
    } else if (in_step) {
        for (std::uint32_t n = 0; n < count; ++n) {
            const float sine = phase_sine(sides[2 * n]);
            sides[2 * n] = sine;
            sides[2 * n + 1] = sine;
        }
    } else {
        for (std::uint32_t n = 0; n < 2 * count; ++n) {
            sides[n] = phase_sine(sides[n]);
        }
    }
}

// Four states mapped each as bipolar_of_state maps it: the words convert as signed ones, their
// top bit flipped and added back, exactly, in doubles.
simd_lanes::Quad bipolar_of_states(const std::uint32_t* states) {
    using Words = std::int32_t __attribute__((vector_size(16)));
    using Doubles = double __attribute__((vector_size(32)));
    Words words;
    std::memcpy(&words, states, sizeof words);
    const Doubles unsigned_words =
        __builtin_convertvector(words ^ std::numeric_limits<std::int32_t>::min(), Doubles) +
        2147483648.0;
    return 2.0f * __builtin_convertvector(unsigned_words / 4294967296.0, simd_lanes::Quad) - 1.0f;
}

// `count` draws of the sequence from `state` into every other float from `out`: the steps one
// after another, their mapping four at a time.
std::uint32_t draws_into(std::uint32_t state, float* out, std::uint32_t count) {
    std::array<std::uint32_t, PairDraws::capacity> states;
    for (std::uint32_t n = 0; n < count; ++n) {
        state = next_noise_state(state);
        states[n] = state;
    }
    std::uint32_t n = 0;
    for (; n + 4 <= count; n += 4) {
        const simd_lanes::Quad draws = bipolar_of_states(&states[n]);
        for (std::uint32_t k = 0; k < 4; ++k) {
            out[2 * (n + k)] = draws[k];
        }
    }
    for (; n < count; ++n) {
        out[2 * n] = bipolar_of_state(states[n]);
    }
    return state;
}

// Lines built together carry one noise sequence, and a step takes distinct states to distinct
// ones: lines that start a span at one state share every draw of it.
void noise_for_pair(DelayLine& left, DelayLine& right, PairDraws& d, std::uint32_t count) {
    float* const sides = d.draw.data();
    const bool shared = left.noise_state == right.noise_state;
    left.noise_state = draws_into(left.noise_state, sides, count);
    if (shared) {
        right.noise_state = left.noise_state;
        for (std::uint32_t n = 0; n < count; ++n) {
            sides[2 * n + 1] = sides[2 * n];
        }
    } else {
        right.noise_state = draws_into(right.noise_state, sides + 1, count);
    }
}

// Both lines' filter memories, one vector each.
struct PairMemories {
    __m128 read1;
    __m128 read2;
    __m128 dc_x1;
    __m128 dc_y1;
    __m128 feedback;
    __m128 input;
};

PairMemories load_memories(const DelayLine& l, const DelayLine& r) {
    return {pair(l.read_state1, r.read_state1),
            pair(l.read_state2, r.read_state2),
            pair(l.dc_x1, r.dc_x1),
            pair(l.dc_y1, r.dc_y1),
            pair(l.feedback_state, r.feedback_state),
            pair(l.input_state, r.input_state)};
}

void store_memories(DelayLine& l, DelayLine& r, const PairMemories& m) {
    split(m.read1, l.read_state1, r.read_state1);
    split(m.read2, l.read_state2, r.read_state2);
    split(m.dc_x1, l.dc_x1, r.dc_x1);
    split(m.dc_y1, l.dc_y1, r.dc_y1);
    split(m.feedback, l.feedback_state, r.feedback_state);
    split(m.input, l.input_state, r.input_state);
}

// The settings and tunings of a span, in lanes: the tap's fraction, the one-pole coefficients
// (read tone 1, read tone 2, feedback tone, input tone), the DC blocker's, the noise and tone
// levels and the limited feedback, drive and mix.
struct PairGains {
    __m128 fraction;
    __m128 read_tone1;
    __m128 read_tone2;
    __m128 feedback_tone;
    __m128 input_tone;
    __m128 dc;
    __m128 level;
    __m128 noise;
    __m128 tone_level;
    __m128 feedback;
    __m128 drive;
    __m128 mix;
};

PairGains pair_gains(const DelayLine& l, const DelayLine& r, float feedback, float mix,
                     float input_drive, float noise, float tone) {
    const DelayTuning& a = l.tuning;
    const DelayTuning& b = r.tuning;
    const __m128 level = pair(a.level, b.level);
    return {
        .fraction = pair(a.tap.fraction, b.tap.fraction),
        .read_tone1 = pair(a.coef[0], b.coef[0]),
        .read_tone2 = pair(a.coef[1], b.coef[1]),
        .feedback_tone = pair(a.coef[2], b.coef[2]),
        .input_tone = pair(a.coef[3], b.coef[3]),
        .dc = pair(l.dc_coef, r.dc_coef),
        .level = level,
        .noise = _mm_set1_ps(noise),
        .tone_level = _mm_mul_ps(level, _mm_set1_ps(tone)),
        .feedback = _mm_set1_ps(clamp_finite(feedback, -0.97f, 0.97f)),
        .drive = _mm_set1_ps(clamp_finite(input_drive, 0.25f, 8.0f)),
        .mix = _mm_set1_ps(clamp_finite(mix, 0.0f, 1.0f)),
    };
}

// What a run's steps leave to write into the rings once all of them have read: each sample's
// feedback memory times 1.5 and input memory, both lines side by side. Kept out of the loop
// that reads, the saturations and their calls of expf leave it its pointers and memories in
// registers.
struct PendingWrites {
    std::array<float, 2 * PairDraws::capacity> feedback;
    std::array<float, 2 * PairDraws::capacity> input;
};

// One sample of both lines up to what it writes, which goes to `pending` at n; x is the input
// pair, a and b the newer and older samples the taps read, the draws this sample's noise and
// sines.
template <bool toned>
[[gnu::always_inline]] inline __m128 read_pair(PairMemories& m, const PairGains& g, __m128 x,
                                               __m128 a, __m128 b, __m128 draw, __m128 sine,
                                               PendingWrites& pending, std::size_t n) {
    const __m128 s = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), g.fraction));

    m.read1 = _mm_add_ps(m.read1, _mm_mul_ps(_mm_sub_ps(s, m.read1), g.read_tone1));
    m.read2 = _mm_add_ps(m.read2, _mm_mul_ps(_mm_sub_ps(m.read1, m.read2), g.read_tone2));
    const __m128 y = _mm_add_ps(_mm_mul_ps(g.dc, m.dc_y1), _mm_sub_ps(m.read2, m.dc_x1));
    m.dc_x1 = m.read2;
    m.dc_y1 = y;

    __m128 wet = _mm_add_ps(y, _mm_mul_ps(_mm_mul_ps(g.noise, draw), g.level));
    if (toned) {
        wet = _mm_add_ps(wet, _mm_mul_ps(g.tone_level, sine));
    }

    m.feedback = _mm_add_ps(m.feedback, _mm_mul_ps(_mm_sub_ps(wet, m.feedback), g.feedback_tone));
    store_pair(&pending.feedback[2 * n], _mm_mul_ps(_mm_set1_ps(1.5f), m.feedback));
    m.input = _mm_add_ps(m.input, _mm_mul_ps(_mm_sub_ps(x, m.input), g.input_tone));
    store_pair(&pending.input[2 * n], m.input);

    return _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(wet, x), g.mix));
}

// What the rings take for feedback and input memories, in lanes.
template <typename V> V saturated(V feedback, V input, const PairGains& g) {
    // Unity gain for small signals: the saturation alone would lift the loop gain to 1.5 times
    // the feedback, and echoes above a feedback of 2/3 would grow into a saturated drone.
    const V fed_back = fast_tanh_lanes(feedback) / 1.5f;
    return fast_tanh_lanes(fed_back * _mm_cvtss_f32(g.feedback) + _mm_cvtss_f32(g.drive) * input);
}

// Steps laid out left, right, left, right into the left and the right ring: two in a Quad, four
// in an Octet.
void store_sides(simd_lanes::Quad sides, float* left, float* right) {
    const __m128 apart = _mm_shuffle_ps(__m128(sides), __m128(sides), _MM_SHUFFLE(3, 1, 2, 0));
    store_pair(left, apart);
    store_pair(right, _mm_movehl_ps(apart, apart));
}

[[gnu::target("avx2")]] inline void store_sides(simd_lanes::Octet sides, float* left,
                                                float* right) {
    const __m256 apart =
        _mm256_permutevar8x32_ps(__m256(sides), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
    _mm_storeu_ps(left, _mm256_castps256_ps128(apart));
    _mm_storeu_ps(right, _mm256_extractf128_ps(apart, 1));
}

// The samples that `count` steps write from `written_l` and `written_r` on, as many steps a
// vector V as it holds pairs, the rest one a vector.
template <typename V>
void write_pending(const PendingWrites& pending, const PairGains& g, float* written_l,
                   float* written_r, std::size_t count) {
    constexpr std::size_t steps = simd_lanes::lane_count<V> / 2;
    std::size_t n = 0;
    for (; n + steps <= count; n += steps) {
        store_sides(saturated(simd_lanes::load<V>(&pending.feedback[2 * n]),
                              simd_lanes::load<V>(&pending.input[2 * n]), g),
                    written_l + n, written_r + n);
    }
    for (; n < count; ++n) {
        using simd_lanes::Quad;
        split(__m128(saturated(Quad(load_pair(&pending.feedback[2 * n])),
                               Quad(load_pair(&pending.input[2 * n])), g)),
              written_l[n], written_r[n]);
    }
}

// A run's signal in place and its draws, sides interleaved.
struct PairSpan {
    float* out_l;
    float* out_r;
    const float* draws;
    const float* sines;
    std::size_t count;
};

// Both lines through one run between wraps: every step reads, then every step writes. Each
// older sample is the newer one of the step before, kept from it rather than read again. Two
// steps' inputs and taps come in one vector each, the first step's in lanes 0 and 1; its lanes 2
// and 3 then carry the second's, to no effect on lanes 0 and 1.
template <typename V, bool toned, typename Out>
void run_pair_span(const PairRun& at, const PairSpan& span, PairMemories& m, const PairGains& g,
                   Out out) {
    PendingWrites pending;
    __m128 older = pair(at.older_l[0], at.older_r[0]);
    const auto step = [&](__m128 x, __m128 newer, std::size_t i) {
        const __m128 y =
            out(x, read_pair<toned>(m, g, x, newer, older, pair_of_sides(span.draws, i),
                                    pair_of_sides(span.sines, i), pending, i));
        older = newer;
        return y;
    };
    std::size_t i = 0;
    for (; i + 2 <= span.count; i += 2) {
        const __m128 x = two_pairs(span.out_l, span.out_r, i);
        const __m128 newer = two_pairs(at.newer_l, at.newer_r, i);
        const __m128 first = step(x, newer, i);
        const __m128 second = step(_mm_movehl_ps(x, x), _mm_movehl_ps(newer, newer), i + 1);
        split_two_pairs(_mm_movelh_ps(first, second), span.out_l, span.out_r, i);
    }
    if (i < span.count) {
        split(step(pair(span.out_l[i], span.out_r[i]), pair(at.newer_l[i], at.newer_r[i]), i),
              span.out_l[i], span.out_r[i]);
    }
    write_pending<V>(pending, g, at.written_l, at.written_r, span.count);
}

// V is the vector the writes are saturated in.
template <typename V, typename Out>
void delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                      std::uint32_t count, float time, float feedback, float mix, float input_drive,
                      float noise, float tone, Out out) {
    const float t = limited_time(time);
    follow_time(left, t);
    if (t != right.tuning.time) {
        // Same rate and ring length: the left tuning is the right one's too.
        right.tuning =
            right.sample_rate == left.sample_rate && right.buffer.size() == left.buffer.size()
                ? left.tuning
                : tuning_for(right, t);
    }
    const PairGains g = pair_gains(left, right, feedback, mix, input_drive, noise, tone);
    const bool toned = tone != 0.0f;
    RingWalk walk_l(left.buffer, left.tuning.tap);
    RingWalk walk_r(right.buffer, right.tuning.tap);
    PairMemories m = load_memories(left, right);
    PairDraws d;
    for (std::uint32_t first = 0; first < count; first += PairDraws::capacity) {
        const std::uint32_t n = std::min(PairDraws::capacity, count - first);
        toned ? tone_for_pair<true>(left, right, d, n) : tone_for_pair<false>(left, right, d, n);
        noise_for_pair(left, right, d, n);
        // The positions wrap only between runs, so each run is one plain loop.
        for (std::uint32_t done = 0; done < n;) {
            const std::size_t run =
                walk_r.run_before_wrap(walk_l.run_before_wrap(std::size_t{n - done}));
            const PairRun positions(walk_l, walk_r);
            const PairSpan span{in_left + first + done, in_right + first + done, &d.draw[2 * done],
                                &d.sine[2 * done], run};
            toned ? run_pair_span<V, true>(positions, span, m, g, out)
                  : run_pair_span<V, false>(positions, span, m, g, out);
            walk_l.advance(run);
            walk_r.advance(run);
            done += static_cast<std::uint32_t>(run);
        }
    }
    store_memories(left, right, m);
    left.buffer.index = walk_l.index;
    right.buffer.index = walk_r.index;
}

} // namespace

void process_delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                              std::uint32_t count, float time, float feedback, float mix,
                              float input_drive, float noise, float tone, WetOnly wet) {
    run_on_simd_path<delay_pair_block<simd_lanes::Quad, WetOnly>,
                     delay_pair_block<simd_lanes::Octet, WetOnly>>(
        left, right, in_left, in_right, count, time, feedback, mix, input_drive, noise, tone, wet);
}

void process_delay_pair_block(DelayLine& left, DelayLine& right, float* in_left, float* in_right,
                              std::uint32_t count, float time, float feedback, float mix,
                              float input_drive, float noise, float tone, WetMixed chain_mix) {
    run_on_simd_path<delay_pair_block<simd_lanes::Quad, WetMixed>,
                     delay_pair_block<simd_lanes::Octet, WetMixed>>(
        left, right, in_left, in_right, count, time, feedback, mix, input_drive, noise, tone,
        chain_mix);
}

} // namespace tamsel
