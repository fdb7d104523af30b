/*
 * Builds a panel state that shares ownership of the given source and target values and keeps the
 * other fields' defaults.
 */
#include "velmik/src/modulation/mod_panel_state.hpp"

namespace velmik {

ModPanelState new_mod_panel_state(std::shared_ptr<const vorlane::ModValues> source_values,
                                  std::shared_ptr<const vorlane::ModValues> target_values) {
    ModPanelState state;
    state.source_values = std::move(source_values);
    state.target_values = std::move(target_values);
    return state;
}

} // namespace velmik
