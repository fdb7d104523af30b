#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/event/event.hpp"

#include <cstdint>
#include <optional>

namespace platform::gui {

struct Click {
    enum class Kind : uint8_t { Single, Double, Triple };
    Point position;
    mouse::Button button = mouse::Button::Left;
    Instant time;
    Kind kind = Kind::Single;

    // Same button, distance < 6 logical px, at most 300 ms later: the previous kind advanced
    // (Single -> Double -> Triple -> Double). Anything else, a clock running backwards included,
    // starts a new Single.
    static Click classify(Point, mouse::Button, Instant now, const std::optional<Click>& previous);
};

} // namespace platform::gui
