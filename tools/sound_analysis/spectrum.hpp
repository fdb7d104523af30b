#pragma once

#include <span>
#include <vector>

namespace vorlane::analysis {

// Magnitudes of a Hann-windowed stretch, zero-padded to at least twice its length, with the bin
// width that goes with them.
struct Spectrum {
    std::vector<float> magnitude;
    float bin_hz = 0.0f;

    float frequency(float bin) const { return bin * bin_hz; }
};

struct Peak {
    float hz = 0.0f;
    float db = 0.0f; // of the magnitude, interpolated
};

Spectrum spectrum_of(std::span<const float> samples, float sample_rate, std::size_t min_size = 0);

// Local maxima between from_hz and to_hz no more than range_db below the highest among them,
// loudest first; frequency and level refined by a parabola through the log magnitudes.
std::vector<Peak> spectral_peaks(const Spectrum& s, float from_hz, float to_hz, float range_db);

// Share of the power between from_hz and to_hz, in dB of the power above from the first bin.
float band_power_db(const Spectrum& s, float from_hz, float to_hz);

// Power-weighted mean frequency up to to_hz.
float centroid_hz(const Spectrum& s, float to_hz = 1e9f);

// What folded back past half the rate, in dB of the note: a note rendered at sample_rate
// against the same note, equally long, at four times the rate. Folded partials land at
// |k f0 - m rate|, mostly off the note's harmonic series, so only bins between 20 Hz and top_hz
// off the harmonic bands count: ±1 % of each multiple of f0 (detuned voices and vibrato), at
// least four bins of the window. A bin counts where it holds more than four times the power of
// the faster render, by the excess: a component of the note itself (a sideband of a moving
// chain, noise) is there at both rates and does not count, even when its level differs a little.
float folded_power_db(std::span<const float> at_rate, std::span<const float> at_four_times,
                      float sample_rate, float f0_hz, float top_hz = 20000.0f);

float to_db(double amplitude);
float power_to_db(double power);

} // namespace vorlane::analysis
