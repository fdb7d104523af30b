/*
 * Turns a stretch of samples into a magnitude spectrum and takes measurements from it: peaks, the
 * share of a band, the centroid and the power that folds back. spectrum_of windows, pads and
 * transforms; the peak, band and centroid functions read the Spectrum it returns, while
 * folded_power_db makes two of its own and compares them bin by bin. Sums start at bin 1, and
 * levels pass through the two dB functions, which share one floor.
 */
#include "tools/sound_analysis/spectrum.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace vorlane::analysis {
namespace {

// Stands in for minus infinity, so silence still gives a finite level that can be sorted and
// compared.
constexpr float kFloorDb = -200.0f;

// In-place forward transform without scaling. The size must be a power of two, which spectrum_of
// ensures.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Bit-reversal order: j counts with its highest bit as the units, so for n = 8 it runs 4, 2,
    // 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(a[i], a[j]);
        }
    }
    // Butterflies join pairs of half-length transforms, doubling the length each round until one
    // spans the whole array.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> w_len(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= w_len;
            }
        }
    }
}

// Nearest bin, limited to 0..size. The size itself can come back, so the result serves as an
// exclusive end and must not be used as an index unchecked.
std::size_t bin_at(const Spectrum& s, float hz) {
    const auto bin = static_cast<std::size_t>(std::max(0.0f, std::round(hz / s.bin_hz)));
    return std::min(bin, s.magnitude.size());
}

} // namespace

float to_db(double amplitude) {
    return amplitude > 0.0 ? std::max(static_cast<float>(20.0 * std::log10(amplitude)), kFloorDb)
                           : kFloorDb;
}

// For squared magnitudes: a power of 0.01 reads -20 dB, as its amplitude of 0.1 does in to_db.
float power_to_db(double power) {
    return power > 0.0 ? std::max(static_cast<float>(10.0 * std::log10(power)), kFloorDb)
                       : kFloorDb;
}

Spectrum spectrum_of(std::span<const float> samples, float sample_rate, std::size_t min_size) {
    // 1000 samples give n = 2048, and 1025 give 4096. Empty input gives n = 2 and a single zero
    // magnitude.
    std::size_t n = 2;
    while (n < 2 * samples.size() || n < min_size) {
        n <<= 1;
    }
    std::vector<std::complex<double>> frame(n);
    // The window falls to zero at the first and last sample. The lower limit of 1 avoids a
    // division by zero for a single sample.
    const double last = std::max<double>(1.0, static_cast<double>(samples.size()) - 1.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / last);
        frame[i] = samples[i] * hann;
    }
    fft(frame);
    Spectrum s;
    s.bin_hz = sample_rate / static_cast<float>(n);
    // Real input mirrors its lower half in the upper one, so only bins 0..n/2 - 1 are kept.
    s.magnitude.resize(n / 2);
    // Scaled so that a full-scale sine reads about 1 at its peak.
    const double scale = 4.0 / static_cast<double>(std::max<std::size_t>(samples.size(), 1));
    // A unit sine over N samples sums to N / 2 in its bin and the window's mean of 0.5 leaves N /
    // 4, hence 4 / N. N counts samples, not padding, so padding does not change the level.
    for (std::size_t k = 0; k < n / 2; ++k) {
        s.magnitude[k] = static_cast<float>(std::abs(frame[k]) * scale);
    }
    return s;
}

std::vector<Peak> spectral_peaks(const Spectrum& s, float from_hz, float to_hz, float range_db) {
    std::vector<Peak> peaks;
    // Starting at 1 and stopping before the final bin keeps both neighbours k - 1 and k + 1 inside
    // the array.
    const std::size_t first = std::max<std::size_t>(bin_at(s, from_hz), 1);
    const std::size_t last = std::min(bin_at(s, to_hz), s.magnitude.size() - 1);
    for (std::size_t k = first; k < last; ++k) {
        const float m = s.magnitude[k];
        // Strict on the left only, so a top of two equal bins is reported once, at the lower one.
        if (m > 0.0f && m > s.magnitude[k - 1] && m >= s.magnitude[k + 1]) {
            const float a = to_db(s.magnitude[k - 1]);
            const float b = to_db(m);
            const float c = to_db(s.magnitude[k + 1]);
            const float denom = a - 2.0f * b + c;
            // Offset of the parabola's top from bin k, within half a bin either way. Levels -6, 0,
            // -3 give denom -9, shift 0.167 and a refined level of 0.125 dB. Three equal levels
            // give no curvature and no shift.
            const float shift = denom < 0.0f ? 0.5f * (a - c) / denom : 0.0f;
            peaks.push_back(
                {s.frequency(static_cast<float>(k) + shift), b - 0.25f * (a - c) * shift});
        }
    }
    std::sort(peaks.begin(), peaks.end(), [](const Peak& x, const Peak& y) { return x.db > y.db; });
    if (!peaks.empty()) {
        // The list is sorted by falling level, so everything from the first peak under the floor
        // can be cut.
        const float floor = peaks.front().db - range_db;
        peaks.erase(
            std::find_if(peaks.begin(), peaks.end(), [&](const Peak& p) { return p.db < floor; }),
            peaks.end());
    }
    return peaks;
}

float band_power_db(const Spectrum& s, float from_hz, float to_hz) {
    double band = 0.0;
    double total = 0.0;
    // The band is half open, so neighbouring bands that share an edge do not count its bin twice.
    const std::size_t first = bin_at(s, from_hz);
    const std::size_t last = bin_at(s, to_hz);
    for (std::size_t k = 1; k < s.magnitude.size(); ++k) {
        const double p = static_cast<double>(s.magnitude[k]) * s.magnitude[k];
        total += p;
        if (k >= first && k < last) {
            band += p;
        }
    }
    return total > 0.0 ? power_to_db(band / total) : kFloorDb;
}

float folded_power_db(std::span<const float> at_rate, std::span<const float> at_four_times,
                      float sample_rate, float f0_hz, float top_hz) {
    // Both spectra need the same bin width so that k names one frequency in each. 1000 samples at
    // 48 kHz give n = 2048; the 4000 samples at 192 kHz give 8192, and both bins are 23.4375 Hz
    // wide. A second stretch longer than the same duration could double its size and break the
    // match.
    const Spectrum low = spectrum_of(at_rate, sample_rate);
    const Spectrum high =
        spectrum_of(at_four_times, 4.0f * sample_rate, 4 * 2 * low.magnitude.size());
    const float least_half_band = 8.0f * low.bin_hz; // the zero padding halves the bins
    double folded = 0.0;
    double note = 0.0;
    for (std::size_t k = 1; k < bin_at(low, top_hz); ++k) {
        const double pl = static_cast<double>(low.magnitude[k]) * low.magnitude[k];
        const double ph = static_cast<double>(high.magnitude[k]) * high.magnitude[k];
        note += ph;
        const float hz = low.frequency(static_cast<float>(k));
        // At least the first harmonic, so bins below half of f0 are measured against f0 and not
        // against zero.
        const float harmonic = std::fmax(1.0f, std::round(hz / f0_hz)) * f0_hz;
        const bool off_series =
            std::fabs(hz - harmonic) > std::fmax(0.01f * harmonic, least_half_band);
        // With pl = 5 and ph = 1 the bin adds 4; with pl = 4 it adds nothing.
        if (hz >= 20.0f && off_series && pl > 4.0 * ph) {
            folded += pl - ph;
        }
    }
    return note > 0.0 ? power_to_db(folded / note) : kFloorDb;
}

// Bins are weighted by squared magnitude, up to but not including the bin of to_hz. Returns 0 when
// they hold no power.
float centroid_hz(const Spectrum& s, float to_hz) {
    double weighted = 0.0;
    double total = 0.0;
    for (std::size_t k = 1; k < bin_at(s, to_hz); ++k) {
        const double p = static_cast<double>(s.magnitude[k]) * s.magnitude[k];
        weighted += p * s.frequency(static_cast<float>(k));
        total += p;
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

} // namespace vorlane::analysis
