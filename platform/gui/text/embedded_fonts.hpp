#pragma once

#include "platform/gui/text/font.hpp"

#include <array>

namespace platform::gui {

// Geist Regular, Medium, SemiBold, Geist Mono Regular, Medium: linked into the binary.
std::array<FontBytes, 5> embedded_geist_faces();

} // namespace platform::gui
