/*
 * Computes the power spectrum of real samples by windowing them, running an in-place FFT and
 * squaring the magnitudes of the lower half.
 */
#include "tests/support/power_spectrum.hpp"

#include <complex>
#include <numbers>
#include <utility>

namespace vorlane::testing {

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the elements in bit-reversed order, with j counting up from the top bit: for n = 8, i =
    // 1 pairs with 4 and 3 with 6. The i < j test swaps each pair once, not back again.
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
    // Each pass joins neighbouring transforms of len / 2 into ones of len, with w stepping through
    // the roots of unity.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

std::vector<double> power_spectrum(std::span<const float> samples) {
    const std::size_t n = samples.size();
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by n, not n - 1, gives the periodic window.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(n));
        a[i] = samples[i] * hann;
    }
    fft(a);
    // For real input the upper bins mirror the lower, so 8 samples need only 5 bins.
    std::vector<double> power(n / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k) {
        power[k] = std::norm(a[k]);
    }
    return power;
}

} // namespace vorlane::testing
