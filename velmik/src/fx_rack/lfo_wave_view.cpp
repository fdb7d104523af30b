/*
 * Draws an LFO's wave and lets the mouse change its rate by dragging, by wheel or by a resetting
 * press. synced_division decides what is edited: a division, sent as single edits, or the free
 * rate, whose Begin at the press stays open until end_drag publishes the End. The running drag
 * lives in the tree's state, and release, leave, a new press and dropped all close it through
 * end_drag.
 */
#include "velmik/src/fx_rack/lfo_wave_view.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace velmik {

namespace {

using Shell = gui::Shell<ParamEdit>;

// Scrambles the cycle number into a repeatable value, so a held step keeps its height from one
// draw to the next. Negative cycles count as 0, which hashes to 0.
uint32_t held_value_hash(int64_t cycle) {
    uint32_t h = static_cast<uint32_t>(cycle < 0 ? 0 : cycle) * 0x9E3779B9u;
    h ^= h << 13;
    h ^= h >> 17;
    h ^= h << 5;
    return h;
}

// Only a free-rate drag published a Begin, so only that one gets an End. The mode is the one
// stored at the press, which keeps the pair matched if sync changes during the drag. Without a
// drag it does nothing.
void end_drag(const LfoWaveView& view, LfoWaveViewState& st, const Shell& shell) {
    if (st.drag && !st.drag->synced && view.rate_param)
        shell.publish(end_edit(*view.rate_param));
    st.drag.reset();
}

// One SetOnce choosing the division, clamped to 1..12, when it differs from the current one.
void choose_division(const LfoWaveView& view, const Shell& shell, float division) {
    set_enum_param_once(shell, *view.sync_param, division, DivisionRounding::Nearest);
}

} // namespace

LfoWaveView::LfoWaveView(gui::Length width_, gui::Length height_, gui::Color colour_)
    : width(width_), height(height_), colour(colour_) {}

// Empty means the free rate applies: there is no sync parameter, or its value lies outside 1..12.
std::optional<int32_t> LfoWaveView::synced_division() const {
    if (!sync_param)
        return std::nullopt;
    const int32_t s = sync_param->value();
    return s >= 1 && s <= 12 ? std::optional(s) : std::nullopt;
}

// Takes a phase p from 0 up to 1 and gives -1..1. Only shape 5 uses the cycle number; unlisted
// shapes draw as a sine.
float lfo_shape_value(uint8_t shape, float p, int64_t cycle) {
    switch (shape) {
    case 1:
        // Rises to 1 at p = 0.25, passes 0 at 0.5, reaches -1 at 0.75 and returns to 0.
        return p < 0.25f ? 4 * p : p < 0.75f ? 2 - 4 * p : 4 * p - 4;
    case 2:
        return 2 * p - 1;
    case 3:
        return 1 - 2 * p;
    case 4:
        return p < 0.5f ? 1.0f : -1.0f;
    case 5:
        // Divides by 2 to the 32nd to spread the hash over -1..1; cycle 0 gives -1.
        return static_cast<float>(2.0 * held_value_hash(cycle) / 4294967296.0 - 1.0);
    default:
        return std::sin(2 * std::numbers::pi_v<float> * p);
    }
}

// One more cycle for each doubling of the rate: 1 Hz shows 3 and 4 Hz shows 5, within 2..8. The
// logarithm keeps fast rates from crowding the view.
float lfo_cycles_shown(float rate_hz) {
    return std::fmin(8.0f, std::fmax(2.0f, std::log2(std::fmax(rate_hz, 0.05f)) + 3));
}

void draw_lfo_wave(gui::Renderer& r, const gui::Rect& b, const LfoWaveView& view) {
    fill_panel_rect(r, b);
    // V is half the inner height, because the wave swings both ways from the centre line yc.
    const float W = std::fmax(b.width - 16, 1.0f), V = std::fmax(b.height - 16, 1.0f) / 2;
    const float yc = b.y + 8 + V, x0 = b.x + 8;
    fill_rect(r, {x0, yc - 0.5f, W, 1}, palette::panel);
    const float A = V * std::fmin(1.0f, std::fmax(view.depth, 0.0f));
    const float cycles = lfo_cycles_shown(view.rate);
    const int n = static_cast<int>(W);
    const gui::Color shade = view.colour.with_alpha(0.12f);
    std::vector<gui::Point> points;
    points.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n) * cycles;
        // The whole part of t numbers the cycle for the held shape, and the rest is the phase.
        const float k = std::floor(t);
        float p = t - k;
        if (p < 0)
            p += 1;
        float v = lfo_shape_value(view.shape, p, static_cast<int64_t>(k));
        if (view.polarity < 0)
            v = -v;
        const float y = yc - v * A;
        // Shades between the curve and the centre line on either side, leaving out slivers of up
        // to half a pixel.
        if (std::fabs(y - yc) > 0.5f)
            fill_area_column(r, shade, x0 + static_cast<float>(i), 1, y, yc);
        points.push_back({x0 + static_cast<float>(i), y});
    }
    stroke_points(r, points, view.colour, 1.75f);
}

void LfoWaveView::draw(const gui::Tree&, gui::Renderer& r, const gui::Style&, gui::Layout layout,
                       gui::Cursor, const gui::Rect&) const {
    draw_lfo_wave(r, layout.bounds(), *this);
}

void LfoWaveView::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                         gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    // Without a rate parameter the view is only a picture and takes no input.
    if (!rate_param)
        return;
    auto& st = tree.get<LfoWaveViewState>();
    const gui::Point p = pointer_or_origin(c);
    const bool over = layout.bounds().contains(p);
    // The mouse alone drags the display; fingers pass through it.
    const ControlEvent input = read_control_event(e, st.modifiers);
    if (input.touch)
        return;
    switch (input.input) {
    case ControlInput::Press:
        if (!over)
            break;
        end_drag(*this, st, shell); // one gesture at a time
        if (press_resets(st.last_click, p, shell.now(), false)) {
            reset_float_param(shell, *rate_param);
        } else if (const auto s = synced_division()) {
            // The drag value is in divisions here and in normalized rate otherwise; the last field
            // records which.
            st.drag = LfoWaveViewState::Drag{p.x, p.y, static_cast<float>(*s), true};
        } else {
            shell.publish(begin_edit(*rate_param));
            // Starts from the unmodulated value, so the drag does not write modulation into the
            // parameter.
            st.drag =
                LfoWaveViewState::Drag{p.x, p.y, rate_param->unmodulated_normalized_value(), false};
        }
        shell.capture_event();
        break;
    case ControlInput::Move: {
        if (!st.drag)
            break;
        // Works on the step since the last move, so pressing shift midway slows the drag without a
        // jump.
        const float dx = (p.x - st.drag->last_x) * (st.modifiers.shift ? 0.2f : 1.0f);
        st.drag->last_x = p.x;
        st.drag->last_y = p.y;
        if (st.drag->synced) {
            // 24 pixels make one division. The sum keeps its fraction, so slow moves add up: from
            // 4, 12 pixels give 4.5.
            st.drag->value += dx / 24;
            choose_division(*this, shell, st.drag->value);
        } else {
            // 300 pixels cover the whole range and moving right lowers the rate, 30 pixels by 0.1.
            // Clamping the stored value lets a reversal at either end take effect at once.
            st.drag->value = clamp_unit(st.drag->value - dx / 300);
            set_float_param_from_normalized(shell, *rate_param, st.drag->value);
        }
        shell.capture_event();
        break;
    }
    case ControlInput::Release:
        if (!st.drag)
            break;
        end_drag(*this, st, shell);
        shell.capture_event();
        break;
    case ControlInput::Leave:
        end_drag(*this, st, shell);
        break;
    case ControlInput::Wheel: {
        // Ignored during a drag, so a second edit group does not open inside the first.
        if (!over || st.drag)
            break;
        const auto& w = *gui::event_as<gui::mouse::WheelScrolled>(e);
        const auto* px = std::get_if<gui::mouse::Pixels>(&w.delta);
        // Twenty pixels count as one line, which puts both kinds of wheel on the same scale.
        const float y = px ? px->y / 20 : std::get<gui::mouse::Lines>(w.delta).y;
        if (const auto s = synced_division()) {
            // One division per event whatever its size, with positive y lowering the number; zero
            // and non-finite amounts change nothing.
            if (y != 0 && std::isfinite(y))
                choose_division(*this, shell, static_cast<float>(*s - (y > 0 ? 1 : -1)));
        } else {
            shell.publish(begin_edit(*rate_param));
            // Each line moves the normalized rate by 0.02, in an edit group of its own.
            const float next = rate_param->unmodulated_normalized_value() + 0.02f * y;
            set_float_param_from_normalized(shell, *rate_param, clamp_unit(next));
            shell.publish(end_edit(*rate_param));
        }
        shell.capture_event();
        break;
    }
    default:
        break;
    }
}

gui::Interaction LfoWaveView::mouse_interaction(const gui::Tree& tree, gui::Layout layout,
                                                gui::Cursor c, const gui::Rect&) const {
    // A running drag keeps the resize cursor even after the pointer leaves the view.
    if (tree.get<LfoWaveViewState>().drag || (rate_param && c.is_over(layout.bounds())))
        return gui::Interaction::ResizeHorizontal;
    return gui::Interaction::None;
}

void LfoWaveView::dropped(gui::Tree& tree, gui::Shell<ParamEdit>& shell) {
    // Closes a drag still under way, so its Begin gets an End though no release will be handled
    // here.
    end_drag(*this, tree.get<LfoWaveViewState>(), shell);
}

} // namespace velmik
