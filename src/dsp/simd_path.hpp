#pragma once

#include "tamsel/src/effects/simd_path.hpp"

namespace vorlane {

// The voices take the path the effects take.
using tamsel::avx2_fma_supported;
using tamsel::force_simd_path;
using tamsel::simd_path;
using tamsel::SimdPath;

} // namespace vorlane
