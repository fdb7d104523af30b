#pragma once

#include "src/editor/vorlane_gui.hpp"

#include <cstdint>
#include <span>

namespace vorlane {

// What a page's settled cards build from besides the modulation of their targets, folded into
// one value: the window's own state through its revision, every parameter's value and whether a
// target flash is lit now. Window thread, once a view.
std::uint64_t settled_key(const VorlaneGui& gui);

// The memo key of a card whose modulated knobs show `targets`: the settled key and the
// modulation each of them shows as its dot.
std::uint64_t card_key(std::uint64_t settled, const VorlaneGui& gui,
                       std::span<const std::uint8_t> targets);

} // namespace vorlane
