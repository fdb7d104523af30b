#pragma once

#include <array>

#include "platform/gui/text/font.hpp"

namespace platform::gui {

// Geist Regular, Medium, SemiBold, Geist Mono Regular, Medium: linked into the binary.
std::array<FontBytes, 5> embedded_geist_faces();

}  // namespace platform::gui
