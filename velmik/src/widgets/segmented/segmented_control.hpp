#pragma once

#include "platform/gui/text/font.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "velmik/src/widgets/drawing.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace velmik {

namespace gui = platform::gui;

// A shape preview: t in 0..1 to a value nominally -1..1. A plain function of the shape's number,
// so that a draw fold can name the shape instead of sampling it.
struct ShapeFunction {
    float (*value)(uint8_t shape, float t) = nullptr;
    uint8_t shape = 0;
    float operator()(float t) const { return value(shape, t); }
};
// Text (a fixed label) or a shape drawn as a small curve.
using SegmentOption = std::variant<std::string_view, ShapeFunction>;

struct SegmentRow {};
struct SegmentGrid {
    uint64_t columns = 1;
};
using SegmentLayout = std::variant<SegmentRow, SegmentGrid>;

// A shape preview's strokes as last drawn, from its samples and colour.
struct ShapePreview {
    std::array<gui::Point, 49> samples{};
    gui::Color colour{};
    std::optional<PlacedGeometry> strokes;
};

struct SegmentedState {
    std::optional<unsigned> hovered;
    mutable std::vector<ShapePreview> previews; // per option; drawing refreshes them
};

// All options of a choice side by side, the current one highlighted; a press on another option
// selects it as one Begin, Set, End group.
class SegmentedControl final : public gui::SizedLeaf<ParamEdit> {
public:
    SegmentedControl(ChoiceParameter& param, std::vector<SegmentOption> options);

    SegmentLayout layout_kind = SegmentRow{};
    gui::Font label_font{};
    std::vector<SegmentOption> options;
    std::optional<float> custom_height;
    gui::Length width = gui::Length::fill();
    ChoiceParameter* param;
    gui::Color accent = palette::accent;
    float text_size = 11;
    bool disabled = false;

    float control_height() const;
    // The rectangle of option i inside the bounds.
    gui::Rect option_rect(const gui::Rect& bounds, size_t i) const;
    std::optional<unsigned> option_at(const gui::Rect& bounds, gui::Point p) const;
    unsigned current_option() const;

    gui::Axes<gui::Length> size() const override;
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<SegmentedState>(); }
    std::any state() const override { return SegmentedState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
};

// 48 stroked segments, in one geometry, through 49 samples of the shape (the last at t = 0.9999),
// +1 at the top of a pw x ph box centred on (cx, cy). With a preview kept from the last pass, its
// strokes are drawn again unless the samples or the colour moved.
void draw_shape_preview(gui::Renderer&, const ShapeFunction&, gui::Color, float cx, float cy,
                        float pw, float ph, ShapePreview* kept = nullptr);

} // namespace velmik
