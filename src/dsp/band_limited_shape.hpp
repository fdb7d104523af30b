#pragma once

#include "src/dsp/mass_chain.hpp"
#include "src/dsp/scan.hpp"

#include <cstdint>

namespace vorlane {

// The chain as a read head sees it, in scan order, without the harmonics that the head's
// increment would carry past half the sample rate: the shape before and after the latest chain
// steps.
struct BandLimitedShape {
    MassArray prev{};
    MassArray cur{};
    ScanOrder order{};     // the scan order the shapes were read in
    std::uint64_t age = 0; // the note they belong to
    float inc = 0.0f;      // the increment they are limited for; 0: not in use
};

// Harmonic k of the 64-point shape sounds at k·inc/32 of half the sample rate. Heads band-limit
// from an increment of 0.8 on, where every harmonic still has its whole weight, so that a head
// moves between the chain and the shape without a step.
inline bool band_limits(float inc) {
    return inc > 0.8f;
}

// 0, 1, .., 63: the scan order of displacements that are already in scan order.
inline constexpr ScanOrder kIdentityScanOrder = [] {
    ScanOrder order{};
    for (int i = 0; i < kMassCount; ++i) {
        order[i] = static_cast<std::uint8_t>(i);
    }
    return order;
}();

// The transform tables, filled once per process under the static-initialisation guard; the
// plug-in's activation forces them so that the audio thread only reads them.
void prepare_band_limit_tables();

// `out` = the shape of `positions` read in `order`, with its harmonics weighted for a head moving
// `inc` masses per sample: whole up to 80 % of half the sample rate, none from 97 % on.
void band_limit_shape(const MassArray& positions, const ScanOrder& order, float inc,
                      MassArray& out);

// Brings `shape` up to date with the chain for a head moving `inc` masses per sample.
// `stepped`: the chain took steps this sample (its previous displacements are the last current
// ones); `moved`: something else changed its displacements. A change of the order, of the note
// or of the increment by more than 3 % rebuilds both shapes. Audio thread; no allocation.
void follow_band_limited_shape(BandLimitedShape& shape, const MassChain& chain,
                               const ScanOrder& order, float inc, std::uint64_t age, bool stepped,
                               bool moved);

} // namespace vorlane
