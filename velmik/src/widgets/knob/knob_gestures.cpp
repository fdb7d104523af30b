/*
 * Turns mouse, touch and wheel input on a knob into published parameter edits. Knob::update()
 * classifies an event and passes it to a helper that works on the KnobState held in the widget
 * tree. A press opens at most one gesture: a value drag, a ring drag or, on an armed knob, a
 * pending press that becomes a click or a ring drag depending on how far the pointer travels. The
 * Begin of a drag is matched by an End from release() or close_gestures(), so drag state must not
 * be cleared by another route.
 */
#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <cmath>

namespace velmik {

namespace {

// Pixels of vertical drag that cover the whole range. It is negative because y grows downwards: 30
// px up gives -30 / -300 = +0.1.
constexpr float drag_scale = -300;
constexpr float armed_drag_threshold = 3;

using Shell = gui::Shell<ParamEdit>;

// Scales increments, not the value itself, so pressing or letting go of shift during a drag
// changes the speed without a jump.
float fine_factor(const KnobState& st) {
    return st.modifiers.shift ? 0.2f : 1.0f;
}

float unmodulated_normalized(ParamRef p) {
    if (const auto* f = p.as_float())
        return f->unmodulated_normalized_value();
    // Choices take this path too, so as_int() has to yield a pointer for a choice as well as for
    // an integer.
    return p.as_int()->unmodulated_normalized_value();
}

// Publishes at most a lone Set, and none when the value would not change; the caller supplies
// Begin and End.
void set_from_normalized(const Shell& shell, ParamRef p, float v) {
    switch (p.kind()) {
    case ParamKind::Float:
        set_float_param_from_normalized(shell, *p.as_float(), v);
        break;
    case ParamKind::Int:
        set_int_param_from_normalized(shell, *p.as_int(), v);
        break;
    default:
        set_enum_param_from_normalized(shell, *p.as_choice(), v);
        break;
    }
}

// Unlike set_from_normalized(), this publishes its own Begin and End, so it must not run inside an
// open gesture.
void reset(const Shell& shell, ParamRef p) {
    switch (p.kind()) {
    case ParamKind::Float:
        reset_float_param(shell, *p.as_float());
        break;
    case ParamKind::Int:
        reset_int_param(shell, *p.as_int());
        break;
    default:
        reset_enum_param(shell, *p.as_choice());
        break;
    }
}

// Whether a wheel target lands on another value than the unmodulated one, by the kind's rule.
bool reaches_other_value(ParamRef p, float target) {
    // These comparisons mirror the ones in the set_*_param_from_normalized functions. Keep them in
    // step, or wheel() would publish a Begin and End with no Set between them.
    if (const auto* f = p.as_float())
        return normalized_to_snapped_plain(*f, target) != f->unmodulated_value();
    const IntParameter& i = *p.as_int();
    // Both sides go through choice_option(): with 4 options, a stored 7 reads as option 0, so a
    // target of option 0 counts as no change.
    if (const auto* c = p.as_choice())
        return choice_option(c->plain_of(target), c->option_count()) !=
               choice_option(c->unmodulated_value(), c->option_count());
    return i.plain_of(target) != i.unmodulated_value();
}

// Normalized movement of one wheel event.
float wheel_delta(const Knob& k, const KnobState& st, const gui::mouse::WheelScrolled& w) {
    if (const auto* px = std::get_if<gui::mouse::Pixels>(&w.delta)) {
        // 300 px of scrolling spans the range, as in a drag. Shift slows floats only.
        const float d = px->y / 300;
        return k.param.kind() == ParamKind::Float ? d * fine_factor(st) : d;
    }
    const float lines = std::get<gui::mouse::Lines>(w.delta).y;
    if (k.param.kind() == ParamKind::Float)
        return lines * 0.02f * fine_factor(st);
    const int steps = k.param.kind() == ParamKind::Choice ? k.param.as_choice()->option_count() - 1
                                                          : k.param.as_int()->step_count();
    // One line is one step: 5 options make 4 steps, so a line moves 1 / 4 = 0.25. A parameter
    // without steps would divide by zero and gets the float rate instead.
    return steps > 0 ? lines / static_cast<float>(steps) : lines * 0.02f;
}

void publish_set_once(const Shell& shell, const std::optional<std::vector<KnobEdit>>& edits) {
    if (edits)
        for (const KnobEdit& e : *edits)
            shell.publish(set_once_edit(e.param, e.value));
}

// Ends every open gesture: a press that arrives while one is open, a disabled knob, a leave or a
// drop. A pending armed press ends without edits.
bool close_gestures(const Knob& k, KnobState& st, const Shell& shell) {
    const bool open = st.value_drag || st.ring_drag || st.pending_press;
    if (st.value_drag)
        shell.publish(end_edit(k.param));
    // The End goes to the parameter stored at the start of the drag, which may have been
    // ring_amount or armed_amount.
    if (st.ring_drag)
        shell.publish(end_edit(st.ring_drag->param));
    st.value_drag.reset();
    st.ring_drag.reset();
    st.pending_press.reset();
    return open;
}

void press_value(const Knob& k, KnobState& st, gui::Point p, const Shell& shell) {
    // A reset is a complete gesture by itself, so no value drag is opened and the moves that
    // follow change nothing.
    if (press_resets(st.last_click, p, shell.now(), st.modifiers.control)) {
        reset(shell, k.param);
        return;
    }
    shell.publish(begin_edit(k.param));
    // The drag keeps its own unsnapped value. Re-reading a stepped parameter at each move would
    // lose movements smaller than a step.
    st.value_drag = KnobState::ValueDrag{{p.x, p.y}, unmodulated_normalized(k.param)};
}

void press(const Knob& k, KnobState& st, const gui::Rect& b, gui::Cursor c, Shell& shell,
           bool touch) {
    const gui::Point p = pointer_or_origin(c);
    const bool over = c.is_over(b);
    const bool on_ring = !touch && knob_ring_hit(k, b, c);
    // An armed knob takes the press before ring and value do. Touch skips both the armed and the
    // ring branch and can only drag or reset the value.
    if (!touch && k.armed() && (over || on_ring)) {
        st.pending_press = KnobState::PendingPress{{p.x, p.y}, 0};
        shell.request_redraw();
    } else if (on_ring) {
        shell.publish(begin_edit(*k.ring_amount));
        st.ring_drag = KnobState::RingDrag{
            {p.x, p.y}, k.ring_amount->unmodulated_normalized_value(), *k.ring_amount};
        shell.request_redraw();
    } else if (over) {
        press_value(k, st, p, shell);
    } else {
        // A press that misses the knob is left uncaptured for other widgets.
        return;
    }
    shell.capture_event();
}

void move(const Knob& k, KnobState& st, const gui::Rect& b, gui::Cursor c, Shell& shell) {
    const gui::Point p = pointer_or_origin(c);
    const bool over = c.is_over(b);
    const bool on_ring = knob_ring_hit(k, b, c);
    set_look_flag(st.hovered, over, shell);
    set_look_flag(st.ring_hovered, on_ring, shell);

    if (st.pending_press) {
        const gui::Vector d = track_pointer_delta(st.pending_press->last, p.x, p.y);
        // Adds up the path travelled, not the distance from the press: 2 px right and 2 px back
        // make 4, which is past the threshold of 3 and no longer a click.
        st.pending_press->moved += std::fabs(d.x) + std::fabs(d.y);
        shell.capture_event();
        if (st.pending_press->moved <= armed_drag_threshold)
            return;
        st.pending_press.reset();
        publish_set_once(shell, k.armed_drag_edits);
        if (!k.armed_amount)
            return;
        FloatParameter& amount = *k.armed_amount;
        shell.publish(begin_edit(amount));
        const bool creates = k.armed_drag_edits && !k.armed_drag_edits->empty();
        // The edits just published are carried out by the editor, not here, so the amount may
        // still hold its old value. The drag therefore starts from plain 0, which is 0.5 in a
        // linear -1 to 1 range.
        const float start =
            creates ? amount.normalized_of(0.0f) : amount.unmodulated_normalized_value();
        st.ring_drag = KnobState::RingDrag{{p.x, p.y}, start, amount};
    }
    // A ring drag opened just above also runs through here in the same event. Its last point is
    // the current pointer, so the delta is zero and the first Set carries the start value.
    if (st.ring_drag) {
        const gui::Vector d = track_pointer_delta(st.ring_drag->last, p.x, p.y);
        st.ring_drag->value = clamp_unit(st.ring_drag->value + d.y / drag_scale * fine_factor(st));
        shell.publish(set_edit(st.ring_drag->param, st.ring_drag->value));
        shell.capture_event();
    } else if (st.value_drag) {
        const gui::Vector d = track_pointer_delta(st.value_drag->last, p.x, p.y);
        st.value_drag->value =
            clamp_unit(st.value_drag->value + d.y / drag_scale * fine_factor(st));
        // Publishes only when the snapped value changes, whereas the ring branch publishes a Set
        // on each move.
        set_from_normalized(shell, k.param, st.value_drag->value);
        shell.capture_event();
    }
}

void wheel(const Knob& k, KnobState& st, const gui::mouse::WheelScrolled& w, const gui::Rect& b,
           gui::Cursor c, Shell& shell) {
    // A wheel gesture on the same parameter would put a second Begin and End inside the open value
    // drag.
    if (st.value_drag || !c.is_over(b))
        return;
    const float delta = wheel_delta(k, st, w);
    // A NaN or infinity added to the sum would stay in it and spoil later events.
    if (std::isfinite(delta))
        st.wheel_accumulator += delta;
    // Small movements collect until they reach another value. With steps of 0.25, a 3 px event
    // adds only 0.01 and publishes nothing yet. The sum restarts at 0 after an edit.
    const float target = clamp_unit(unmodulated_normalized(k.param) + st.wheel_accumulator);
    if (reaches_other_value(k.param, target)) {
        shell.publish(begin_edit(k.param));
        set_from_normalized(shell, k.param, target);
        shell.publish(end_edit(k.param));
        st.wheel_accumulator = 0;
    }
    shell.capture_event();
}

void release(const Knob& k, KnobState& st, const gui::Rect& b, gui::Cursor c, Shell& shell,
             bool touch) {
    // Ring drags and pending presses come from the mouse, so a touch release leaves them open and
    // can end only a value drag.
    if (!touch && st.ring_drag) {
        shell.publish(end_edit(st.ring_drag->param));
        st.ring_drag.reset();
        st.ring_hovered = knob_ring_hit(k, b, c);
    } else if (!touch && st.pending_press) {
        st.pending_press.reset();
        // The pointer never passed the threshold, so this was a click and not a drag.
        publish_set_once(shell, k.armed_click_edits);
        st.ring_hovered = knob_ring_hit(k, b, c);
    } else if (st.value_drag) {
        shell.publish(end_edit(k.param));
        st.value_drag.reset();
        st.hovered = c.is_over(b);
    } else {
        return;
    }
    shell.request_redraw();
    shell.capture_event();
}

} // namespace

bool knob_ring_hit(const Knob& k, const gui::Rect& b, gui::Cursor c) {
    if (k.disabled || !k.ring_amount || !k.ring_colours || !c.position())
        return false;
    const gui::Point p = *c.position();
    const float dist = std::hypot(p.x - (b.x + b.width / 2), p.y - (b.y + k.diameter / 2));
    // The ring's centre lies half a diameter below the top of the bounds. For a diameter of 48 its
    // radius is 24 - 6 = 18, and distances from 16.5 to 19.5 hit.
    return std::fabs(dist - (k.diameter / 2 - 6)) <= 1.5f;
}

void Knob::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                  gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<KnobState>();
    const gui::Rect b = layout.bounds();
    if (disabled) {
        close_gestures(*this, st, shell);
        set_look_flag(st.hovered, false, shell);
        return;
    }
    const ControlEvent input = read_control_event(e, st.modifiers);
    switch (input.input) {
    case ControlInput::Press:
        // One gesture at a time: whatever is still open ends before the next begins.
        close_gestures(*this, st, shell);
        press(*this, st, b, c, shell, input.touch);
        break;
    case ControlInput::Move:
        move(*this, st, b, c, shell);
        break;
    case ControlInput::Wheel:
        wheel(*this, st, *gui::event_as<gui::mouse::WheelScrolled>(e), b, c, shell);
        break;
    case ControlInput::Release:
        release(*this, st, b, c, shell, input.touch);
        break;
    case ControlInput::Leave:
        // close_gestures() stands first so that short-circuiting can't skip it when a hover flag
        // is set.
        if (close_gestures(*this, st, shell) || st.hovered || st.ring_hovered)
            shell.request_redraw();
        st.hovered = st.ring_hovered = false;
        break;
    default:
        break;
    }
}

gui::Interaction Knob::mouse_interaction(const gui::Tree& tree, gui::Layout layout, gui::Cursor c,
                                         const gui::Rect&) const {
    const auto& st = tree.get<KnobState>();
    const gui::Rect b = layout.bounds();
    if (disabled)
        return gui::Interaction::None;
    // An open ring drag keeps this cursor even after the pointer has left the knob.
    if (st.ring_drag || (armed() && c.is_over(b)) || knob_ring_hit(*this, b, c))
        return gui::Interaction::ResizeVertical;
    if (st.value_drag || c.is_over(b))
        return gui::Interaction::Pointer;
    return gui::Interaction::None;
}

// Publishes the End of a drag still open when the widget goes away, so its Begin doesn't stay
// unmatched.
void Knob::dropped(gui::Tree& tree, gui::Shell<ParamEdit>& shell) {
    close_gestures(*this, tree.get<KnobState>(), shell);
}

} // namespace velmik
