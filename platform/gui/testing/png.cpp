/*
 * Copies an image's pixels into a buffer laid out as cairo expects and has cairo encode it to a
 * file.
 */
#include "platform/gui/testing/png.hpp"

#include <cairo.h>
#include <vector>

namespace platform::gui::testing {

bool write_png(const Image& image, const std::string& path) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, image.width);
    std::vector<unsigned char> rows(static_cast<size_t>(stride) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            reinterpret_cast<uint32_t*>(rows.data() + static_cast<size_t>(y) * stride)[x] =
                image.at(x, y);
    // The surface borrows `rows` without copying, so the buffer must outlive it. A failed creation
    // returns a surface in an error state, which the write below reports.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        rows.data(), CAIRO_FORMAT_ARGB32, image.width, image.height, stride);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

} // namespace platform::gui::testing
