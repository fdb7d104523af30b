/*
 * Turns four normalized parameter values into an envelope curve, and pointer drags on its handles
 * back into parameter edits. Drawing, hit testing and dragging all take their positions from
 * geometry(), so a handle can be grabbed where it is seen. The gesture lives in the tree's
 * EnvelopeEditorState, not in the widget. A press on a handle publishes a begin for each of its
 * parameters, moves set new values, and the matching ends follow on release, on leave, on the next
 * press on a handle or in dropped(). A begin without its end would leave the edit open.
 */
#include "velmik/src/widgets/envelope_editor.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <array>
#include <vector>

namespace velmik {

namespace {

// Room below the graph for the labels: a gap of 10 and a box 26 high, as laid out in draw().
constexpr float label_row = 36;
// Shares of the graph's width at full value. Three times 0.26 plus 0.22 is 1, so with attack,
// decay and release all at 1 the curve ends exactly at the right edge.
constexpr float time_share = 0.26f, hold_share = 0.22f;

// The handle's parameters in edit order.
std::array<FloatParameter*, 2> handle_params(const EnvelopeEditor& env, EnvelopeHandle h) {
    // Slots without a parameter are null, both of them for None, so callers test each pointer
    // before use.
    switch (h) {
    case EnvelopeHandle::AttackPeak:
        return {env.attack, nullptr};
    case EnvelopeHandle::DecaySustain:
        return {env.decay, env.sustain};
    case EnvelopeHandle::ReleaseEnd:
        return {env.release, nullptr};
    default:
        return {nullptr, nullptr};
    }
}

// The reset rule without its own Begin and End: a Set only where the default differs.
void set_to_default(const ParamEditShell& shell, FloatParameter& p) {
    set_float_param_from_normalized(shell, p, p.normalized_of(p.default_value()));
}

void fill_segment(gui::Renderer& r, gui::Point a, gui::Point b, float base, gui::Color c) {
    // Besides skipping slivers, this keeps the division by b.x - a.x below away from zero.
    if (b.x - a.x < 0.5f)
        return;
    for (float x = a.x; x < b.x; x += 1) {
        const float right = std::fmin(x + 1, b.x);
        const float mid = (x + right) / 2;
        const float y = a.y + (b.y - a.y) * (mid - a.x) / (b.x - a.x);
        if (y < base)
            fill_area_column(r, c, x, right - x, y, base);
    }
}

// The handle drawn large: the dragged one, else the one under the pointer.
EnvelopeHandle emphasised_handle(const EnvelopeEditor& e, const EnvelopeEditorState& st,
                                 const gui::Rect& b, gui::Cursor c) {
    const gui::Point p = pointer_or_origin(c);
    // During a drag the hit test is skipped, so the handle stays large when the pointer runs ahead
    // of it, as it does once a value has reached 0 or 1.
    return st.dragged != EnvelopeHandle::None ? st.dragged : envelope_handle_at(e, st, b, p.x, p.y);
}

} // namespace

EnvelopeEditor::EnvelopeEditor(FloatParameter& a, FloatParameter& d, FloatParameter& s,
                               FloatParameter& r, gui::Color colour_)
    : attack(&a), decay(&d), sustain(&s), release(&r), colour(colour_) {}

gui::Axes<gui::Length> EnvelopeEditor::size() const {
    // A fixed height counts for the graph alone: 100 with labels on is reported as 136.
    if (labels && height.fixed_px())
        return {width, gui::Length::fixed(*height.fixed_px() + label_row)};
    return {width, height};
}

gui::Node EnvelopeEditor::layout(gui::Tree&, const gui::TextEngine&, const gui::Limits& l) {
    gui::Size s = l.resolve(width, height, {});
    // As in size(), the resolved height is the graph's, and geometry() and draw() take the same
    // amount off again.
    if (labels)
        s.height += label_row;
    return gui::Node::leaf(s);
}

// Each point is placed from the one before it, so a longer attack pushes everything after it to
// the right. Bounds of 224 by 100 at zero without labels give a graph from (12, 12) of 200 by 76.
// Attack 0.5, decay 0.5, sustain 0.75 and release 1 then put the peak at (38, 12), the corner at
// (64, 31), the sustain end at (108, 31) and the release end at (160, 88).
EnvelopeGeometry EnvelopeEditor::geometry(const gui::Rect& b) const {
    // Bounds smaller than the padding collapse the graph to zero size instead of a negative one.
    const float h = std::fmax(labels ? b.height - label_row : b.height, 0.0f);
    const gui::Rect g{b.x + 12, b.y + 12, std::fmax(b.width - 24, 0.0f), std::fmax(h - 24, 0.0f)};
    const float base = g.y + g.height;
    const float A = clamp_unit(attack->normalized_value()),
                D = clamp_unit(decay->normalized_value());
    const float S = clamp_unit(sustain->normalized_value()),
                R = clamp_unit(release->normalized_value());
    EnvelopeGeometry geo{g, {g.x, base}, {}, {}, {}, {}};
    geo.attack_peak = {g.x + time_share * A * g.width, g.y};
    geo.corner = {geo.attack_peak.x + time_share * D * g.width, g.y + (1 - S) * g.height};
    geo.sustain_end = {geo.corner.x + hold_share * g.width, geo.corner.y};
    geo.release_end = {geo.sustain_end.x + time_share * R * g.width, base};
    return geo;
}

EnvelopeHandle envelope_handle_at(const EnvelopeEditor& env, const EnvelopeEditorState& st,
                                  const gui::Rect& bounds, float x, float y) {
    const EnvelopeGeometry geo = env.geometry(bounds);
    // The order must match the values of EnvelopeHandle, because the index is cast to it below.
    const gui::Point points[] = {geo.attack_peak, geo.corner, geo.release_end};
    struct Candidate {
        EnvelopeHandle handle;
        float d2;
    };
    // The two closest handles within reach, by squared distance. With 9 and 12 the gap is under 4,
    // so the second is returned if the nearest was dragged last; with 9 and 25 the nearest always
    // wins.
    std::optional<Candidate> nearest, second;
    for (uint8_t i = 0; i < 3; ++i) {
        const float dx = x - points[i].x, dy = y - points[i].y;
        const Candidate c{static_cast<EnvelopeHandle>(i), dx * dx + dy * dy};
        // The reach is 11 px, compared squared. Written as a negation, the test also turns away a
        // NaN distance.
        if (!(c.d2 <= 121))
            continue;
        if (!nearest || c.d2 < nearest->d2) {
            // The former nearest moves down to second place, otherwise a handle met earlier in the
            // loop would be lost as the alternative.
            second = nearest;
            nearest = c;
        } else if (!second || c.d2 < second->d2) {
            second = c;
        }
    }
    if (!nearest)
        return EnvelopeHandle::None;
    // Handles on top of each other are picked in turn: the one dragged last steps aside.
    if (second && second->d2 - nearest->d2 < 4 && nearest->handle == st.last_dragged)
        return second->handle;
    return nearest->handle;
}

// Publishes one end for each parameter that the press began. None has no parameters, so calling
// this without an open drag publishes nothing.
void end_envelope_handle_edit(const EnvelopeEditor& env, const ParamEditShell& shell,
                              EnvelopeHandle h) {
    for (FloatParameter* p : handle_params(env, h))
        if (p)
            shell.publish(end_edit(*p));
}

void EnvelopeEditor::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&,
                               gui::Layout layout, gui::Cursor c, const gui::Rect&) const {
    const auto& st = tree.get<EnvelopeEditorState>();
    // The pointer matters only through the handle it lifts.
    h.word(static_cast<uint64_t>(emphasised_handle(*this, st, layout.bounds(), c)));
    h.color(colour).flag(labels);
    // The address goes in beside the value, so switching to another parameter changes the hash
    // even if both hold the same value.
    for (FloatParameter* p : {attack, decay, sustain, release})
        h.word(reinterpret_cast<uintptr_t>(p)).word(ParamRef(*p).value_key());
}

void EnvelopeEditor::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&,
                          gui::Layout layout, gui::Cursor c, const gui::Rect&) const {
    const auto& st = tree.get<EnvelopeEditorState>();
    const gui::Rect b = layout.bounds();
    const float h = std::fmax(labels ? b.height - label_row : b.height, 0.0f);
    const EnvelopeGeometry geo = geometry(b);
    const gui::Rect& g = geo.graph;
    const float base = g.y + g.height;
    fill_panel_rect(r, {b.x, b.y, b.width, h});
    fill_hline(r, palette::panel, g.x, g.y, g.width);
    fill_hline(r, palette::track, g.x, base, g.width);

    const gui::Color area = colour.with_alpha(0.12f);
    // The area goes down first, so that the curve and then the handles are painted over it.
    fill_segment(r, geo.start, geo.attack_peak, base, area);
    fill_segment(r, geo.attack_peak, geo.corner, base, area);
    fill_segment(r, geo.corner, geo.sustain_end, base, area);
    fill_segment(r, geo.sustain_end, geo.release_end, base, area);
    const gui::Point curve[] = {geo.start, geo.attack_peak, geo.corner, geo.sustain_end,
                                geo.release_end};
    stroke_points(r, curve, colour, 2);

    const EnvelopeHandle emphasised = emphasised_handle(*this, st, b, c);
    const gui::Point handles[] = {geo.attack_peak, geo.corner, geo.release_end};
    for (uint8_t i = 0; i < 3; ++i) {
        // None is 255 and equals no index, so all three handles stay small when nothing is
        // emphasised.
        const float radius = static_cast<uint8_t>(emphasised) == i ? 6.0f : 4.5f;
        r.fill_quad({{handles[i].x - radius, handles[i].y - radius, 2 * radius, 2 * radius},
                     {palette::background, 2, gui::Radius(radius)}},
                    colour);
    }

    if (!labels)
        return;
    // Four boxes and three gaps of 4 fill the width: at 212 each box is 50 wide, they start at 0,
    // 54, 108 and 162, and the last ends at 212.
    const float cw = (b.width - 12) / 4, ty = b.y + h + 10;
    const char* names[] = {"Attack", "Decay", "Sustain", "Release"};
    const FloatParameter* params[] = {attack, decay, sustain, release};
    for (int i = 0; i < 4; ++i) {
        const float bx = b.x + static_cast<float>(i) * (cw + 4);
        fill_rounded_rect(r, {bx, ty, cw, 26}, palette::panel, 6);
        const gui::Size box{cw - 16, 26};
        draw_text_line(r, {names[i], box, 11, {}, gui::Align::Start}, {bx + 8, ty + 13},
                       palette::subtle, b);
        const std::string value = params[i]->host_text(params[i]->value());
        draw_text_line(r, {value, box, 11, mono_font, gui::Align::End}, {bx + cw - 8, ty + 13},
                       palette::text, b);
    }
}

void EnvelopeEditor::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                            gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<EnvelopeEditorState>();
    const gui::Rect b = layout.bounds();
    const gui::Point p = pointer_or_origin(c);
    // Recording the handle in last_dragged is what makes it step aside at the next pick when
    // another lies on top of it.
    auto finish_drag = [&] {
        const EnvelopeHandle h = std::exchange(st.dragged, EnvelopeHandle::None);
        end_envelope_handle_edit(*this, shell, h);
        st.last_dragged = h;
    };
    switch (read_control_event(e, st.modifiers).input) {
    case ControlInput::Press: {
        // A press away from the handles leaves before anything is captured, and press_resets never
        // sees that click.
        const EnvelopeHandle h = envelope_handle_at(*this, st, b, p.x, p.y);
        if (h == EnvelopeHandle::None)
            return;
        // One gesture at a time: an open one ends before the next begins.
        if (st.dragged != EnvelopeHandle::None)
            finish_drag();
        const bool resets = press_resets(st.last_click, p, shell.now(), st.modifiers.control);
        const auto params = handle_params(*this, h);
        for (FloatParameter* param : params)
            if (param)
                shell.publish(begin_edit(*param));
        // A reset is a whole gesture within one event: begin, set, end. The dragged handle stays
        // None, so later moves only hover and the release is ignored.
        if (resets) {
            for (FloatParameter* param : params)
                if (param)
                    set_to_default(shell, *param);
            end_envelope_handle_edit(*this, shell, h);
        } else {
            st.dragged = h;
            st.anchor_x = p.x;
            st.anchor_y = p.y;
            // Drags start from the unmodulated values; starting from the value shown would write
            // any current modulation into the parameter.
            st.start_attack = attack->unmodulated_normalized_value();
            st.start_decay = decay->unmodulated_normalized_value();
            st.start_sustain = sustain->unmodulated_normalized_value();
            st.start_release = release->unmodulated_normalized_value();
        }
        shell.capture_event();
        break;
    }
    case ControlInput::Move: {
        if (st.dragged == EnvelopeHandle::None) {
            const EnvelopeHandle h = envelope_handle_at(*this, st, b, p.x, p.y);
            // The stored hover only serves to notice a change and ask for a redraw; draw() works
            // out the large handle from the cursor itself.
            if (h != st.hovered) {
                st.hovered = h;
                shell.request_redraw();
            }
            return;
        }
        const gui::Rect g = geometry(b).graph;
        const float span = time_share * g.width;
        // A graph collapsed to nothing would divide by zero below. The move is still captured.
        if (span > 0 && g.height > 0) {
            // Distances count from the press, not from the last move, so overshoot is not lost. On
            // a graph 200 px wide the span is 52: from 0.7, moving 26 px right gives 1.2, clamped
            // to 1, and coming back to 13 px gives 0.95.
            const float dx = (p.x - st.anchor_x) / span, dy = (p.y - st.anchor_y) / g.height;
            switch (st.dragged) {
            case EnvelopeHandle::AttackPeak:
                set_float_param_from_normalized(shell, *attack, clamp_unit(st.start_attack + dx));
                break;
            case EnvelopeHandle::DecaySustain:
                set_float_param_from_normalized(shell, *decay, clamp_unit(st.start_decay + dx));
                // Subtracted because y grows downwards: moving up a quarter of the height makes dy
                // -0.25 and raises sustain by 0.25.
                set_float_param_from_normalized(shell, *sustain, clamp_unit(st.start_sustain - dy));
                break;
            // Only ReleaseEnd arrives here, as None has returned above.
            default:
                set_float_param_from_normalized(shell, *release, clamp_unit(st.start_release + dx));
                break;
            }
        }
        shell.capture_event();
        break;
    }
    case ControlInput::Release:
        if (st.dragged == EnvelopeHandle::None)
            return;
        finish_drag();
        shell.capture_event();
        break;
    // Ends the drag as a release does, but leaves the event uncaptured.
    case ControlInput::Leave:
        if (st.dragged != EnvelopeHandle::None)
            finish_drag();
        break;
    default:
        break;
    }
}

gui::Interaction EnvelopeEditor::mouse_interaction(const gui::Tree& tree, gui::Layout layout,
                                                   gui::Cursor c, const gui::Rect&) const {
    const auto& st = tree.get<EnvelopeEditorState>();
    if (st.dragged != EnvelopeHandle::None)
        return gui::Interaction::Grabbing;
    const gui::Point p = pointer_or_origin(c);
    // The cursor shows what a handle can do: attack and release only move sideways, while the
    // corner moves both ways.
    switch (envelope_handle_at(*this, st, layout.bounds(), p.x, p.y)) {
    case EnvelopeHandle::AttackPeak:
    case EnvelopeHandle::ReleaseEnd:
        return gui::Interaction::ResizeHorizontal;
    case EnvelopeHandle::DecaySustain:
        return gui::Interaction::Crosshair;
    default:
        return gui::Interaction::None;
    }
}

void EnvelopeEditor::dropped(gui::Tree& tree, gui::Shell<ParamEdit>& shell) {
    auto& st = tree.get<EnvelopeEditorState>();
    // Closes an edit still open when the widget goes away. The exchange clears the drag, so a
    // second call would publish nothing.
    end_envelope_handle_edit(*this, shell, std::exchange(st.dragged, EnvelopeHandle::None));
}

} // namespace velmik
