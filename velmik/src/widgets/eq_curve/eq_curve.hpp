#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <array>
#include <optional>

namespace velmik {

namespace gui = platform::gui;

struct EqCurveState {
    std::optional<size_t> dragged, hovered;
    std::optional<gui::Click> last_click;
};

// One of the five handles: low cut, low, mid and high band, high cut.
struct EqHandle {
    FloatParameter* frequency;
    FloatParameter* gain; // none for the cuts
    gui::Point position;
};
using EqHandles = std::array<EqHandle, 5>;

// The EQ's response over a log frequency axis, edited by dragging its section handles.
class EqCurve final : public gui::SizedLeaf<ParamEdit> {
public:
    EqCurve(tamsel::EqFxParams& params, gui::Color colour);

    gui::Length width = gui::Length::fill(), height = gui::Length::fill();
    tamsel::EqFxParams* params;
    gui::Color colour;

    EqHandles handles(const gui::Rect& graph) const;
    // Whether a handle's section acts on the sound, by the DSP's own rule.
    bool in_use(size_t handle) const;

    gui::Axes<gui::Length> size() const override { return {width, height}; }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<EqCurveState>(); }
    std::any state() const override { return EqCurveState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
    void dropped(gui::Tree&, gui::Shell<ParamEdit>&) override;
};

// Inset 8 on every side, never empty.
gui::Rect eq_graph_rect(const gui::Rect& bounds);
float eq_x_of_frequency(const gui::Rect& graph, float hz);
float eq_y_of_gain(const gui::Rect& graph, float db);
std::optional<size_t> eq_handle_at(const EqHandles&, const gui::Rect& graph, float x, float y);
size_t nearest_eq_handle_from(const EqHandles&, const gui::Rect& graph, gui::Point p, size_t first,
                              float first_distance);

} // namespace velmik
