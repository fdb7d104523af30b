/*
 * Draws an equalizer's response over a logarithmic frequency axis and lets five handles be dragged
 * on it. One pair of mappings turns frequency into x and back, another gain into y and back; each
 * pair must stay inverse, or a handle would slip from under the pointer. The handles are rebuilt
 * from the parameters for each draw and event, in a fixed order from low cut to high cut. The
 * tree's state keeps only an index into them, and in_use() relies on the same order.
 */
#include "velmik/src/widgets/eq_curve/eq_curve.hpp"

#include "tamsel/src/effects/eq.hpp"
#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <cmath>
#include <vector>

namespace velmik {

namespace {

constexpr float handle_reach = 10;
// The curve is computed at this fixed rate, not at one asked of the audio side.
constexpr float display_rate = 48000;
// The DSP's own bounds: a cut filters only inside them (see eq_response_db).
constexpr float low_cut_off_hz = 20, high_cut_off_hz = 20000;

float unit_x(const gui::Rect& g, float x) {
    return clamp_unit((x - g.x) / g.width);
}
// Equal distances are equal ratios: the left edge is 20 Hz, the middle about 632 Hz and the right
// edge 20000 Hz.
float frequency_at(const gui::Rect& g, float x) {
    return 20 * std::pow(1000.0f, unit_x(g, x));
}
// The top is +24 dB, the middle 0 and the bottom -24; a quarter of the way down is +12.
float gain_at(const gui::Rect& g, float y) {
    return 48 * (0.5f - clamp_unit((y - g.y) / g.height));
}

// The values are passed by position, so their order must follow the fields of EqSettings.
tamsel::EqSettings current_settings(const tamsel::EqFxParams& p) {
    return {p.low_cut.value(),   p.low_freq.value(),  p.low_gain.value(),
            p.mid_freq.value(),  p.mid_gain.value(),  p.mid_q.value(),
            p.high_freq.value(), p.high_gain.value(), p.high_cut.value()};
}

// Opens the edits of everything the handle moves. A cut has no gain, hence the test; end_handle
// must later close the same set.
void begin_handle(const gui::Shell<ParamEdit>& shell, const EqHandle& h) {
    shell.publish(begin_edit(*h.frequency));
    if (h.gain)
        shell.publish(begin_edit(*h.gain));
}
void end_handle(const gui::Shell<ParamEdit>& shell, const EqHandle& h) {
    shell.publish(end_edit(*h.frequency));
    if (h.gain)
        shell.publish(end_edit(*h.gain));
}

} // namespace

EqCurve::EqCurve(tamsel::EqFxParams& params_, gui::Color colour_)
    : params(&params_), colour(colour_) {}

gui::Rect eq_graph_rect(const gui::Rect& b) {
    // At least 1 px each way, because unit_x and gain_at divide by the width and the height.
    return {b.x + 8, b.y + 8, std::fmax(b.width - 16, 1.0f), std::fmax(b.height - 16, 1.0f)};
}

float eq_x_of_frequency(const gui::Rect& g, float hz) {
    // The inverse of frequency_at: 200 Hz gives log 10 / log 1000, a third of the width. Anything
    // below 20 Hz, zero included, sits at the left edge instead of reaching the logarithm.
    const float u = std::log(std::fmax(hz, 20.0f) / 20) / std::log(1000.0f);
    return g.x + clamp_unit(u) * g.width;
}

float eq_y_of_gain(const gui::Rect& g, float db) {
    return g.y + clamp_unit(0.5f - db / 48) * g.height;
}

EqHandles EqCurve::handles(const gui::Rect& g) const {
    tamsel::EqFxParams& p = *params;
    const float zero = eq_y_of_gain(g, 0);
    auto band = [&](FloatParameter& f, FloatParameter& gain) {
        return EqHandle{
            &f, &gain, {eq_x_of_frequency(g, f.value()), eq_y_of_gain(g, gain.value())}};
    };
    auto cut = [&](FloatParameter& f) {
        // A cut has no gain to show, so its handle slides along the zero line.
        return EqHandle{&f, nullptr, {eq_x_of_frequency(g, f.value()), zero}};
    };
    return {cut(p.low_cut), band(p.low_freq, p.low_gain), band(p.mid_freq, p.mid_gain),
            band(p.high_freq, p.high_gain), cut(p.high_cut)};
}

bool EqCurve::in_use(size_t handle) const {
    // A cut at or beyond its outer bound counts as off, and a band does when its gain is within
    // 0.01 dB of zero. draw() greys such handles, but they can still be dragged.
    switch (handle) {
    case 0:
        return params->low_cut.value() > low_cut_off_hz;
    case 4:
        return params->high_cut.value() < high_cut_off_hz;
    case 1:
        return std::fabs(params->low_gain.value()) > 0.01f;
    case 2:
        return std::fabs(params->mid_gain.value()) > 0.01f;
    default:
        return std::fabs(params->high_gain.value()) > 0.01f;
    }
}

// Goes on from a handle already known to be in reach and looks only at later ones. The comparison
// is strict, so at equal distances the lower index wins.
size_t nearest_eq_handle_from(const EqHandles& hs, const gui::Rect&, gui::Point p, size_t first,
                              float first_distance) {
    size_t best = first;
    float best_distance = first_distance;
    for (size_t i = first + 1; i < hs.size(); ++i) {
        const float d = std::hypot(p.x - hs[i].position.x, p.y - hs[i].position.y);
        if (d <= handle_reach && d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

std::optional<size_t> eq_handle_at(const EqHandles& hs, const gui::Rect& g, float x, float y) {
    // The first handle in reach starts the search for the nearest. With distances 12, 8 and 5 the
    // second starts it and the third is returned.
    for (size_t i = 0; i < hs.size(); ++i) {
        const float d = std::hypot(x - hs[i].position.x, y - hs[i].position.y);
        if (d <= handle_reach)
            return nearest_eq_handle_from(hs, g, {x, y}, i, d);
    }
    return std::nullopt;
}

void EqCurve::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&, gui::Layout,
                        gui::Cursor, const gui::Rect&) const {
    const auto& st = tree.get<EqCurveState>();
    const tamsel::EqFxParams& p = *params;
    for (const FloatParameter* f : {&p.low_cut, &p.low_freq, &p.low_gain, &p.mid_freq, &p.mid_gain,
                                    &p.mid_q, &p.high_freq, &p.high_gain, &p.high_cut})
        h.word(reinterpret_cast<uintptr_t>(f)).word(f->value_key());
    // All bits set stands for no handle; 0 would look the same as the low cut.
    h.word(st.dragged.value_or(~size_t{0})).word(st.hovered.value_or(~size_t{0})).color(colour);
}

void EqCurve::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&, gui::Layout layout,
                   gui::Cursor, const gui::Rect&) const {
    const auto& st = tree.get<EqCurveState>();
    const gui::Rect b = layout.bounds();
    const gui::Rect g = eq_graph_rect(b);
    fill_panel_rect(r, b);
    for (float hz : {100.0f, 1000.0f, 10000.0f})
        fill_vline(r, palette::panel, eq_x_of_frequency(g, hz), g.y, g.height);
    const float y0 = g.y + g.height / 2;
    fill_hline(r, palette::track, g.x, y0, g.width);

    const tamsel::EqSettings settings = current_settings(*params);
    // One sample for each whole pixel of width.
    const int n = static_cast<int>(g.width);
    std::vector<gui::Point> points;
    points.reserve(static_cast<size_t>(std::max(n, 0)));
    const gui::Color shade = colour.with_alpha(0.12f);
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float f = 20 * std::pow(1000.0f, std::fmin(fi / g.width, 1.0f));
        const float y = eq_y_of_gain(g, tamsel::eq_response_db(settings, f, display_rate));
        points.push_back({g.x + fi, y});
        // Columns thinner than half a pixel are left out, so a flat response leaves no tint along
        // the zero line.
        if (std::fabs(y - y0) > 0.5f)
            fill_area_column(r, shade, g.x + fi, 1, y, y0);
    }
    stroke_points(r, points, colour, 1.75f);

    const EqHandles hs = handles(g);
    for (size_t i = 0; i < hs.size(); ++i) {
        // An empty optional equals no index, so without a drag or hover every handle is small.
        const float radius = st.dragged == i || st.hovered == i ? 6.0f : 4.5f;
        fill_circle(r, in_use(i) ? colour : palette::hover, hs[i].position.x, hs[i].position.y,
                    radius);
    }
}

void EqCurve::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                     gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<EqCurveState>();
    const gui::Rect g = eq_graph_rect(layout.bounds());
    const EqHandles hs = handles(g);
    // A release ends the drag wherever the pointer is, known or not; so does a window leave.
    const bool leave = gui::event_as<gui::mouse::CursorLeft>(e) != nullptr;
    if (is_left_release(e) || leave) {
        if (!st.dragged)
            return;
        end_handle(shell, hs[*st.dragged]);
        st.dragged.reset();
        if (!leave)
            shell.capture_event();
        return;
    }
    if (!c.position())
        return;
    const gui::Point p = *c.position();
    if (is_left_press(e)) {
        const auto h = eq_handle_at(hs, g, p.x, p.y);
        if (!h)
            return;
        if (st.dragged) // a gesture still open ends before the next begins
            end_handle(shell, hs[*std::exchange(st.dragged, std::nullopt)]);
        // A reset leaves dragged empty, so the moves that follow only hover and the release does
        // nothing.
        if (press_resets(st.last_click, p, shell.now(), false)) {
            reset_float_param(shell, *hs[*h].frequency);
            if (hs[*h].gain)
                reset_float_param(shell, *hs[*h].gain);
        } else {
            begin_handle(shell, hs[*h]);
            st.dragged = h;
        }
        shell.capture_event();
    } else if (gui::event_as<gui::mouse::CursorMoved>(e)) {
        if (st.dragged) {
            const EqHandle& h = hs[*st.dragged];
            // The value comes from where the pointer is, not from how far it moved, so the
            // handle's centre goes to the pointer at the first move. Past the graph's edge the
            // mapping clamps and the handle stops there.
            set_float_param_from_normalized(shell, *h.frequency,
                                            h.frequency->normalized_of(frequency_at(g, p.x)));
            if (h.gain)
                set_float_param_from_normalized(shell, *h.gain,
                                                h.gain->normalized_of(gain_at(g, p.y)));
            shell.capture_event();
            return;
        }
        std::optional<size_t> hover = eq_handle_at(hs, g, p.x, p.y);
        // The reach of 10 px exceeds the graph's inset of 8, so a handle at the edge could be
        // hovered from 2 px outside the widget.
        if (!layout.bounds().contains(p))
            hover.reset();
        if (hover != st.hovered) {
            st.hovered = hover;
            shell.request_redraw();
        }
    }
}

gui::Interaction EqCurve::mouse_interaction(const gui::Tree& tree, gui::Layout, gui::Cursor,
                                            const gui::Rect&) const {
    // Goes by the stored drag and hover, not by the cursor passed in, so it shows what the last
    // handled event left.
    const auto& st = tree.get<EqCurveState>();
    return st.dragged   ? gui::Interaction::Grabbing
           : st.hovered ? gui::Interaction::Grab
                        : gui::Interaction::None;
}

void EqCurve::dropped(gui::Tree& tree, gui::Shell<ParamEdit>& shell) {
    auto& st = tree.get<EqCurveState>();
    // An empty rectangle will do, because only the handle's parameter pointers are used here, not
    // its position.
    if (st.dragged)
        end_handle(shell, handles(eq_graph_rect({}))[*st.dragged]);
    st.dragged.reset();
}

} // namespace velmik
