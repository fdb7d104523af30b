#pragma once

#include <span>
#include <vector>

namespace vorlane::testing {

// The power of each bin 0..n/2 of `samples` (n, a power of two) under a Hann window.
std::vector<double> power_spectrum(std::span<const float> samples);

} // namespace vorlane::testing
