/*
 * Draws a window of samples as one vertical bar per pixel column, spanning the lowest to the
 * highest sample that falls in it.
 */
#include "src/editor/scope_display.hpp"

#include "src/editor/palette.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <algorithm>
#include <cmath>

namespace vorlane {

void draw_scope_window(gui::Renderer& r, const gui::Rect& b,
                       const std::array<float, tamsel::kScopeWindowLength>& window,
                       gui::Color colour) {
    velmik::fill_panel_rect(r, b);
    // An 8 px margin lies on each side; the floor of 1 keeps a tiny rectangle from giving zero or
    // negative sizes.
    const float W = std::max(b.width - 16, 1.0f), H = std::max(b.height - 16, 1.0f);
    const float x0 = b.x + 8, mid = b.y + 8 + H / 2, amp = 0.45f * H;
    velmik::fill_rect(r, {x0, mid - 0.5f, W, 1}, palette::panel);

    constexpr size_t len = tamsel::kScopeWindowLength;
    const size_t n = std::max<size_t>(static_cast<size_t>(W), 1);
    float prev_top = 0, prev_bottom = 0;
    for (size_t c = 0; c < n; ++c) {
        // Integer division makes each column start where the last one ended: 1000 samples over 300
        // columns would give 0..2, 3..5, then 6..9.
        const size_t from = len * c / n, to = std::min(len * (c + 1) / n, len);
        float lo = 0, hi = 0;
        bool any = false;
        for (size_t k = from; k < to; ++k) {
            const float v = window[k];
            // Skipped before the clamp, as NaN has no order; a column without usable samples is
            // drawn at the middle line.
            if (std::isnan(v))
                continue;
            const float x = std::clamp(v, -1.0f, 1.0f);
            lo = any ? std::min(lo, x) : x;
            hi = any ? std::max(hi, x) : x;
            any = true;
        }
        const float top = mid - hi * amp, bottom = mid - lo * amp;
        // Each bar reaches the previous column's range, so the trace has no gaps.
        const float T = c == 0 ? top : std::min(top, prev_bottom);
        // y grows downward: after a column at 10..20, one at 30..40 is drawn from 20 to 40.
        const float B = c == 0 ? bottom : std::max(bottom, prev_top);
        const float x = x0 + static_cast<float>(c);
        velmik::fill_area_column(r, colour, x, 1, T, T + std::max(B - T, 1.5f));
        // The column's own range is kept, not the lengthened bar, or the stretch would carry on
        // into later columns.
        prev_top = top;
        prev_bottom = bottom;
    }
}

} // namespace vorlane
