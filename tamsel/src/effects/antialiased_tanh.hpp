#pragma once

#include <cstdint>

namespace tamsel {

// First-order antiderivative anti-aliasing of tanh over each step of v, in single precision,
// four steps at a time: y[i] = (ln cosh v[i+1] − ln cosh v[i]) / (v[i+1] − v[i]) where the step
// is larger than 0.001, tanh((v[i] + v[i+1])/2) where it is not. The slope is worked out from
// the step and the smaller magnitude so that nothing cancels: within about 2e-7 of the
// double-precision difference of ln(cosh), and the tanh within a few float roundings. v holds
// count + 1 values and y count, count a multiple of 4.
void antialiased_tanh(const float* v, float* y, std::uint32_t count);

} // namespace tamsel
