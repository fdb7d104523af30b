#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <optional>

namespace velmik {

namespace gui = platform::gui;

struct LfoWaveViewState {
    struct Drag {
        float last_x = 0, last_y = 0;
        float value = 0;
        // Taken at the press: the whole drag keeps the mode it began in, so a sync change by the
        // host mid-drag can neither strand a Begin nor send an End without one.
        bool synced = false;
    };
    std::optional<Drag> drag;
    std::optional<gui::Click> last_click;
    gui::keyboard::Modifiers modifiers;
};

// A few cycles of an LFO shape scaled by a depth; with a rate parameter, dragging sideways or the
// wheel edits the rate, or the tempo division while synced, and a double click resets the rate.
class LfoWaveView final : public gui::SizedLeaf<ParamEdit> {
public:
    LfoWaveView(gui::Length width, gui::Length height, gui::Color colour);

    gui::Length width, height;
    gui::Color colour;
    FloatParameter* rate_param = nullptr;
    ChoiceParameter* sync_param = nullptr;
    float rate = 1;
    float depth = 1;
    float polarity = 0;
    uint8_t shape = 0;

    // The division 1..12 the sync selector holds now, when it holds one.
    std::optional<int32_t> synced_division() const;

    gui::Axes<gui::Length> size() const override { return {width, height}; }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash& h, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override {
        h.color(colour).number(rate).number(depth).number(polarity).word(shape);
    }
    gui::Tag tag() const override { return gui::Tag::of<LfoWaveViewState>(); }
    std::any state() const override { return LfoWaveViewState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
    void dropped(gui::Tree&, gui::Shell<ParamEdit>&) override;
};

// The shape's value at phase p (0..1) of cycle k, in -1..1; a shape above 5 reads as sine.
float lfo_shape_value(uint8_t shape, float phase, int64_t cycle);
// Cycles shown for a rate: 2 up to 0.5 Hz, one more per doubling, at most 8.
float lfo_cycles_shown(float rate_hz);
void draw_lfo_wave(gui::Renderer&, const gui::Rect& bounds, const LfoWaveView&);

} // namespace velmik
