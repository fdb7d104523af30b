/*
 * Keeps one process-wide SIMD path, chosen from the CPU's features at first use. A later
 * force_simd_path replaces it, unless it asks for AVX2 with FMA on a CPU that lacks either, which
 * returns false and changes nothing.
 */
#include "src/dsp/simd_path.hpp"

#include <atomic>

namespace vorlane {

namespace {

SimdPath best_path() {
    return avx2_fma_supported() ? SimdPath::Avx2Fma : SimdPath::Sse2;
}

std::atomic<SimdPath>& chosen_path() {
    static std::atomic<SimdPath> path{best_path()};
    return path;
}

} // namespace

bool avx2_fma_supported() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

SimdPath simd_path() {
    return chosen_path().load(std::memory_order_relaxed);
}

bool force_simd_path(SimdPath path) {
    if (path == SimdPath::Avx2Fma && !avx2_fma_supported()) {
        return false;
    }
    chosen_path().store(path, std::memory_order_relaxed);
    return true;
}

} // namespace vorlane
