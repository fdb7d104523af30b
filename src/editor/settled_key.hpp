#pragma once

#include "src/editor/vorlane_gui.hpp"

#include <cstdint>

namespace vorlane {

// What a page's settled cards build from, folded into one value: the window's own state through
// its revision, every parameter's value and whether a target flash is lit now. Window thread,
// once a view.
std::uint64_t settled_key(const VorlaneGui& gui);

} // namespace vorlane
