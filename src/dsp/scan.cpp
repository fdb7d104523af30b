/*
 * Builds the order in which a scan visits the 64 masses and reads a chain's positions through it
 * for display. base_order lays out the path, build_scan_order then steps through that path by the
 * stride, and scan_order_for_choices turns selector indices into both. An order holds mass
 * indices, so the reader interpolates between neighbours in the order, which need not be
 * neighbours on the chain.
 */
#include "src/dsp/scan.hpp"

#include "src/dsp/scalar_math.hpp"
#include "src/dsp/xorshift.hpp"
#include "tamsel/src/effects/finite_math.hpp"
#include "tamsel/src/params/choices.hpp"

#include <cmath>
#include <utility>

namespace vorlane {

namespace {

ScanOrder base_order(std::uint8_t path) {
    ScanOrder order{};
    for (int i = 0; i < kMassCount; ++i) {
        order[i] = static_cast<std::uint8_t>(i);
    }
    switch (static_cast<tamsel::ScanPath>(path)) {
    case tamsel::ScanPath::Fold:
        // Even masses upwards, then odd ones downwards: 0, 2 … 62, 63, 61 … 1. No step, the wrap
        // from 1 to 0 included, spans more than two masses.
        for (int i = 0; i < 32; ++i) {
            order[i] = static_cast<std::uint8_t>(2 * i);
            order[32 + i] = static_cast<std::uint8_t>(63 - 2 * i);
        }
        break;
    case tamsel::ScanPath::Interleave:
        for (int i = 0; i < 32; ++i) {
            order[i] = static_cast<std::uint8_t>(2 * i);
            order[32 + i] = static_cast<std::uint8_t>(2 * i + 1);
        }
        break;
    case tamsel::ScanPath::Scramble: {
        // Fixed seed: the scramble is the same on every call and in every instance.
        std::uint32_t state = 0x5CA77E12u;
        // Swapping each entry with one at or below it keeps the order a permutation, so no mass is
        // lost or repeated.
        for (std::uint32_t i = 63; i >= 1; --i) {
            const std::uint32_t j = xorshift32(state) % (i + 1);
            std::swap(order[i], order[j]);
        }
        break;
    }
    case tamsel::ScanPath::Ring:
        break;
    }
    return order;
}

} // namespace

ScanOrder build_scan_order(std::uint8_t path, unsigned stride) {
    const ScanOrder base = base_order(path);
    if (stride == 1) {
        return base;
    }
    ScanOrder out{};
    for (unsigned n = 0; n < kMassCount; ++n) {
        // An odd stride shares no factor with 64, so each mass still appears once: stride 3 goes
        // from entry 63 to 66 % 64 = 2. An even one would repeat some and skip others.
        out[n] = base[(n * stride) % kMassCount];
    }
    return out;
}

ScanOrder scan_order_for_choices(std::int64_t path_index, std::int64_t stride_index) {
    const auto path = static_cast<std::uint8_t>(path_index >= 0 && path_index < 4 ? path_index : 0);
    // Indices 1 to 7 give the odd strides 3 to 15; 0 and anything out of range give 1.
    const unsigned stride =
        stride_index >= 1 && stride_index <= 7 ? 2u * static_cast<unsigned>(stride_index) + 1u : 1u;
    return build_scan_order(path, stride);
}

std::vector<float> read_scan_for_display(std::uint64_t count, float span,
                                         const std::array<float, kMassCount>& positions,
                                         const ScanOrder& order, float octave_mix) {
    std::vector<float> out;
    out.reserve(count);
    const auto head = [&](float p) {
        const float w = wrap_scan_position(p);
        const std::size_t k = tamsel::saturating_index(w, kMassCount);
        // The wrapped position can round to 64 itself, which the remainder brings back to entry 0;
        // entry 63 blends towards entry 0.
        const float a = positions[order[k % kMassCount]];
        const float b = positions[order[(k + 1) % kMassCount]];
        return a + (b - a) * (w - std::floor(w));
    };
    for (std::uint64_t n = 0; n < count; ++n) {
        const float t = static_cast<float>(n) / static_cast<float>(count) * span;
        // The first head moves at twice the speed of the second, which starts half a span ahead:
        // with span 64 they make two turns and one.
        out.push_back(head(2.0f * t) + octave_mix * head(t + span / 2.0f));
    }
    return out;
}

} // namespace vorlane
