#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace tamsel {

// The instruction sets the hot loops are built for: the x86-64 baseline, and a second build of
// the same code for processors with AVX2 and FMA: wider vectors, the same roundings (their
// translation units never fuse a multiply-add).
enum class SimdPath : std::uint8_t { Sse2, Avx2Fma };

// Whether this processor runs the AVX2 + FMA build. Any thread.
bool avx2_fma_supported();

namespace simd_detail {
// Chosen when the library loads (the baseline before that); changed only by force_simd_path.
extern std::atomic<SimdPath> chosen_path;
} // namespace simd_detail

// The path the hot loops take: AVX2 + FMA where supported. Any thread; inline, as every voice
// asks every sample.
inline SimdPath simd_path() {
    return simd_detail::chosen_path.load(std::memory_order_relaxed);
}

// Tests and benchmarks: takes `path` from now on where the processor runs it; returns whether it
// did. Not while audio is processed.
bool force_simd_path(SimdPath path);

namespace simd_detail {
// The two builds of a kernel; flattened, so each holds its own build of what it calls.
template <auto kernel, typename... Args> [[gnu::flatten]] void run_baseline(Args&&... args) {
    kernel(std::forward<Args>(args)...);
}
template <auto kernel, typename... Args>
[[gnu::target("avx2,fma"), gnu::flatten]] void run_avx2(Args&&... args) {
    kernel(std::forward<Args>(args)...);
}
} // namespace simd_detail

// `kernel` in the build of the path taken, or `wide_kernel` (the same work in wider vectors) in
// the AVX2 one. Its translation unit must fuse no multiply-add (-ffp-contract=off), or the builds
// would round apart.
template <auto kernel, auto wide_kernel = kernel, typename... Args>
void run_on_simd_path(Args&&... args) {
    if (simd_path() == SimdPath::Avx2Fma) {
        simd_detail::run_avx2<wide_kernel>(std::forward<Args>(args)...);
    } else {
        simd_detail::run_baseline<kernel>(std::forward<Args>(args)...);
    }
}

} // namespace tamsel
