/*
 * Declares a slider widget for a float parameter together with the drag steps behind it. The
 * widget holds appearance and a pointer to its parameter, while progress that must last between
 * events sits in ParamSliderState in the widget tree. The free functions take that state
 * explicitly, so other rows can run the same gesture; they are called in the order begin, drag,
 * end.
 */
#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/text/font.hpp"
#include "platform/gui/widget/widget.hpp"
#include "velmik/src/widgets/drag_position.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <optional>
#include <string_view>

namespace velmik {

namespace gui = platform::gui;

// fine_anchor is set only while a drag moves finely, and offset matters only in the normal mode;
// ending a drag clears both.
struct ParamSliderState {
    struct FineAnchor {
        DragPosition drag;
        // Normalized value gathered during fine movement, kept unsnapped so that movements smaller
        // than a step add up.
        float value = 0;
    };
    std::optional<FineAnchor> fine_anchor;
    // Distance from the pointer's track position to the value, left over from fine movement; 0
    // means the value sits under the pointer.
    float offset = 0;
    bool dragging = false;
    std::optional<gui::Click> last_click;
    gui::keyboard::Modifiers modifiers;
    bool hovered = false;
};

// A horizontal slider of one float parameter: a press jumps to the pointer and drags, shift
// drags finely from the current value, a double click or control-press resets.
class ParamSlider final : public gui::Widget<ParamEdit> {
public:
    ParamSlider(FloatParameter& param, gui::Color colour);

    gui::Font label_font{};
    gui::Length height = gui::Length::shrink(); // any non-fixed length keeps the default height
    gui::Length width = gui::Length::fill();
    // Not owned: the parameter must outlive the widget. The constructor takes a reference, and the
    // methods use the pointer without a null check.
    FloatParameter* param;
    gui::Color colour;
    // Only a view, so the text has to stay alive as long as the widget uses it.
    std::optional<std::string_view> label;
    float text_size = 11;
    bool bipolar = false;
    bool disabled = false;

    // 12 is the thumb's diameter. At 31, the text line takes 0 to 15 and the thumb 19 to 31.
    float default_height() const { return label ? 31.0f : 12.0f; }

    gui::Axes<gui::Length> size() const override { return {width, height}; }
    gui::Node layout(gui::Tree&, const gui::TextEngine&, const gui::Limits&) override;
    void hash_layout(const gui::Tree&, gui::LayoutHash& h) const override {
        // default_height() brings in the presence of a label, which changes the height that
        // layout() gives.
        h.length(width).length(height).number(default_height());
    }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<ParamSliderState>(); }
    std::any state() const override { return ParamSliderState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
    void dropped(gui::Tree&, gui::Shell<ParamEdit>&) override;
};

struct SliderTrack {
    // y is the track's centre line, and width must not be 0, since position_of() divides by it.
    float x = 0, width = 1, y = 0;
    float position_of(float px) const;
};
SliderTrack slider_track(const gui::Rect& bounds);

// The gesture steps, shared with every slider-like row.
void begin_slider_drag(ParamSliderState&, const ParamEditShell&, FloatParameter&, bool shift,
                       float px, float py, float t);
// t must be the track position of the same px, and track_width that track's width. Does nothing
// unless a drag is open.
void slider_drag_to_position(ParamSliderState&, const ParamEditShell&, FloatParameter&, bool shift,
                             float px, float py, float t, float track_width);
void drop_fine_anchor(ParamSliderState&, float t);
void drop_fine_anchor_if_coarse(ParamSliderState&, bool shift, float t);
// End for an open gesture; the state returns to idle.
void end_slider_drag(ParamSliderState&, const ParamEditShell&, FloatParameter&);

} // namespace velmik
