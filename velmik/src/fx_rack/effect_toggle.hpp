/*
 * Declares the switch as a fixed-size leaf bound to one parameter. The widget holds its settings,
 * while the hover flag lives in the tree, created by state() and found again by its type.
 */
#pragma once

#include "platform/gui/widget/sized_leaf.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/param_edit.hpp"

namespace velmik {

namespace gui = platform::gui;
using platform::plugin::ToggleParameter;

// The type named here must match in tag(), state() and the lookups in draw, hash_draw and update.
struct EffectToggleState {
    bool hovered = false;
};

// A rack row's 30 x 18 on/off switch: a press flips what it shows, the parameter's current value,
// as one Begin, Set, End group. Window thread.
class EffectToggle final : public gui::SizedLeaf<ParamEdit> {
public:
    EffectToggle(ToggleParameter& param, gui::Color accent) : param(&param), accent(accent) {}

    // Not owned; the parameter has to outlive the widget. The constructor takes a reference, so it
    // does not start out null.
    ToggleParameter* param;
    gui::Color accent = palette::accent;
    bool disabled = false; // greyed and inert

    // draw places the thumb and rounds the ends with a fixed 9, half of this height, so the two
    // have to change together.
    static constexpr gui::Size extent{30, 18};

    gui::Axes<gui::Length> size() const override {
        return {gui::Length::fixed(extent.width), gui::Length::fixed(extent.height)};
    }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<EffectToggleState>(); }
    std::any state() const override { return EffectToggleState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
};

} // namespace velmik
