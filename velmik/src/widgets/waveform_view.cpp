/*
 * Draws samples as a line with a faint fill towards the midline, resampled to about one point per
 * unit of width. Points gather in a run, which stroke_run draws and empties at each gap and once
 * more at the end.
 */
#include "velmik/src/widgets/waveform_view.hpp"

#include "velmik/src/widgets/drawing.hpp"

#include <algorithm>
#include <cmath>

namespace velmik {
namespace {

constexpr float line_width = 1.75f;
constexpr float tint_alpha = 0.12f;

// Infinities are left out because an infinite peak would flatten the rest of the curve to nothing.
float peak_of(const std::vector<float>& samples, float floor) {
    float peak = floor;
    for (float q : samples)
        if (std::isfinite(q))
            peak = std::max(peak, std::fabs(q));
    return peak;
}

// A lone point between gaps has no line to draw.
void stroke_run(gui::Renderer& r, std::vector<gui::Point>& run, gui::Color colour) {
    if (run.size() >= 2)
        stroke_points(r, run, colour, line_width);
    // Cleared even when nothing was stroked, or a lone point would be joined to the next run
    // across the gap.
    run.clear();
}

} // namespace

void WaveformView::draw(const gui::Tree&, gui::Renderer& r, const gui::Style&, gui::Layout l,
                        gui::Cursor, const gui::Rect&) const {
    draw_wave_view(r, l.bounds(), *this);
}

void draw_wave_view(gui::Renderer& r, const gui::Rect& b, const WaveformView& v) {
    fill_panel_rect(r, b);
    const float left = b.x + 8, top = b.y + 8;
    const float w = std::max(b.width - 16, 1.0f), h = std::max(b.height - 16, 1.0f);
    const float mid = top + h / 2;
    fill_hline(r, palette::panel, left, mid, w);
    const auto parts = static_cast<float>(v.divisions());
    for (std::uint64_t k = 1; k < v.divisions(); ++k)
        fill_vline(r, palette::track, left + static_cast<float>(k) * w / parts, top, h);

    const std::vector<float>& q = v.samples;
    const std::size_t n = q.size();
    // The panel, midline and dividers still show. The return also keeps n - 2 below from wrapping.
    if (n < 2)
        return;
    // With h = 36 and a peak of 0.5 the scale is 36, so a sample of 0.25 sits 9 above the midline.
    const float scale = (h / 2) / peak_of(q, v.peak_floor);
    const auto columns = std::max<std::size_t>(static_cast<std::size_t>(w), 1);
    const gui::Color tint = v.colour.with_alpha(tint_alpha);
    std::vector<gui::Point> run;
    run.reserve(columns + 1);
    for (std::size_t j = 0; j <= columns; ++j) {
        const double t =
            static_cast<double>(j) / static_cast<double>(columns) * static_cast<double>(n - 1);
        // The cap keeps i + 1 in range: the last column gets i = n - 2 and f = 1.
        const std::size_t i = std::min(static_cast<std::size_t>(t), n - 2);
        const auto f = static_cast<float>(t - static_cast<double>(i));
        // The ends of a step read their sample alone, so a gap next to it does not spread.
        const float value = f == 0 ? q[i] : f == 1 ? q[i + 1] : (1 - f) * q[i] + f * q[i + 1];
        const float x = left + static_cast<float>(j);
        const float y = mid - scale * value;
        if (!std::isfinite(y)) {
            stroke_run(r, run, v.colour);
            continue;
        }
        const float d = std::fabs(y - mid);
        // The last point lies on the right edge, so a column there would spill past it.
        if (j < columns && d > 0.5f)
            fill_area_column(r, tint, x, 1, y, mid);
        run.push_back({x, y});
    }
    stroke_run(r, run, v.colour);
}

} // namespace velmik
