#pragma once

#include "velmik/src/widgets/palette.hpp"

namespace vorlane {
namespace palette = velmik::palette;
} // namespace vorlane
