/*
 * Works out what a knob shows and offers for the routes that reach its target. fill_mod_knob
 * copies the slots into a route table, sums the ranges of the routes that count, and turns the two
 * sums into ring ends through ModValueRule and the parameter's own normalisation. The same copy
 * supplies the edits an armed source would make. The dot is handed over as a function with
 * pointers, so live_dot_position works from the modulation current when it is called.
 */
#include "velmik/src/modulation/mod_knob_fields.hpp"

#include "src/lib/mod_source_text.hpp"
#include "src/lib/modulate_fx_value.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"
#include "velmik/src/modulation/mod_vocabulary.hpp"

#include <algorithm>
#include <cmath>

namespace velmik {
namespace {

std::vector<KnobEdit> as_knob_edits(const ParamChangeList& changes) {
    std::vector<KnobEdit> edits;
    edits.reserve(changes.size());
    for (const auto& c : changes)
        edits.push_back({c.param, c.value});
    return edits;
}

bool is_protected(const ModPanelState& state, std::uint8_t source, std::uint8_t target) {
    return state.protected_route.source == source && state.protected_route.target == target;
}

// A pair already routed uses its lowest slot: a click clears the route, and a drag has only the
// amount to move. Otherwise the first free slot is offered, at 0.5 for a click and at 0 for a
// drag. With neither, the fields stay as the caller reset them.
void fill_armed_edits(Knob& knob, const ModPanelState& state, const ModRouteTable& snapshot,
                      ModMatrixParams& slots, std::uint8_t target) {
    const std::uint8_t a = state.armed_source;
    for (std::size_t k = 0; k < snapshot.size(); ++k) {
        if (snapshot[k].source == a && snapshot[k].target == target) {
            // The protected route gets an empty list, so a click on it carries no edits.
            knob.armed_click_edits = is_protected(state, a, target)
                                         ? std::vector<KnobEdit>{}
                                         : as_knob_edits(clear_route(slots.slots[k]));
            knob.armed_drag_edits = std::vector<KnobEdit>{};
            knob.armed_amount = &slots.slots[k].amount;
            return;
        }
    }
    if (const auto f = first_free_slot(snapshot)) {
        ModSlotParams& slot = slots.slots[*f];
        knob.armed_click_edits = as_knob_edits(write_route(slot, a, target, 0.5f));
        knob.armed_drag_edits = as_knob_edits(write_route(slot, a, target, 0.0f));
        knob.armed_amount = &slot.amount;
    }
}

std::vector<Color> ring_colours_of(const std::vector<RouteEntry>& entries, std::uint8_t armed) {
    std::vector<Color> colours;
    for (const RouteEntry& e : entries) {
        if (armed != no_source && e.source != armed)
            continue;
        const Color c = source_colour(e.source);
        if (std::find(colours.begin(), colours.end(), c) == colours.end())
            colours.push_back(c);
    }
    return colours;
}

// While a source is armed only its own routes count on the knobs.
bool is_route_of_armed_source(const ModRoute& route, const ModPanelState& state) {
    return state.armed_source == no_source || route.source == state.armed_source;
}

// The dot reads the panel state rather than its values, which a new link may replace.
float live_dot_position(const KnobModDot& dot, const FloatParameter& param) {
    // The cast relies on fill_mod_knob having stored a ModPanelState here. Without target values
    // the amount is 0.
    const auto& state = *static_cast<const ModPanelState*>(dot.live);
    const ModValueRule rule{static_cast<const tamsel::FxParams*>(dot.rule)};
    const float m =
        state.target_values ? vorlane::mod_value_at(*state.target_values, dot.target) : 0.0f;
    return normalize_with_param_range(param, rule(dot.target, float_param_stored_value(param), m));
}

} // namespace

std::pair<float, float> route_value_range(const ModRoute& route) {
    if (route.bypass)
        return {0.0f, 0.0f};
    const float s = route_swings_both_ways(route) ? -1.0f : 0.0f;
    float lower = s, upper = 1.0f;
    if (route.via != vorlane::kNoVia) {
        const float v = is_two_way_source(route.via) ? -1.0f : 0.0f;
        // The product of source and via is extreme at a corner of their ranges, so the ends come
        // from s * v, s, v and 1. A one-way source with a two-way via has s = 0 and v = -1, which
        // gives -1..1.
        lower = std::min({s * v, s, v});
        upper = std::max({s * v, s, v, 1.0f});
    }
    lower *= route.amount;
    upper *= route.amount;
    // A negative amount swaps the ends: a one-way source at -0.4 turns 0..1 into 0..-0.4, returned
    // as -0.4..0.
    return {std::min(lower, upper), std::max(lower, upper)};
}

float modulate_synth_value(std::uint8_t target, float x, float m) {
    const auto clamp = [](float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); };
    // A quarter unit is one octave: x = 440 gives 880 at m = 0.25 and 110 at m = -0.5.
    const float octaves = x * std::exp2(4.0f * m);
    switch (target) {
    case 4:
        return clamp(octaves, 40.0f, 18000.0f);
    case 5:
        return clamp(x + m, 0.0f, 0.99f);
    case 7:
        return clamp(x + m, 0.05f, 1.0f);
    case 8:
    case 9:
        // This range is 2 wide, so m is doubled to let one unit span all of it.
        return clamp(x + 2.0f * m, 0.0f, 2.0f);
    case 14:
        return clamp(octaves, 0.05f, 5000.0f);
    case 15:
        return clamp(octaves, 0.05f, 20.0f);
    default:
        return clamp(x + m, 0.0f, 1.0f);
    }
}

float ModValueRule::operator()(std::uint8_t target, float x, float m) const {
    if (!fx)
        return modulate_synth_value(target, x, m);
    // With fx set, the target must be at least first_fx_target or the cast wraps round; target 23
    // reads effect parameter 3.
    return vorlane::modulate_fx_value(*fx, static_cast<std::uint8_t>(target - first_fx_target), x,
                                      m);
}

float normalize_with_param_range(const FloatParameter& param, float plain) {
    return param.normalized_of(plain);
}

float float_param_stored_value(const FloatParameter& param) {
    return param.unmodulated_value();
}

ModKnobRoutes fill_mod_knob(Knob& knob, const ModPanelState& state, ModMatrixParams& slots,
                            std::uint8_t target, ModValueRule rule, Instant now) {
    const ModRouteTable snapshot = snapshot_route_table(slots);
    const std::uint8_t targets[] = {target};
    ModKnobRoutes out{collect_routes_for_targets(snapshot, targets), std::nullopt};
    const FloatParameter* param = knob.param.as_float();
    const float x = param ? float_param_stored_value(*param) : 0.0f;

    knob.ring_colours.reset();
    float low_sum = 0.0f, high_sum = 0.0f;
    bool reached = false;
    for (const ModRoute& r : snapshot) {
        if (r.target != target || !is_route_of_armed_source(r, state))
            continue;
        // Set whatever the range turns out to be, so a bypassed route still gives the knob a ring.
        reached = true;
        const auto [lo, hi] = route_value_range(r);
        // Ranges add up before the rule runs, so it sees the total: -0.5..0.5 and 0..0.25 make
        // -0.5..0.75.
        low_sum += lo;
        high_sum += hi;
    }
    if (reached && param) {
        knob.ring_colours = ring_colours_of(out.entries, state.armed_source);
        knob.ring_low = normalize_with_param_range(*param, rule(target, x, low_sum));
        knob.ring_high = normalize_with_param_range(*param, rule(target, x, high_sum));
    }

    // Cleared first because fill_armed_edits may set nothing, and edits from an earlier fill would
    // otherwise remain.
    knob.armed_click_edits.reset();
    knob.armed_drag_edits.reset();
    knob.armed_amount = nullptr;
    if (state.armed_source != no_source)
        fill_armed_edits(knob, state, snapshot, slots, target);

    knob.ring_amount = nullptr;
    knob.mod_dot.reset();
    if (!out.entries.empty()) {
        const std::size_t first_slot = out.entries.front().slot_number - 1;
        if (state.armed_source == no_source)
            knob.ring_amount = &slots.slots[first_slot].amount;
        std::string name;
        vorlane::format_source_name(out.entries.front().source, name);
        out.hint = "Drag the ring: " + name + " amount";
        // The dot keeps rule.fx as a pointer, so the effect parameters must outlive the knob too.
        if (state.target_values && param)
            knob.mod_dot = KnobModDot{&live_dot_position, &state, rule.fx, target};
    }

    knob.outline_colour.reset();
    if (state.dragged_source != no_source)
        knob.outline_colour = source_colour(state.dragged_source);
    else if (knob.armed())
        knob.outline_colour = source_colour(state.armed_source);
    knob.highlighted = is_target_highlighted(state, target, slots, now);
    return out;
}

} // namespace velmik
