#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/render/geometry.hpp"
#include "platform/gui/text/font.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "platform/plugin/param_ref.hpp"
#include "velmik/src/widgets/drag_position.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmik {

namespace gui = platform::gui;
using platform::plugin::ChoiceParameter;
using platform::plugin::FloatParameter;
using platform::plugin::IntParameter;
using platform::plugin::ParamRef;

// One armed-source edit, published as a SetOnce.
struct KnobEdit {
    ParamRef param;
    float value;
};

// What the cached body is drawn from.
struct KnobArc {
    gui::Color colour;
    float value = 0;
    bool highlighted = false, disabled = false, bipolar = false;
};

// A modulated knob's dot, placed while drawing so that a knob kept from an earlier pass follows
// the sound: `position` gives its normalized place on the knob's parameter now. `live` and `rule`
// are what it reads, and outlive the knob.
struct KnobModDot {
    float (*position)(const KnobModDot&, const FloatParameter& param) = nullptr;
    const void* live = nullptr;
    const void* rule = nullptr;
    std::uint8_t target = 0;
};

struct KnobBodyKey {
    gui::Color colour{};
    float value = 0;
    bool highlighted = false, disabled = false;
    uint8_t bipolar = 2; // 2: nothing drawn yet
    bool operator==(const KnobBodyKey&) const = default;
};

struct KnobState {
    struct RingDrag {
        DragPosition last;
        float value = 0;
        ParamRef param;
    };
    struct ValueDrag {
        DragPosition last;
        float value = 0;
    };
    struct PendingPress {
        DragPosition last;
        float moved = 0;
    };
    std::optional<RingDrag> ring_drag;
    std::optional<ValueDrag> value_drag;
    std::optional<PendingPress> pending_press;
    std::optional<gui::Click> last_click;
    mutable gui::Cache body_cache; // drawing refreshes it
    mutable KnobBodyKey body_key;
    gui::keyboard::Modifiers modifiers;
    float wheel_accumulator = 0;
    bool ring_hovered = false;
    bool hovered = false;
};

// The rotary control of one float, integer or 13-option division parameter; its kind is the
// kind of `param`. Drawing and layout in knob.cpp, gestures in knob_gestures.cpp.
class Knob final : public gui::SizedLeaf<ParamEdit> {
public:
    Knob(ParamRef param, std::optional<std::string> label, float diameter);

    gui::Font label_font{};
    std::optional<std::vector<gui::Color>> ring_colours;
    float ring_low = 0, ring_high = 0;
    // Armed-source mode while either is present (an absent one counts as empty).
    std::optional<std::vector<KnobEdit>> armed_drag_edits, armed_click_edits;
    FloatParameter* armed_amount = nullptr;
    std::optional<KnobModDot> mod_dot;
    ParamRef param;
    gui::Color colour = palette::accent;
    std::optional<std::string> label;
    FloatParameter* ring_amount = nullptr;
    std::optional<gui::Color> outline_colour;
    float diameter;
    float text_size = 11;
    bool show_value = false;
    bool bipolar = false;
    bool disabled = false;
    bool highlighted = false;

    gui::Size fixed_size() const;
    bool armed() const { return armed_drag_edits || armed_click_edits; }
    // The value drawn: the parameter's current normalized value, clamped.
    float shown_value() const;
    // Where the dot is drawn now, if the knob has one on a float parameter.
    std::optional<float> mod_dot_position() const;
    std::string value_text() const;

    gui::Axes<gui::Length> size() const override;
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<KnobState>(); }
    std::any state() const override { return KnobState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
    void dropped(gui::Tree&, gui::Shell<ParamEdit>&) override;
};

// Normalized value to the knob's angle, clockwise from straight up: 0 lower left, 1 lower right.
float knob_angle(float v);
// The pointer on the modulation ring (within 1.5 px of its radius) of an enabled knob that has a
// ring and a ring amount.
bool knob_ring_hit(const Knob&, const gui::Rect& bounds, gui::Cursor);
// Draws the cached body: track, value arc, disc and pointer, in a d x d frame.
void draw_knob_body(gui::Frame&, float diameter, const KnobArc&);

} // namespace velmik
