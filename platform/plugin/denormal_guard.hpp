#pragma once

#include <xmmintrin.h>

namespace platform::plugin {

// Sets flush-to-zero and denormals-are-zero for its scope and restores the caller's MXCSR, so
// processing never runs on subnormals and the host's own settings survive the call.
class DenormalGuard {
public:
    static constexpr unsigned flush_to_zero = 0x8000u;
    static constexpr unsigned denormals_are_zero = 0x0040u;

    DenormalGuard() : saved_(_mm_getcsr()) {
        _mm_setcsr(saved_ | flush_to_zero | denormals_are_zero);
    }
    ~DenormalGuard() { _mm_setcsr(saved_); }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    unsigned saved_;
};

} // namespace platform::plugin
