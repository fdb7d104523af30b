/*
 * Lays out and paints a rotary knob: a dial with a value arc and pointer, an optional modulation
 * ring, and up to two lines of text. The parameter's normalized value becomes an angle through
 * knob_angle, which the arcs, pointer and dots share. The dial is cached in KnobState and rebuilt
 * when its key changes, while the ring and text are produced on each draw. hash_draw gathers the
 * inputs of the picture, so a new visual input to draw belongs there too.
 */
#include "velmik/src/widgets/knob/knob.hpp"

#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <numbers>

namespace velmik {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr gui::Color pointer_colour = palette::text;

gui::Stroke round_stroke(gui::Color c, float width) {
    return {c, width, gui::LineCap::Round, gui::LineJoin::Round, std::nullopt};
}

// Angles run clockwise from straight up and y grows downwards, hence sine for x and minus cosine
// for y: angle 0 is the top, pi / 2 the right.
gui::Point on_circle(gui::Point centre, float radius, float angle) {
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

gui::Path circle_path(gui::Point centre, float radius) {
    return std::move(gui::Path::Builder().circle(centre, radius)).build();
}

} // namespace

Knob::Knob(ParamRef param_, std::optional<std::string> label_, float diameter_)
    : param(param_), label(std::move(label_)), diameter(diameter_) {}

// The sweep is 270 degrees from 225: 0.5 gives 360, straight up, and 1 gives 495, the same as 135.
// Keeping the sum unwrapped makes angles rise with the value.
float knob_angle(float v) {
    return 5 * pi / 4 + clamp_unit(v) * 3 * pi / 2;
}

// A label takes precedence over show_value because a labelled knob draws its value text as well. A
// diameter of 40 gives 52 x 73 with a label, 52 x 58 with the value alone and 40 x 40 bare.
gui::Size Knob::fixed_size() const {
    if (label)
        return {diameter + 12, diameter + 33};
    if (show_value)
        return {diameter + 12, diameter + 18};
    return {diameter, diameter};
}

float Knob::shown_value() const {
    return clamp_unit(param.normalized_value());
}

std::optional<float> Knob::mod_dot_position() const {
    const FloatParameter* p = param.as_float();
    if (!mod_dot || !p)
        return std::nullopt;
    // The dot is handed to its own function so that it can read live and rule; a dot that is set
    // must therefore have position set.
    return mod_dot->position(*mod_dot, *p);
}

std::string Knob::value_text() const {
    if (const auto* choice = param.as_choice()) {
        const int option = choice->value();
        const auto& names = choice->display_names();
        // An option outside the list shows the first name, so the list must hold at least one.
        return option >= 0 && option < static_cast<int>(names.size()) ? names[option] : names[0];
    }
    return param.host_text_of_normalized(param.normalized_value());
}

gui::Axes<gui::Length> Knob::size() const {
    const gui::Size s = fixed_size();
    return {gui::Length::fixed(s.width), gui::Length::fixed(s.height)};
}

void draw_knob_body(gui::Frame& frame, float d, const KnobArc& arc) {
    const gui::Point c{d / 2, d / 2};
    // For a diameter of 40 the track lies at radius 17 and the disc ends at 11.5, leaving a band
    // between them for the modulation ring at 14.
    const float r_track = d / 2 - 3, r_body = d / 2 - 8.5f;
    frame.stroke(arc_path_from_top(c.x, c.y, r_track, knob_angle(0), knob_angle(1)),
                 round_stroke(palette::track, 3));
    // A bipolar arc grows from the middle to either side: 0.25 spans 292.5 to 360 degrees. Very
    // near the origin the arc is skipped, since its round caps would still leave a blob.
    const float origin = arc.bipolar ? 0.5f : 0.0f;
    if (std::fabs(arc.value - origin) > 0.001f)
        frame.stroke(
            arc_path_from_top(c.x, c.y, r_track, knob_angle(arc.value), knob_angle(origin)),
            round_stroke(arc.disabled ? palette::hover : arc.colour, 3));
    frame.fill(circle_path(c, r_body), arc.highlighted ? palette::track : palette::panel);
    gui::Path pointer = std::move(gui::Path::Builder().move_to(c).line_to(
                                      on_circle(c, 0.7f * r_body, knob_angle(arc.value))))
                            .build();
    frame.stroke(pointer, round_stroke(arc.disabled ? palette::disabled : pointer_colour, 2));
}

void Knob::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&, gui::Layout,
                     gui::Cursor, const gui::Rect&) const {
    const auto& st = tree.get<KnobState>();
    // The value text follows from the value.
    h.word(reinterpret_cast<uintptr_t>(&param.base())).word(param.value_key());
    h.flag(st.hovered).flag(st.value_drag.has_value()).flag(st.ring_drag.has_value());
    h.flag(st.ring_hovered).flag(armed()).flag(ring_amount != nullptr);
    h.color(colour).number(diameter).number(text_size).number(ring_low).number(ring_high);
    // The dot can move while the parameter stands still, so its computed position is hashed, not
    // just its presence.
    h.number(mod_dot_position())
        .color(outline_colour)
        .flag(bipolar)
        .flag(disabled)
        .flag(highlighted);
    h.flag(show_value).text(label_font.family).word(static_cast<uint64_t>(label_font.weight));
    h.flag(label.has_value()).text(label.value_or(""));
    // The count separates an absent ring from an empty one, which is still drawn, in the muted
    // colour.
    h.word(ring_colours ? ring_colours->size() : ~0ull);
    if (ring_colours)
        for (const gui::Color& c : *ring_colours)
            h.color(c);
}

void Knob::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&, gui::Layout layout,
                gui::Cursor, const gui::Rect& viewport) const {
    const auto& st = tree.get<KnobState>();
    const gui::Rect b = layout.bounds();
    const float d = diameter;
    const gui::Point centre{b.x + b.width / 2, b.y + d / 2};
    const float v = shown_value();
    // This is the pointer's highlight and brightens the disc; the knob's own highlighted field
    // draws the outer circle further down.
    const bool lit = (st.hovered || st.value_drag) && !disabled;

    // The default key has bipolar 2, which neither true nor false can equal, so the first draw
    // fills the cache. Position is not part of the key because the body is drawn at the origin and
    // moved into place.
    const KnobBodyKey key{colour, v, lit, disabled, static_cast<uint8_t>(bipolar)};
    if (!(st.body_key == key)) {
        st.body_cache.clear();
        st.body_key = key;
    }
    const KnobArc arc{colour, v, lit, disabled, bipolar};
    r.draw_geometry(st.body_cache.draw({d, d}, [&](gui::Frame& f) { draw_knob_body(f, d, arc); }),
                    {centre.x - d / 2, b.y});

    // Drawn after the body so that it lies on top, and left out altogether for a disabled knob.
    if (!disabled && (ring_colours || highlighted || outline_colour)) {
        gui::Frame frame({d, d});
        const gui::Point c{d / 2, d / 2};
        const float r_ring = d / 2 - 6;
        if (ring_colours) {
            // A single colour paints the ring; several, or none, fall back to muted.
            const gui::Color ring =
                ring_colours->size() == 1 ? ring_colours->front() : palette::muted;
            const bool emphasized = st.ring_drag || st.ring_hovered || (armed() && st.hovered);
            // The ring thickens under the pointer only if there is an amount to edit or the knob
            // is armed.
            const float width = emphasized && (ring_amount || armed()) ? 3.0f : 2.0f;
            // The ends may come in either order. A span of 0.001 or less becomes a small dot, so a
            // ring without depth stays visible.
            const float lo = std::fmin(ring_low, ring_high), hi = std::fmax(ring_low, ring_high);
            if (hi - lo > 0.001f)
                frame.stroke(arc_path_from_top(c.x, c.y, r_ring, knob_angle(lo), knob_angle(hi)),
                             round_stroke(ring, width));
            else
                frame.fill(circle_path(on_circle(c, r_ring, knob_angle(lo)), 2), ring);
            if (const std::optional<float> dot = mod_dot_position())
                frame.fill(circle_path(on_circle(c, r_ring, knob_angle(*dot)), 2.5f),
                           palette::text);
        }
        // The solid highlight wins when an outline colour is also set.
        if (highlighted) {
            frame.stroke(circle_path(c, d / 2 - 0.5f), {colour, 1});
        } else if (outline_colour) {
            gui::Stroke dashed{*outline_colour, 1};
            dashed.dash = gui::Dash{{3, 2.5f, 0, 0}, 2, 0};
            frame.stroke(circle_path(c, d / 2 - 0.5f), dashed);
        }
        r.draw_geometry(std::move(frame).into_geometry(), {centre.x - d / 2, b.y});
    }

    if (!label && !show_value)
        return;
    // Twice the knob's width gives long text room to run past both sides.
    const gui::Size box{2 * b.width, 15};
    const std::string text = value_text();
    // Disabled is tested first, so it overrides the drag colour.
    const gui::Color value_colour = disabled        ? palette::disabled
                                    : st.value_drag ? colour
                                                    : palette::text;
    draw_text_line(r, {text, box, text_size, mono_font}, {centre.x, b.y + d + 10.5f}, value_colour,
                   viewport);
    if (label)
        draw_text_line(r, {*label, box, text_size, label_font}, {centre.x, b.y + d + 25.5f},
                       disabled ? palette::disabled : palette::muted, viewport);
}

} // namespace velmik
