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

// cos and sin of 2π·i·j/64: row n, column k for the forward transform and row k, column n back,
// the same tables as both are symmetric.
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

} // namespace

void prepare_band_limit_tables() {
    harmonic_tables();
}

void band_limit_shape(const MassArray& positions, const ScanOrder& order, float inc,
                      MassArray& out) {
    const HarmonicTables& t = harmonic_tables();
    // The harmonics kept: k·inc/32 below the taper's end.
    int kept = 0;
    while (kept + 1 < kHarmonics &&
           static_cast<float>(kept + 1) * inc < kTaperTo * static_cast<float>(kHarmonics)) {
        ++kept;
    }
    std::array<float, kHarmonics> re{};
    std::array<float, kHarmonics> im{};
    const int columns = kept + 1;
    for (int n = 0; n < kMassCount; ++n) {
        const float x = positions[order[n]];
        for (int k = 0; k < columns; ++k) {
            re[k] += x * t.cos[n][k];
            im[k] += x * t.sin[n][k];
        }
    }
    out.fill(re[0] / static_cast<float>(kMassCount));
    for (int k = 1; k <= kept; ++k) {
        const float w = 2.0f / static_cast<float>(kMassCount) *
                        harmonic_weight(static_cast<float>(k) * inc / kHarmonics);
        const float a = w * re[k];
        const float b = w * im[k];
        for (int n = 0; n < kMassCount; ++n) {
            out[n] += a * t.cos[k][n] + b * t.sin[k][n];
        }
    }
}

void follow_band_limited_shape(BandLimitedShape& shape, const MassChain& chain,
                               const ScanOrder& order, float inc, std::uint64_t age, bool stepped,
                               bool moved) {
    const bool same_limit = shape.inc > 0.0f && std::fabs(inc - shape.inc) <= 0.01f * shape.inc;
    if (!same_limit || moved || shape.age != age || shape.order != order) {
        shape.inc = inc;
        shape.age = age;
        shape.order = order;
        band_limit_shape(chain.prev_pos, order, inc, shape.prev);
        band_limit_shape(chain.pos, order, inc, shape.cur);
    } else if (stepped) {
        shape.prev = shape.cur;
        band_limit_shape(chain.pos, order, inc, shape.cur);
    }
}

} // namespace vorlane
