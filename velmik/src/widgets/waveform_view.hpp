#pragma once

#include "platform/gui/core/never.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <cstdint>
#include <vector>

namespace velmik {

namespace gui = platform::gui;

// A passive curve of sample values across a rounded panel, stretched over the width and scaled by
// its own peak (never below `peak_floor`). Non-finite samples are skipped: the line breaks there.
class WaveformView final : public gui::SizedLeaf<gui::Never> {
public:
    explicit WaveformView(std::vector<float> samples) : samples(std::move(samples)) {}

    std::vector<float> samples;
    gui::Length width = gui::Length::fill();
    gui::Length height = gui::Length::fixed(52);
    gui::Color colour = palette::accent;
    float peak_floor = 0.001f;

    // At least one part.
    WaveformView& set_divisions(std::uint64_t n) {
        divisions_ = n < 1 ? 1 : n;
        return *this;
    }
    std::uint64_t divisions() const { return divisions_; }

    gui::Axes<gui::Length> size() const override { return {width, height}; }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash& h, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override {
        h.color(colour).number(peak_floor).word(divisions_).word(samples.size());
        for (float s : samples)
            h.number(s);
    }

private:
    std::uint64_t divisions_ = 1;
};

void draw_wave_view(gui::Renderer&, const gui::Rect& bounds, const WaveformView&);

} // namespace velmik
