/*
 * Handles the rack's messages, forwarding parameter edits and tracking a row drag in FxRackState.
 * A press selects and picks up an effect, enter and exit keep the hovered row current, and a
 * release combines the two into a new order. The state changes in place; the outcome tells the
 * caller what else to do.
 */
#include "velmik/src/fx_rack/fx_rack.hpp"

#include "tamsel/src/effects/chain_config.hpp"

#include <algorithm>

namespace velmik {
namespace {

FxRackOutcome drop_dragged_row(FxRackState& state, tamsel::FxParams& fx) {
    const std::uint8_t dragged = state.dragged;
    // Cleared before any check, so every release ends the drag, even one that moves nothing.
    state.dragged = no_effect;
    if (dragged == no_effect || !state.hovered_row) {
        return Nothing{};
    }
    tamsel::EffectOrder order = tamsel::chain_order_from_params(fx);
    // dragged names an effect while hovered_row names a position, so the effect's present position
    // has to be looked up.
    const auto from = std::find(order.begin(), order.end(), static_cast<EffectKind>(dragged));
    const std::uint64_t to = *state.hovered_row;
    if (from == order.end() || to >= order.size()) {
        return Nothing{};
    }
    const auto place = order.begin() + static_cast<std::ptrdiff_t>(to);
    if (from == place) {
        return Nothing{};
    }
    // Moving one element to another place is a rotation of the range between the two.
    if (from < place) {
        // Moving A in A B C D to position 2 gives B C A D; the rows between shift up by one.
        std::rotate(from, from + 1, place + 1);
    } else {
        // Moving D in A B C D to position 1 gives A D B C.
        std::rotate(place, from, from + 1);
    }
    return Apply{tamsel::order_to_param_changes(fx, order)};
}

} // namespace

FxRackOutcome update_fx_rack(FxRackState& state, const FxRackMessage& message,
                             tamsel::FxParams& fx) {
    struct Visitor {
        FxRackState& state;
        tamsel::FxParams& fx;

        FxRackOutcome operator()(const ParamEdit& edit) { return Forward{edit}; }
        // Positions and effects past the rack's seven rows name nothing and are ignored.
        FxRackOutcome operator()(const fx_rack::RowPressed& m) {
            // This also turns away no_effect, which would otherwise be selected.
            if (m.effect >= tamsel::effect_count) {
                return Nothing{};
            }
            state.selected = m.effect;
            state.dragged = m.effect;
            return Nothing{};
        }
        FxRackOutcome operator()(const fx_rack::RowEntered& m) {
            if (m.position >= tamsel::effect_count) {
                return Nothing{};
            }
            state.hovered_row = m.position;
            return Nothing{};
        }
        FxRackOutcome operator()(const fx_rack::RowExited& m) {
            // The exit of the old row may come after the entry of the new one; only a matching
            // position is cleared, so the new row stays.
            if (state.hovered_row == m.position) {
                state.hovered_row.reset();
            }
            return Nothing{};
        }
        FxRackOutcome operator()(const fx_rack::Released&) { return drop_dragged_row(state, fx); }
    };
    return std::visit(Visitor{state, fx}, message);
}

} // namespace velmik
