#include "src/dsp/band_limited_shape.hpp"

#include <array>
#include <cmath>
#include <numbers>

namespace vorlane {

namespace {

constexpr int kHarmonics = kMassCount / 2;

// Where a harmonic's weight starts to fall and where it reaches 0, as fractions of half the
// sample rate.
constexpr float kTaperFrom = 0.8f;
constexpr float kTaperTo = 0.97f;

// cos and sin of 2π·k·n/64, row k.
struct HarmonicTables {
    std::array<std::array<float, kMassCount>, kMassCount> cos{};
    std::array<std::array<float, kMassCount>, kMassCount> sin{};
};

HarmonicTables fill_harmonic_tables() {
    HarmonicTables t;
    for (int i = 0; i < kMassCount; ++i) {
        for (int j = 0; j < kMassCount; ++j) {
            const double angle = 2.0 * std::numbers::pi * ((i * j) % kMassCount) / kMassCount;
            t.cos[i][j] = static_cast<float>(std::cos(angle));
            t.sin[i][j] = static_cast<float>(std::sin(angle));
        }
    }
    return t;
}

const HarmonicTables& harmonic_tables() {
    static const HarmonicTables tables = fill_harmonic_tables();
    return tables;
}

// 1 up to the taper, 0 from its end, a smooth step between.
float harmonic_weight(float x) {
    if (x <= kTaperFrom) {
        return 1.0f;
    }
    const float u = (x - kTaperFrom) / (kTaperTo - kTaperFrom);
    return u >= 1.0f ? 0.0f : 1.0f - u * u * (3.0f - 2.0f * u);
}

// Σ x[n]·row[n] in eight interleaved sums, which the compiler keeps in vector registers (one
// running sum would bind it to the exact order of the additions).
float dot(const MassArray& x, const std::array<float, kMassCount>& row) {
    constexpr int lanes = 8;
    std::array<float, lanes> sum{};
    for (int n = 0; n < kMassCount; n += lanes) {
        for (int j = 0; j < lanes; ++j) {
            sum[j] += x[n + j] * row[n + j];
        }
    }
    return ((sum[0] + sum[4]) + (sum[1] + sum[5])) + ((sum[2] + sum[6]) + (sum[3] + sum[7]));
}

} // namespace

void prepare_band_limit_tables() {
    harmonic_tables();
}

void band_limit_shape(const MassArray& positions, const ScanOrder& order, float inc,
                      MassArray& out) {
    const HarmonicTables& t = harmonic_tables();
    MassArray x{};
    for (int n = 0; n < kMassCount; ++n) {
        x[n] = positions[order[n]];
    }
    out.fill(dot(x, t.cos[0]) / static_cast<float>(kMassCount));
    // The harmonics kept: k·inc/32 below the taper's end; the last, 32, has no sine part and
    // counts once.
    for (int k = 1;
         k <= kHarmonics && static_cast<float>(k) * inc < kTaperTo * static_cast<float>(kHarmonics);
         ++k) {
        const float share = k == kHarmonics ? 1.0f : 2.0f;
        const float w = share / static_cast<float>(kMassCount) *
                        harmonic_weight(static_cast<float>(k) * inc / kHarmonics);
        const float a = w * dot(x, t.cos[k]);
        const float b = w * dot(x, t.sin[k]);
        for (int n = 0; n < kMassCount; ++n) {
            out[n] += a * t.cos[k][n] + b * t.sin[k][n];
        }
    }
}

void follow_band_limited_shape(BandLimitedShape& shape, const MassChain& chain,
                               const ScanOrder& order, float inc, std::uint64_t age, bool stepped,
                               bool moved) {
    const float drift = shape.inc > 0.0f ? std::fabs(inc - shape.inc) / shape.inc : 1.0f;
    // Beyond 3 % a harmonic in the taper could fold back; a smaller drift waits for the next
    // step, across which the head fades from the old weights to the new.
    if (!(drift <= 0.03f) || moved || shape.age != age || shape.order != order) {
        shape.inc = inc;
        shape.age = age;
        shape.order = order;
        band_limit_shape(chain.prev_pos, order, inc, shape.prev);
        band_limit_shape(chain.pos, order, inc, shape.cur);
    } else if (stepped) {
        shape.prev = shape.cur;
        if (drift > 0.0f) {
            shape.inc = inc;
        }
        band_limit_shape(chain.pos, order, shape.inc, shape.cur);
    }
}

} // namespace vorlane
