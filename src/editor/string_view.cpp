/*
 * Draws the chain of masses and springs from one snapshot, along with the drive and strike windows
 * acting on it. draw_string_view works from back to front: panel, window shadings, bars for the
 * chosen material, springs, masses, and last the marker labels. The section passed in decides what
 * is emphasised, and for the four material sections material_of supplies the array, its scaling
 * and its caption. Positions along the chain are fractions of its width, and the windows wrap from
 * one end to the other. Nothing is kept between calls.
 */
#include "src/editor/string_view.hpp"

#include "src/editor/fonts.hpp"
#include "src/editor/palette.hpp"
#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <string>

namespace vorlane {

namespace {

using tamsel::kSnapshotMasses;
using tamsel::SnapshotArray;
// The index of the last mass, and also the number of springs between neighbouring masses.
constexpr int kLast = static_cast<int>(kSnapshotMasses) - 1;

using velmik::clamp_between;
using velmik::clamp_unit;

// One per-mass or per-spring quantity to show as bars. It refers to an array inside the snapshot,
// so it must not outlive the snapshot it was made from.
struct Material {
    const SnapshotArray& values;
    // Maps a value to a bar height where 1 is full. The result may fall outside 0 to 1, so the
    // caller bounds it.
    float (*fraction)(float);
    const char* caption;
};

std::optional<Material> material_of(EditorSection s, const tamsel::StringSnapshotData& c) {
    switch (s) {
    case EditorSection::Stiffness:
        return Material{c.stiffnesses, [](float v) { return v / 0.6f; }, "STIFFNESS · PER SPRING"};
    case EditorSection::Tension:
        return Material{c.tensions, [](float v) { return v / 1.2f; }, "TENSION · PULL TO REST"};
    case EditorSection::Damping:
        return Material{c.dampings, [](float v) { return v / 0.1f; }, "DAMPING · PER MASS"};
    case EditorSection::Weight:
        // Weight is logarithmic: a mass of 1/8 gives 0, 1 gives 0.5 and 8 gives 1. The floor of
        // 0.001 keeps log2 away from zero and negative masses.
        return Material{c.masses, [](float v) { return (std::log2(std::max(v, 0.001f)) + 3) / 6; },
                        "WEIGHT · PER MASS"};
    default:
        return std::nullopt;
    }
}

// Small values get a fourth decimal, so 0.0042 does not shrink to 0.004.
void append_value(std::string& out, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 0.01f ? "%.4f" : "%.3f", static_cast<double>(v));
    out += buf;
}

// Appends the lowest and highest value to the caption. NaN entries are left out of the range.
std::string material_caption(const Material& m) {
    float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
    for (const float v : m.values) {
        if (std::isnan(v))
            continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::string out = m.caption;
    out += " · ";
    append_value(out, lo);
    out += "–";
    append_value(out, hi);
    return out;
}

// A 9-px label from `at`, as wide as the clip leaves room for.
void draw_mono_label(gui::Renderer& r, std::string_view text, gui::Point at, gui::Color colour,
                     const gui::Rect& clip) {
    velmik::draw_text_line(r,
                           {text,
                            {std::max(clip.x + clip.width - at.x, 1.0f), 9 * 1.3f},
                            9,
                            geist_mono,
                            gui::Align::Start},
                           at, colour, clip);
}

} // namespace

gui::Color lerp_colour(gui::Color a, gui::Color b, float t) {
    const float k = clamp_unit(t);
    return {a.r + k * (b.r - a.r), a.g + k * (b.g - a.g), a.b + k * (b.b - a.b),
            a.a + k * (b.a - a.a)};
}

void draw_window_shading(gui::Renderer& r, const gui::Rect& area, gui::Color colour, float position,
                         float width, float intensity) {
    // One step per whole pixel column; a negative width counts as empty.
    const auto n = static_cast<unsigned>(std::max(area.width, 0.0f));
    if (n == 0)
        return;
    // At least 1, so that a single-column area does not divide by zero.
    const float d = static_cast<float>(std::max(n - 1, 1u));
    const float centre = clamp_unit(position) * 64;
    // Half the window's width on a ring of 64 units: a width of 0.25 gives 8. The lower bound
    // keeps the later division valid for a zero width.
    const float half = std::max(std::max(width, 0.001f) * 32, 0.5f);
    for (unsigned i = 0; i < n; ++i) {
        // Signed distance from the window's centre, taken the short way round the ring. With the
        // centre at 60 the first column is at -60, which wraps to 4, so a window near the right
        // end also shades the left.
        float m = static_cast<float>(i) / d * 63 - centre;
        if (m > 32)
            m -= 64;
        else if (m < -32)
            m += 64;
        // Written as a negated comparison so that a NaN distance is skipped too.
        const float u = std::fabs(m) / half;
        if (!(u < 1))
            continue;
        // A raised cosine: 1 at the centre, 0.5 halfway out and 0 at the edge, so the shade has no
        // hard border.
        const float g = (std::cos(std::numbers::pi_v<float> * u) + 1) / 2;
        if (g > 0.001f)
            velmik::fill_area_column(r, colour.with_alpha(g * intensity),
                                     area.x + static_cast<float>(i), 1, area.y,
                                     area.y + area.height);
    }
}

void draw_marker_label(gui::Renderer& r, const gui::Rect& area, const MarkerLabel& m,
                       const gui::Rect& clip) {
    const float ax = area.x, aw = area.width, y = m.row_y;
    // The window's ends as fractions of the area. Position 0.95 with width 0.2 runs from 0.85 to
    // 1.05, which becomes the pieces 0.85 to 1 and 0 to 0.05.
    const float lo = m.position - m.width / 2, hi = m.position + m.width / 2;
    struct Span {
        float a, b;
    };
    Span spans[2];
    int count = 1;
    if (lo < 0) {
        spans[0] = {0, hi};
        spans[1] = {lo + 1, 1};
        count = 2;
    } else if (hi > 1) {
        spans[0] = {lo, 1};
        spans[1] = {0, hi - 1};
        count = 2;
    } else {
        spans[0] = {lo, hi};
    }
    // End ticks mark the real ends of the window. In a split bracket the ends at 0 and 1 are only
    // the seam and get none.
    for (int k = 0; k < count; ++k) {
        const auto [a, b] = spans[k];
        velmik::fill_hline(r, m.colour, ax + a * aw, y, (b - a) * aw);
        for (const float end : {a, b})
            if (count == 1 || (end != 0 && end != 1))
                velmik::fill_vline(r, m.colour, ax + end * aw, y, 4);
    }
    const float xc = ax + clamp_unit(m.position) * aw;
    velmik::fill_vline(r, m.colour, xc, y, 6);

    // An estimated text width, 0.62 of the 9-px size per byte: "STRIKE" comes to about 33.5 px. It
    // counts bytes, so it suits ASCII labels.
    const float t = static_cast<float>(m.label.size()) * 9 * 0.62f;
    const float e = m.with_arrow ? 12 : 0;
    // In an area narrower than the label the label starts at the area's left edge.
    const float lx = clamp_between(xc + 6, ax, ax + aw - t - e);
    // Painted after the bracket and before the text, so the line does not run through the label.
    velmik::fill_rect(r, {lx - 3, y - 6, t + e + 6, 12}, palette::background);
    draw_mono_label(r, m.label, {lx, y}, m.colour, clip);

    if (!m.with_arrow)
        return;
    const float z = std::clamp(m.signal, -1.0f, 1.0f);
    // Too weak a signal leaves the reserved room empty, and NaN also ends here because the
    // comparison is negated.
    if (!(std::fabs(z) > 0.02f))
        return;
    // The shaft reaches len to either side of the row, from just over 2 px up to 5 px at full
    // signal. Screen y grows downwards, so a positive signal puts the tip above the row.
    const float xa = lx + t + 6, len = 3 * std::fabs(z) + 2, sigma = z > 0 ? 1.0f : -1.0f;
    const float tip = y - sigma * len;
    velmik::stroke_line_segment(r, m.colour, xa, y + sigma * len, xa, tip, 1.25f);
    velmik::stroke_line_segment(r, m.colour, xa, tip, xa - 2.5f, tip + 2.5f * sigma, 1.25f);
    velmik::stroke_line_segment(r, m.colour, xa, tip, xa + 2.5f, tip + 2.5f * sigma, 1.25f);
}

void draw_string_view(gui::Renderer& r, const gui::Rect& b, const tamsel::StringSnapshotData& c,
                      EditorSection s) {
    velmik::fill_panel_rect(r, b);
    // The plot keeps 14 px free at each side, 26 px above for the caption and label rows, and 8 px
    // below.
    const float L = b.x + 14, T = b.y + 26;
    const float W = std::max(b.width - 28, 1.0f), H = std::max(b.height - 34, 1.0f);
    if (W < 2)
        return;
    const float M = T + H / 2;
    velmik::fill_hline(r, palette::panel, L, M, W);
    velmik::fill_hline(r, palette::track, L, T - 3, W);

    // The scale follows the largest finite displacement but never drops below 0.5, so a nearly
    // still chain is not blown up to full height.
    float peak = 0.5f;
    for (const float v : c.displacements)
        if (std::isfinite(v))
            peak = std::max(peak, std::fabs(v));
    // The peak reaches 42% of the height from the midline. With H at 100 and a peak of 0.5, a
    // displacement of 0.25 lies 21 px above it.
    const float k = 0.42f * H / peak;
    std::array<float, kSnapshotMasses> X{}, Y{};
    for (int i = 0; i <= kLast; ++i) {
        X[i] = L + static_cast<float>(i) / kLast * W;
        Y[i] = M - k * c.displacements[i];
    }

    const gui::Rect area{L, T, W, H};
    // A drive signal of 0.2 or more in either direction counts as full; 0.1 gives 0.5.
    const float drive = std::min(std::fabs(c.drive_signal) / 0.2f, 1.0f);
    const bool active_drive = drive > 0.001f;
    if (active_drive || s == EditorSection::Drive)
        draw_window_shading(r, area, palette::teal, c.drive_centre, c.drive_span,
                            0.05f + 0.12f * drive + (s == EditorSection::Drive ? 0.08f : 0.0f));
    // The flash and the section's emphasis do not add up; the stronger one wins.
    const float strike =
        std::max(0.22f * c.strike_flash, s == EditorSection::Strike ? 0.07f : 0.0f);
    if (strike > 0.001f)
        draw_window_shading(r, area, palette::text, c.strike_centre, c.strike_span, strike);

    const auto material = material_of(s, c);
    if (material) {
        const float bw = 0.6f * W / 64;
        for (int i = 0; i <= kLast; ++i) {
            // Bars stand on the plot's bottom edge and take at most 38% of its height. Stiffness
            // value i belongs to the spring from mass i to i + 1, so its bar sits midway between
            // them, while the last index falls back on the last mass.
            const float g = clamp_unit(material->fraction(material->values[i])) * 0.38f * H;
            const float x =
                s == EditorSection::Stiffness ? (X[i] + X[std::min(i + 1, kLast)]) / 2 : X[i];
            velmik::fill_rect(r, {x - bw / 2, T + H - g, bw, g}, palette::text.with_alpha(0.16f));
        }
        // Tension also shows each mass's distance from the midline, leaving out anything under a
        // pixel.
        if (s == EditorSection::Tension)
            for (int i = 0; i <= kLast; ++i)
                if (const float d = std::fabs(Y[i] - M); d >= 1)
                    velmik::fill_vline(r, palette::text.with_alpha(0.35f), X[i], std::min(M, Y[i]),
                                       d);
        draw_mono_label(r, material_caption(*material), {L, b.y + 9},
                        palette::text.with_alpha(0.7f), b);
    }

    // The chain's ends fade out towards the widget's edges; all springs are one geometry.
    std::array<velmik::LineSegment, 8 + kLast> springs;
    // Counts the segments really filled in. The array has room for eight fading pieces and every
    // inner spring, but non-finite points leave some out.
    std::size_t count = 0;
    // Both loose ends run to the mean height of the first and last mass, so they meet at the same
    // level on either side. If either height is not finite, neither end is drawn.
    const float E = (Y[0] + Y[kLast]) / 2;
    const auto end_spring = [&](float x0, float y0, float x1) {
        for (int part = 0; part < 4; ++part) {
            const float t0 = part / 4.0f, t1 = (part + 1) / 4.0f;
            springs[count++] = {{x0 + t0 * (x1 - x0), y0 + t0 * (E - y0)},
                                {x0 + t1 * (x1 - x0), y0 + t1 * (E - y0)},
                                palette::accent.with_alpha(0.8f - 0.2f * part),
                                1.5f};
        }
    };
    if (std::isfinite(E)) {
        end_spring(X[0], Y[0], b.x + 3);
        end_spring(X[kLast], Y[kLast], b.x + b.width - 3);
    }

    // Line width grows with stiffness up to 0.6, from 1.25 px to 4 px, or to 5.5 px while
    // stiffness is emphasised.
    const float thick = s == EditorSection::Stiffness ? 4.25f : 2.75f;
    for (int i = 0; i < kLast; ++i)
        if (std::isfinite(Y[i]) && std::isfinite(Y[i + 1]))
            springs[count++] = {{X[i], Y[i]},
                                {X[i + 1], Y[i + 1]},
                                palette::accent,
                                1.25f + thick * clamp_unit(c.stiffnesses[i] / 0.6f)};
    // Only the filled part is passed on; the rest of the array is uninitialised or unused.
    velmik::stroke_line_segments(r, std::span(springs).first(count));

    const float q = s == EditorSection::Weight ? 0.9f : 0.6f;
    for (int i = 0; i <= kLast; ++i) {
        if (!std::isfinite(Y[i]))
            continue;
        const float m = c.masses[i];
        // The radius follows log2 of the mass: mass 1 gives 2.2 px and mass 4 gives 3.4, or 4 px
        // under Weight. Masses that are not positive, NaN included, get 2.2, as log2 has no use
        // for them.
        const float radius = !(m > 0) ? 2.2f : std::max(q * std::log2(m) + 2.2f, 1.0f);
        const gui::Color colour =
            s == EditorSection::Damping
                ? lerp_colour(palette::accent, palette::text, c.dampings[i] / 0.1f)
                : palette::accent;
        velmik::fill_circle(r, colour, X[i], Y[i], radius);
    }

    // The material caption already fills the upper label row, so the strike marker moves to the
    // lower one and the drive marker is left out.
    if (material) {
        draw_marker_label(r, area,
                          {palette::text.with_alpha(0.3f), "STRIKE", false, b.y + 19,
                           c.strike_centre, c.strike_span, 0},
                          b);
        return;
    }
    const float strike_alpha = s == EditorSection::Strike ? 0.95f : 0.45f + 0.5f * c.strike_flash;
    draw_marker_label(r, area,
                      {palette::text.with_alpha(strike_alpha), "STRIKE", false, b.y + 9,
                       c.strike_centre, c.strike_span, 0},
                      b);
    // Idle drive stays faint at 0.25, a running one goes from 0.5 to 0.8 with its strength, and
    // the Drive section overrides both.
    const float drive_alpha = s == EditorSection::Drive ? 0.95f
                              : active_drive            ? 0.5f + 0.3f * drive
                                                        : 0.25f;
    draw_marker_label(r, area,
                      {palette::teal.with_alpha(drive_alpha), "DRIVE", true, b.y + 19,
                       c.drive_centre, c.drive_span, c.drive_signal / 0.2f},
                      b);
}

} // namespace vorlane
