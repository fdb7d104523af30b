#pragma once

#include "platform/gui/render/image.hpp"

#include <string>

namespace platform::gui::testing {

// Writes the image as a PNG (for galleries a person looks at); false when cairo could not.
bool write_png(const Image& image, const std::string& path);

} // namespace platform::gui::testing
