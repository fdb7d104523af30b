/*
 * Picks, from what the processor reports at load, which kernel build runs, and lets a later call
 * override it.
 */
#include "tamsel/src/effects/simd_path.hpp"

namespace tamsel {

bool avx2_fma_supported() {
    // Static initialisation reaches this early, so the CPU data is set up before it is queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

std::atomic<SimdPath> simd_detail::chosen_path{avx2_fma_supported() ? SimdPath::Avx2Fma
                                                                    : SimdPath::Sse2};

bool force_simd_path(SimdPath path) {
    if (path == SimdPath::Avx2Fma && !avx2_fma_supported()) {
        return false;
    }
    simd_detail::chosen_path.store(path, std::memory_order_relaxed);
    return true;
}

} // namespace tamsel
