#pragma once

#include "platform/gui/core/never.hpp"
#include "platform/gui/widget/sized_leaf.hpp"

#include <cstdint>

// Read-only pictures of what an effect does, from the current values alone: nothing here comes
// from the audio engine. Stateless; rebuilt with every view, window thread.
namespace velmik {

namespace gui = platform::gui;

// Shared by the three: a leaf of the stored lengths that draws itself.
class FxDisplay : public gui::SizedLeaf<gui::Never> {
public:
    FxDisplay(gui::Length width, gui::Length height, gui::Color colour)
        : width(width), height(height), colour(colour) {}

    gui::Length width, height;
    gui::Color colour;

    gui::Axes<gui::Length> size() const override { return {width, height}; }
    void draw(const gui::Tree&, gui::Renderer& r, const gui::Style&, gui::Layout l, gui::Cursor,
              const gui::Rect&) const override {
        draw_in(r, l.bounds());
    }
    void hash_draw(const gui::Tree&, gui::DrawHash& h, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const final {
        h.color(colour);
        hash_values(h);
    }
    virtual void draw_in(gui::Renderer&, const gui::Rect& bounds) const = 0;
    virtual void hash_values(gui::DrawHash&) const = 0; // what draw_in reads
};

enum class FilterMode : std::uint8_t { Lowpass = 0, Highpass = 1, Bandpass = 2, Notch = 3 };

// Magnitude over 20 Hz .. 20 kHz (log axis), +12 dB at the top to -48 dB at the bottom.
class FilterResponseView final : public FxDisplay {
public:
    using FxDisplay::FxDisplay;
    float cutoff = 1000, resonance = 0;
    std::uint8_t mode = 0; // FilterMode; others draw as lowpass
    void draw_in(gui::Renderer&, const gui::Rect& bounds) const override;
    void hash_values(gui::DrawHash& h) const override {
        h.number(cutoff).number(resonance).word(mode);
    }
};

// The decay envelope: longer with size, shorter with damping; a shifted copy shows the width.
class ReverbDecayView final : public FxDisplay {
public:
    using FxDisplay::FxDisplay;
    float room_size = 0.5f, damping = 0.5f, stereo_width = 0;
    void draw_in(gui::Renderer&, const gui::Rect& bounds) const override;
    void hash_values(gui::DrawHash& h) const override {
        h.number(room_size).number(damping).number(stereo_width);
    }
};

// The dry impulse and up to 63 echoes down to -48 dB on a quarter-second grid.
class DelayTapsView final : public FxDisplay {
public:
    using FxDisplay::FxDisplay;
    float time = 0.3f, feedback = 0;
    void draw_in(gui::Renderer&, const gui::Rect& bounds) const override;
    void hash_values(gui::DrawHash& h) const override { h.number(time).number(feedback); }
};

// The filter display's magnitude (linear) at frequency f.
float filter_display_magnitude(FilterMode mode, float f, float cutoff, float resonance);

} // namespace velmik
