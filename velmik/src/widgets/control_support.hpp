#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/event/cursor.hpp"
#include "platform/gui/event/event.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/shell.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

// Small pieces every custom control shares.
namespace velmik {

namespace gui = platform::gui;

// NaN-ignoring clamp that never sees its bounds in the wrong order: a NaN value reads as lo, and a
// lower bound above the upper one collapses to the lower.
inline float clamp_between(float v, float lo, float hi) {
    return std::fmax(std::fmin(v, std::fmax(hi, lo)), lo);
}
inline float clamp_unit(float v) {
    return clamp_between(v, 0.0f, 1.0f);
}

// The pointer the gestures compute with: (0, 0) when the toolkit has none.
inline gui::Point pointer_or_origin(gui::Cursor c) {
    return c.position().value_or(gui::Point{});
}

inline bool is_left_press(const gui::Event& e) {
    const auto* p = gui::event_as<gui::mouse::ButtonPressed>(e);
    return p && p->button == gui::mouse::Button::Left;
}
inline bool is_left_release(const gui::Event& e) {
    const auto* r = gui::event_as<gui::mouse::ButtonReleased>(e);
    return r && r->button == gui::mouse::Button::Left;
}
inline bool is_finger_end(const gui::Event& e) {
    return gui::event_as<gui::touch::FingerLifted>(e) || gui::event_as<gui::touch::FingerLost>(e);
}
inline bool is_pointer_move(const gui::Event& e) {
    return gui::event_as<gui::mouse::CursorMoved>(e) || gui::event_as<gui::touch::FingerMoved>(e);
}

// What a dragging control makes of an event.
enum class ControlInput : std::uint8_t { Other, Modifiers, Press, Move, Release, Leave, Wheel };
struct ControlEvent {
    ControlInput input = ControlInput::Other;
    bool touch = false; // a finger's press, move or end rather than the left button's or mouse's
};

// The event read for a control's gestures; a modifier change is kept in `modifiers` first.
inline ControlEvent read_control_event(const gui::Event& e, gui::keyboard::Modifiers& modifiers) {
    if (const auto* m = gui::event_as<gui::keyboard::ModifiersChanged>(e)) {
        modifiers = m->modifiers;
        return {ControlInput::Modifiers};
    }
    if (is_left_press(e))
        return {ControlInput::Press};
    if (gui::event_as<gui::touch::FingerPressed>(e))
        return {ControlInput::Press, true};
    if (gui::event_as<gui::mouse::CursorMoved>(e))
        return {ControlInput::Move};
    if (gui::event_as<gui::touch::FingerMoved>(e))
        return {ControlInput::Move, true};
    if (is_left_release(e))
        return {ControlInput::Release};
    if (is_finger_end(e))
        return {ControlInput::Release, true};
    if (gui::event_as<gui::mouse::CursorLeft>(e))
        return {ControlInput::Leave};
    if (gui::event_as<gui::mouse::WheelScrolled>(e))
        return {ControlInput::Wheel};
    return {};
}

// A left press at `p`, classified against the last one (which it becomes): whether it resets the
// value. A double click does; so does any press while `control_held` (pass false for a control
// that a control-press does not reset).
inline bool press_resets(std::optional<gui::Click>& last_click, gui::Point p, gui::Instant now,
                         bool control_held) {
    last_click = gui::Click::classify(p, gui::mouse::Button::Left, now, last_click);
    return control_held || last_click->kind == gui::Click::Kind::Double;
}

// A look flag such as hover: a change asks for a redraw.
template <class Msg> void set_look_flag(bool& flag, bool value, gui::Shell<Msg>& shell) {
    if (flag != value)
        shell.request_redraw();
    flag = value;
}

// One line of text in a box of `bounds` aligned on `anchor` (the box's aligned corner or centre).
struct TextLine {
    std::string_view content;
    gui::Size bounds;
    float size = 11;
    gui::Font font{};
    gui::Align align_x = gui::Align::Center, align_y = gui::Align::Center;
};
inline void draw_text_line(gui::Renderer& r, const TextLine& line, gui::Point anchor,
                           gui::Color colour, const gui::Rect& clip) {
    r.fill_text({line.content, line.bounds, line.size, 1.3f, line.font, line.align_x, line.align_y},
                anchor, colour, clip);
}

inline constexpr gui::Font mono_font{"Geist Mono", gui::Weight::Normal};

} // namespace velmik
