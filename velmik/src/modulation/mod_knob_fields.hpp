#pragma once

#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace velmik {

// How a modulation amount m moves a plain value x of target t's parameter: the synthesis
// targets' rule, or with `fx` the effect parameter t - first_fx_target's across its range.
struct ModValueRule {
    const tamsel::FxParams* fx = nullptr;
    float operator()(std::uint8_t target, float x, float m) const;
};

// The lowest and highest amount a route can add, in ascending order; a bypassed route adds none.
std::pair<float, float> route_value_range(const ModRoute& route);

// The synthesis targets' rule: cutoff and the rates move by octaves (4 per unit), the others add,
// each clamped to its range.
float modulate_synth_value(std::uint8_t target, float x, float m);

float normalize_with_param_range(const FloatParameter& param, float plain);
float float_param_stored_value(const FloatParameter& param);

// Fills the knob's ring, dot, armed edits, ring amount, outline and highlight for target t from
// the panel state and the slots, each slot read once; the dot reads the state's live values
// while drawing, so `state` outlives the knob. Returns the routes that reach t and the ring's
// hint. Window thread.
struct ModKnobRoutes {
    std::vector<RouteEntry> entries;
    std::optional<std::string> hint;
};
ModKnobRoutes fill_mod_knob(Knob& knob, const ModPanelState& state, ModMatrixParams& slots,
                            std::uint8_t target, ModValueRule rule, Instant now);

} // namespace velmik
