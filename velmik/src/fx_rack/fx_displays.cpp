/*
 * Draws the filter, reverb and delay pictures. Each view gets an inset plot area from draw_frame
 * and maps its values to pixels there. The filter and reverb views compute one point per pixel
 * column, shade below it and stroke the line last so that it lies on top; the delay view draws
 * separate taps on a time grid.
 */
#include "velmik/src/fx_rack/fx_displays.hpp"

#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmik {
namespace {

constexpr float fill_alpha = 0.12f;
constexpr float line_width = 1.75f;

// The drawing area inside the panel's margin of 8, with y growing downwards. columns is the width
// in whole pixels.
struct Plot {
    float x0, y0, w, h;
    std::size_t columns;
    float bottom() const { return y0 + h; }
};

Plot draw_frame(gui::Renderer& r, const gui::Rect& b) {
    fill_panel_rect(r, b);
    // At least 1 each way, so later divisions by the width hold and there is one column even in a
    // tiny panel.
    const float w = std::max(b.width - 16, 1.0f), h = std::max(b.height - 16, 1.0f);
    return {b.x + 8, b.y + 8, w, h, static_cast<std::size_t>(w)};
}

void fill_below(gui::Renderer& r, const Plot& p, float x, float y, gui::Color colour) {
    // Less than half a pixel of fill is skipped.
    if (p.bottom() - y > 0.5f)
        fill_area_column(r, colour.with_alpha(fill_alpha), x, 1, y, p.bottom());
}

void draw_tap(gui::Renderer& r, float x, float top, float height, gui::Color colour) {
    fill_rounded_rect(r, {x - 1.5f, top, 3, height}, colour, 1.5f);
    fill_circle(r, colour, x, top, 3);
}

} // namespace

// Second-order response in which resonance 0..1 sets q from 0.5 to 20. At the cutoff ratio is 1
// and b is 0, so the lowpass gives exactly q: 0.5 without resonance, 20 at full.
float filter_display_magnitude(FilterMode mode, float f, float cutoff, float resonance) {
    const float fc = std::max(cutoff, 20.0f);
    const float q = 0.5f + 19.5f * std::clamp(resonance, 0.0f, 1.0f);
    const float ratio = f / fc, a = ratio / q, b = 1 - ratio * ratio;
    const float g = std::sqrt(a * a + b * b);
    // Written as a negated comparison so that NaN input also returns 0.
    if (!(g >= 1e-9f))
        return 0;
    switch (mode) {
    case FilterMode::Highpass:
        return ratio * ratio / g;
    case FilterMode::Bandpass:
        return a / g;
    case FilterMode::Notch:
        return std::fabs(b) / g;
    // Leaves the switch for the return below, which values outside the enum reach as well.
    case FilterMode::Lowpass:
        break;
    }
    return 1 / g;
}

void FilterResponseView::draw_in(gui::Renderer& r, const gui::Rect& b) const {
    const Plot p = draw_frame(r, b);
    // The 0 dB line: 12 of the 60 dB lie above it, a fifth of the height.
    fill_hline(r, palette::panel, p.x0, p.y0 + 0.2f * p.h, p.w);
    const float fc = std::max(cutoff, 20.0f);
    // Position on the log axis: 20 Hz gives 0, about 632 Hz gives 0.5 and 20 kHz gives 1.
    const float u = std::clamp(std::log(fc / 20) / std::log(1000.0f), 0.0f, 1.0f);
    fill_vline(r, palette::track, p.x0 + u * p.w, p.y0, p.h);
    const auto m = mode <= 3 ? static_cast<FilterMode>(mode) : FilterMode::Lowpass;
    std::vector<gui::Point> points;
    points.reserve(p.columns);
    for (std::size_t i = 0; i < p.columns; ++i) {
        const float x = p.x0 + static_cast<float>(i);
        // The inverse of the cutoff marker's mapping, so the curve and the marker line up.
        const float f = 20 * std::pow(1000.0f, static_cast<float>(i) / p.w);
        const float db =
            20 * std::log10(std::max(filter_display_magnitude(m, f, fc, resonance), 1e-9f));
        // A level of -18 dB lands at 30 / 60, half way down. Levels outside the range run along
        // the edge.
        const float y = std::clamp(p.y0 + p.h * (12 - db) / 60, p.y0, p.bottom());
        fill_below(r, p, x, y, colour);
        points.push_back({x, y});
    }
    stroke_points(r, points, colour, line_width);
}

void ReverbDecayView::draw_in(gui::Renderer& r, const gui::Rect& b) const {
    const Plot p = draw_frame(r, b);
    // Size 0.5 gives s = 2 and damping 0.5 gives k = 4, so the curve has fallen to exp(-2), about
    // 0.14 of the height, at the right edge.
    const float s = 4 * std::min(1.0f, std::max(room_size, 0.01f));
    const float k = 1 + 6 * std::clamp(damping, 0.0f, 1.0f);
    const float spread = 4 * std::clamp(stereo_width, 0.0f, 1.0f);
    std::vector<gui::Point> points;
    points.reserve(p.columns);
    for (std::size_t i = 0; i < p.columns; ++i) {
        const float x = p.x0 + static_cast<float>(i);
        const float v = std::max(std::exp(-(static_cast<float>(i) / p.w) * k / s) * p.h, 0.0f);
        const float y = p.bottom() - v;
        fill_below(r, p, x, y, colour);
        points.push_back({x, y});
    }
    // The shifted copy goes under the main line and is left out for widths up to 0.125, where it
    // would be half a pixel away or less.
    if (spread > 0.5f)
        stroke_points_clipped(r, points, spread, p.x0 + p.w, colour.with_alpha(0.35f), line_width);
    stroke_points(r, points, colour, line_width);
}

void DelayTapsView::draw_in(gui::Renderer& r, const gui::Rect& b) const {
    const Plot p = draw_frame(r, b);
    const float t_step = std::max(time, 0.001f);
    // Room for about six echoes: a time of 0.3 s shows 1.95 s. The limits keep very short and very
    // long times readable.
    const float span = std::clamp(6.5f * t_step, 0.6f, 8.0f);
    const auto x_of = [&](float t) { return p.x0 + t / span * p.w; };
    for (int q = 1; 0.25f * static_cast<float>(q) < span; ++q) {
        const float t = 0.25f * static_cast<float>(q);
        // Grid lines on whole seconds get a different colour from the quarters between them.
        const bool whole = std::fabs(t - std::round(t)) <= 0.001f;
        fill_vline(r, whole ? palette::track : palette::panel, x_of(t), p.y0, p.h);
    }
    fill_rect(r, {p.x0, p.bottom() - 1, p.w, 1}, palette::track);
    const float dry = std::max(0.9f * p.h, 1.0f);
    draw_tap(r, x_of(0), p.bottom() - dry, dry, palette::muted);

    // Kept below 1 so that each echo is weaker than the one before.
    const float fb = std::min(0.99f, std::max(feedback, 0.0f));
    std::vector<gui::Point> tops;
    float a = fb;
    for (int k = 1; k <= 63; ++k, a *= fb) {
        const float x = x_of(static_cast<float>(k) * t_step);
        // Height follows dB: a gain of 0.5 is about -6 dB and gives 0.87, and -48 dB gives 0.
        const float level = std::clamp(1 + 20 * std::log10(a) / 48, 0.0f, 1.0f);
        // Zero feedback stops here at once, leaving the dry tap alone. The count of 63 is the
        // limit when a short time meets high feedback: at 5 ms the echoes end at 0.315 s of the
        // 0.6 s shown.
        if (a <= 0 || x > p.x0 + p.w || level == 0)
            break;
        const float h = std::max(0.9f * p.h * level, 1.0f);
        draw_tap(r, x, p.bottom() - h, h, colour.with_alpha(0.35f + 0.65f * level));
        tops.push_back({x, p.bottom() - h});
    }
    if (tops.size() > 1)
        stroke_points(r, tops, colour.with_alpha(0.5f), 1);
}

} // namespace velmik
