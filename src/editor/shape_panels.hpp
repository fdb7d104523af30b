#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/widget/element.hpp"
#include "tamsel/src/params/envelope_params.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "velmik/src/widgets/param_edit.hpp"
#include "velmik/src/widgets/segmented/segmented_control.hpp"

#include <cstdint>
#include <vector>

// The LFO and envelope panels several pages place, and the small curves of the shape selectors.
// Pure functions of the parameters, built on the window thread with every view.
namespace vorlane {

namespace gui = platform::gui;

// LFO shape k (0..5) at phase t for a selector's preview; S&H shows four fixed steps.
float lfo_shape_value(std::uint8_t k, float t);
float call_lfo_shape(std::uint8_t k, float t);
// The engine's strike profile k at position t.
float call_profile_shape(std::uint8_t k, float t);

// One shape option per index in first..end - 1; indices past the shapes take the first one.
std::vector<velmik::SegmentOption> lfo_panel_shape_previews(std::uint8_t first, std::uint8_t end);
std::vector<velmik::SegmentOption> strike_shape_previews(std::uint8_t first, std::uint8_t end);

// The rate the LFO display runs at: a division's rate at 120 beats per minute while an exposed
// sync choice holds one, else the rate parameter's value.
float lfo_display_rate(const tamsel::LfoParams& set);

// The LFO's wave above its shape selector, rate control and delay knob.
gui::Element<velmik::ParamEdit> build_lfo_panel(tamsel::LfoParams& set, gui::Color colour);

// Form 1: compact, the knobs of diameter `knob` spread over the width; any other form packs
// four 44-px knobs at the left. The envelope editor above is `editor_height` high.
gui::Element<velmik::ParamEdit> build_envelope_panel(tamsel::EnvelopeParams& set, gui::Color colour,
                                                     std::uint8_t form, float editor_height,
                                                     float knob);
gui::Element<velmik::ParamEdit> build_mod_envelope_panel(tamsel::EnvelopeParams& set,
                                                         gui::Color colour);

} // namespace vorlane
