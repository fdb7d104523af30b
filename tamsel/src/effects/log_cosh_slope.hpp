#pragma once

#include <cstdint>

namespace tamsel {

// slope[i] = (ln cosh v[i+1] − ln cosh v[i]) / (v[i+1] − v[i]) for i < count, in single
// precision, four at a time: the slope of tanh's antiderivative across each step, worked out
// from the step and the smaller magnitude so that nothing cancels; within about 2e-7 of the
// double-precision difference of ln(cosh). v holds count + 1 values and slope count, count a
// multiple of 4. Where v[i+1] equals v[i] there is no number; the caller takes tanh there.
void log_cosh_slopes(const float* v, float* slope, std::uint32_t count);

} // namespace tamsel
