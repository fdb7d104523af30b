#pragma once

#include "platform/gui/core/geometry.hpp"

#include <cstdint>
#include <optional>

namespace platform::gui::x11 {

struct PhysicalSize {
    uint32_t width = 0, height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

// The widest side an X request of ours may carry: beyond it a buffer would be absurd.
inline constexpr uint32_t max_physical_side = 8192;

// A restored or host-given value may be anything; only finite values in range get through.
std::optional<float> sane_zoom(float zoom);                                  // [0.25, 4]
std::optional<double> sane_host_scale(double scale);                         // [0.5, 4]
std::optional<PhysicalSize> sane_host_size(uint32_t width, uint32_t height); // [1, 8192]

// round(logical * scale), each side clamped to [1, 8192]; a non-finite product gives 1.
PhysicalSize physical_size(Size logical, double scale);
// The logical size a physical one shows at this scale.
Size logical_size(PhysicalSize physical, double scale);

} // namespace platform::gui::x11
