#pragma once

#include <complex>
#include <span>
#include <vector>

namespace vorlane::testing {

// In place, radix 2: a.size() a power of two.
void fft(std::vector<std::complex<double>>& a);

// The power of each bin 0..n/2 of `samples` (n, a power of two) under a Hann window.
std::vector<double> power_spectrum(std::span<const float> samples);

} // namespace vorlane::testing
