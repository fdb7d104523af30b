/*
 * Turns each panel's samples into a grid of decibel values, one column per time step and one entry
 * per pixel row, then paints the grids side by side with cairo. All columns are computed before
 * anything is drawn, because the image width and the shared colour scale depend on every panel.
 * Grid lines, labels and the title go on top of the panels, and the finished surface is written as
 * a PNG. A separate function clears the process-wide state of cairo and fontconfig.
 */
#include "tools/bank_report/spectrogram_png.hpp"

#include "tools/sound_analysis/spectrum.hpp"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <fontconfig/fontconfig.h>

namespace vorlane::bank_report {
namespace {

// Sizes are in pixels. kHeight is also the number of frequency bands in a column, while kLeft and
// kTop leave room for the axis labels and the title.
constexpr int kHeight = 360;
constexpr int kLeft = 48;
constexpr int kTop = 22;
constexpr int kGap = 6;
constexpr float kRangeDb = 90.0f;
constexpr float kLowHz = 20.0f;
constexpr float kHighHz = 20000.0f;

// Row 0 is 20 kHz and row 359 is 20 Hz, with equal ratios of about 1.9% between rows. Row 360 is a
// valid argument too: it gives about 19.6 Hz, the lower edge of the last row.
float row_hz(int y) {
    return kLowHz * std::pow(kHighHz / kLowHz, 1.0f - static_cast<float>(y) / (kHeight - 1));
}

// Dark blue through red to pale yellow.
std::array<double, 3> heat(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // At t = 0.5 this gives red 0.7, green 0 and blue 0.7; at t = 1 red and green are full and
    // blue is gone.
    return {std::clamp(2.0 * t - 0.3, 0.0, 1.0), std::clamp(2.0 * t - 1.0, 0.0, 1.0),
            std::clamp(t < 0.4f ? 1.5 * t + 0.1 : 1.7 - 2.0 * t, 0.0, 1.0)};
}

// Columns of dB per pixel row, one per hop.
std::vector<std::array<float, kHeight>> columns_of(const std::vector<float>& samples,
                                                   float sample_rate) {
    std::size_t window = 1;
    // Picks the smallest power of two lasting at least 80 ms: at 48000 Hz the target is 3840
    // samples, so the window is 4096 and the hop 512.
    while (static_cast<float>(window) < 0.08f * sample_rate) {
        window <<= 1;
    }
    const std::size_t hop = window / 8;
    std::vector<std::array<float, kHeight>> columns;
    // Only whole windows are analysed, so input shorter than one window yields no columns. One
    // second at 48000 Hz yields 86.
    for (std::size_t start = 0; start + window <= samples.size(); start += hop) {
        const auto s = analysis::spectrum_of(std::span<const float>(samples).subspan(start, window),
                                             sample_rate);
        std::array<float, kHeight> column{};
        for (int y = 0; y < kHeight; ++y) {
            const float from = row_hz(y + 1) / s.bin_hz;
            const float to = row_hz(y) / s.bin_hz;
            auto first = static_cast<std::size_t>(std::floor(from));
            // Low rows are narrower than a bin, so each row takes at least one. With bins of 11.72
            // Hz the bottom row reads bin 1 alone, while the top row spans bins 1674 to 1706.
            auto last = std::max(first + 1, static_cast<std::size_t>(std::ceil(to)));
            last = std::min(last, s.magnitude.size());
            // Rows above the highest bin fall back to that bin instead of reading past the end.
            first = std::min(first, last - 1);
            float m = 0.0f;
            for (std::size_t k = first; k < last; ++k) {
                // The maximum, not the mean, keeps a narrow partial visible in a wide row; fmax
                // also passes over a NaN.
                m = std::fmax(m, s.magnitude[k]);
            }
            column[static_cast<std::size_t>(y)] = analysis::to_db(m);
        }
        columns.push_back(column);
    }
    return columns;
}

} // namespace

bool write_spectrogram_png(const std::string& path, const std::string& title,
                           std::span<const SpectrogramPanel> panels, float sample_rate) {
    std::vector<std::vector<std::array<float, kHeight>>> all;
    float loudest = -200.0f;
    int width = kLeft;
    for (const SpectrogramPanel& p : panels) {
        all.push_back(columns_of(p.samples, sample_rate));
        for (const auto& column : all.back()) {
            loudest = std::max(loudest, *std::max_element(column.begin(), column.end()));
        }
        // The gap follows the last panel too, matching how x0 advances below.
        width += static_cast<int>(all.back().size()) + kGap;
    }
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, kHeight + kTop);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.08, 0.08, 0.1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);

    int x0 = kLeft;
    for (std::size_t p = 0; p < all.size(); ++p) {
        for (std::size_t x = 0; x < all[p].size(); ++x) {
            for (int y = 0; y < kHeight; ++y) {
                const float db = all[p][x][static_cast<std::size_t>(y)];
                // The loudest point maps to 1, a point 45 dB below it to 0.5, and anything 90 dB
                // or more below it to the darkest colour.
                const auto [r, g, b] = heat(1.0f - (loudest - db) / kRangeDb);
                cairo_set_source_rgb(cr, r, g, b);
                cairo_rectangle(cr, x0 + static_cast<double>(x), kTop + y, 1.0, 1.0);
                cairo_fill(cr);
            }
        }
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, x0 + 4.0, kTop + 14.0);
        cairo_show_text(cr, panels[p].label.c_str());
        x0 += static_cast<int>(all[p].size()) + kGap;
    }
    for (float hz : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f}) {
        // The inverse of row_hz, offset by the title strip: 1000 Hz lands at about y = 177.7.
        const double y =
            kTop + (kHeight - 1) * (1.0 - std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.25);
        cairo_rectangle(cr, kLeft, y, width - kLeft, 1.0);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_move_to(cr, 4.0, y + 4.0);
        const std::string text = hz >= 1000.0f ? std::to_string(static_cast<int>(hz / 1000)) + "k"
                                               : std::to_string(static_cast<int>(hz));
        cairo_show_text(cr, text.c_str());
    }
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_move_to(cr, kLeft, 15.0);
    cairo_show_text(cr, title.c_str());
    cairo_destroy(cr);
    // Cairo keeps the first error in the object it concerns, so a surface that could not be
    // created also ends up as false here.
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

void release_drawing_caches() {
    // Cairo's font caches hold fontconfig objects, so they must go before FcFini. No cairo object
    // may still be in use at this point.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace vorlane::bank_report
