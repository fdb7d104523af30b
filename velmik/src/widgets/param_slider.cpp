/*
 * Lays out, draws and operates a horizontal slider for one float parameter. slider_track()
 * supplies the geometry for both drawing and input, so the thumb and the pointer position agree.
 * Drag progress lives in ParamSliderState: begin_slider_drag() publishes Begin,
 * slider_drag_to_position() publishes changed values, and end_slider_drag() publishes End and
 * returns the state to idle. During a drag the value either follows the pointer or, with shift,
 * moves slowly from an anchor; an offset joins the two modes without a jump.
 */
#include "velmik/src/widgets/param_slider.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

namespace velmik {

ParamSlider::ParamSlider(FloatParameter& param_, gui::Color colour_)
    : param(&param_), colour(colour_) {}

float SliderTrack::position_of(float px) const {
    return clamp_unit((px - x) / width);
}

SliderTrack slider_track(const gui::Rect& b) {
    // The 6 px inset on each side equals the thumb's radius, so the thumb stays inside the bounds
    // at both ends. Bounds 200 wide give a 188 px track, and a pointer 100 px in is at 94 / 188 =
    // 0.5. The minimum width of 1 keeps position_of() from dividing by zero.
    return {b.x + 6, std::fmax(b.width - 12, 1.0f), b.y + b.height - 6};
}

gui::Node ParamSlider::layout(gui::Tree&, const gui::TextEngine&, const gui::Limits& l) {
    const float w = l.resolve(width, gui::Length::shrink(), {}).width;
    const float h = std::fmin(height.fixed_px().value_or(default_height()), l.max().height);
    return gui::Node::leaf({w, h});
}

void ParamSlider::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&,
                            gui::Layout layout, gui::Cursor c, const gui::Rect&) const {
    const auto& st = tree.get<ParamSliderState>();
    // Covers the inputs that draw() reads from the widget, its state and the parameter; anything
    // new that draw() depends on belongs here too.
    h.word(reinterpret_cast<uintptr_t>(param)).word(ParamRef(*param).value_key());
    h.flag(c.is_over(layout.bounds())).flag(st.dragging).color(colour).number(text_size);
    // Whether a label exists is hashed apart from its text, because draw() leaves out both the
    // label and the value text when there is none.
    h.flag(bipolar).flag(disabled).flag(label.has_value()).text(label.value_or(""));
    h.text(label_font.family).word(static_cast<uint64_t>(label_font.weight));
}

void ParamSlider::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&,
                       gui::Layout layout, gui::Cursor c, const gui::Rect& viewport) const {
    const auto& st = tree.get<ParamSliderState>();
    const gui::Rect b = layout.bounds();
    const SliderTrack track = slider_track(b);
    // Dragging keeps the thumb lit after the pointer has left the bounds.
    const bool lit = c.is_over(b) || st.dragging;
    const gui::Color fill = disabled ? palette::hover : colour;
    const gui::Color thumb = disabled ? palette::disabled : lit ? palette::white : palette::text;
    if (label) {
        const gui::Color value_colour = disabled      ? palette::disabled
                                        : st.dragging ? colour
                                                      : palette::text;
        draw_text_line(r, {*label, {b.width, 15}, text_size, label_font, gui::Align::Start},
                       {b.x, b.y + 7.5f}, disabled ? palette::disabled : palette::muted, viewport);
        const std::string value = param->host_text(param->value());
        draw_text_line(r, {value, {b.width, 15}, text_size, mono_font, gui::Align::End},
                       {b.x + b.width, b.y + 7.5f}, value_colour, viewport);
    }
    fill_rounded_rect(r, {track.x - 2, track.y - 2, track.width + 4, 4}, palette::track, 2);
    // Shows the parameter's current value, whereas fine drags start from the unmodulated one, so
    // under modulation the two can differ.
    const float end = track.x + track.width * clamp_unit(param->normalized_value());
    // A bipolar bar grows from the middle. On a 188 px track a value of 0.25 ends at 47 and starts
    // at 94, which is why the ends are ordered below.
    const float start = bipolar ? track.x + track.width / 2 : track.x;
    const float lo = std::fmin(start, end), hi = std::fmax(start, end);
    fill_rounded_rect(r, {lo - 2, track.y - 2, hi - lo + 4, 4}, fill, 2);
    fill_circle(r, thumb, end, track.y, 6);
}

void begin_slider_drag(ParamSliderState& st, const ParamEditShell& shell, FloatParameter& p,
                       bool shift, float px, float py, float t) {
    shell.publish(begin_edit(p));
    st.dragging = true;
    st.offset = 0;
    st.fine_anchor.reset();
    // With shift the press only records an anchor and the value stays put until the pointer moves;
    // without it the value jumps to the pointer at once.
    if (shift)
        st.fine_anchor = ParamSliderState::FineAnchor{{px, py}, p.unmodulated_normalized_value()};
    else
        set_float_param_from_normalized(shell, p, t);
}

void slider_drag_to_position(ParamSliderState& st, const ParamEditShell& shell, FloatParameter& p,
                             bool shift, float px, float py, float t, float track_width) {
    if (!st.dragging)
        return;
    float value;
    if (shift) {
        // Shift went down during a drag: the anchor takes the present pointer and value, so fine
        // movement continues from where the slider stands.
        if (!st.fine_anchor)
            st.fine_anchor =
                ParamSliderState::FineAnchor{{px, py}, p.unmodulated_normalized_value()};
        const float dx = track_pointer_delta(st.fine_anchor->drag, px, py).x;
        // One tenth of normal speed: 94 px on a 188 px track adds 94 * 0.1 / 188 = 0.05. Only
        // horizontal movement counts.
        st.fine_anchor->value = clamp_unit(st.fine_anchor->value + dx * 0.1f / track_width);
        value = st.fine_anchor->value;
    } else {
        drop_fine_anchor(st, t);
        // The offset stays for the rest of the drag, so the sum can leave the range and needs
        // clamping.
        value = clamp_unit(t + st.offset);
    }
    set_float_param_from_normalized(shell, p, value);
}

void drop_fine_anchor(ParamSliderState& st, float t) {
    if (!st.fine_anchor)
        return;
    // Keeps the value where fine dragging left it. An anchor at 0.45 with the pointer at 0.6
    // stores -0.15, and moving on to 0.7 then gives 0.55.
    st.offset = st.fine_anchor->value - t;
    st.fine_anchor.reset();
}

void drop_fine_anchor_if_coarse(ParamSliderState& st, bool shift, float t) {
    if (!shift)
        drop_fine_anchor(st, t);
}

// Can be called with no drag open: End is published only for an open one, so press, leave, drop
// and the disabled path call it without checking.
void end_slider_drag(ParamSliderState& st, const ParamEditShell& shell, FloatParameter& p) {
    if (st.dragging)
        shell.publish(end_edit(p));
    st.fine_anchor.reset();
    st.offset = 0;
    st.dragging = false;
}

void ParamSlider::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                         gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<ParamSliderState>();
    const gui::Rect b = layout.bounds();
    const SliderTrack track = slider_track(b);
    const gui::Point p = pointer_or_origin(c);
    const float t = track.position_of(p.x);
    const bool over = c.is_over(b);
    if (disabled) {
        end_slider_drag(st, shell, *param);
        set_look_flag(st.hovered, false, shell);
        return;
    }
    switch (read_control_event(e, st.modifiers).input) {
    case ControlInput::Modifiers:
        // Takes the offset where shift is let go. Left to the next move, the offset would be taken
        // at the new position and absorb that movement.
        drop_fine_anchor_if_coarse(st, st.modifiers.shift, t);
        break;
    case ControlInput::Move:
        set_look_flag(st.hovered, over, shell);
        // Hover is updated above, but without a drag the move is left uncaptured.
        if (!st.dragging)
            return;
        slider_drag_to_position(st, shell, *param, st.modifiers.shift, p.x, p.y, t, track.width);
        shell.request_redraw();
        shell.capture_event();
        break;
    case ControlInput::Press:
        if (!over)
            return;
        // One gesture at a time: an open one ends before the next begins.
        end_slider_drag(st, shell, *param);
        // Ending the old drag comes first because both branches publish a new Begin. A reset also
        // publishes its End, so no drag follows it.
        if (press_resets(st.last_click, p, shell.now(), st.modifiers.control))
            reset_float_param(shell, *param);
        else
            begin_slider_drag(st, shell, *param, st.modifiers.shift, p.x, p.y, t);
        shell.request_redraw();
        shell.capture_event();
        break;
    case ControlInput::Release:
        // A release that ends no drag of this slider is left for other widgets.
        if (!st.dragging)
            return;
        end_slider_drag(st, shell, *param);
        st.hovered = over;
        shell.request_redraw();
        shell.capture_event();
        break;
    case ControlInput::Leave:
        end_slider_drag(st, shell, *param);
        break;
    default:
        break;
    }
}

gui::Interaction ParamSlider::mouse_interaction(const gui::Tree& tree, gui::Layout layout,
                                                gui::Cursor c, const gui::Rect&) const {
    if (disabled)
        return gui::Interaction::None;
    return tree.get<ParamSliderState>().dragging || c.is_over(layout.bounds())
               ? gui::Interaction::Pointer
               : gui::Interaction::None;
}

// Closes a drag still open when the widget goes away, so the parameter isn't left with an
// unmatched Begin.
void ParamSlider::dropped(gui::Tree& tree, gui::Shell<ParamEdit>& shell) {
    end_slider_drag(tree.get<ParamSliderState>(), shell, *param);
}

} // namespace velmik
