#pragma once

#include "platform/gui/core/clock.hpp"
#include "src/params/synth_params.hpp"
#include "tests/support/recording_param_context.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace velmik::testing {

// A fresh record's 8 slots, a panel state without live values, a fake clock, and a recording
// context that writes routes into the slots.
class ModSlotsFixture : public ::testing::Test {
protected:
    std::shared_ptr<vorlane::SynthParams> params = vorlane::new_synth_params();
    ModMatrixParams& slots = params->mod_matrix;
    ModPanelState state = new_mod_panel_state(nullptr, nullptr);
    platform::gui::FakeClock clock;
    vorlane::testing::RecordingParamContext context;

    void route(std::size_t slot, std::uint8_t source, std::uint8_t target, float amount = 0.3f) {
        platform::plugin::apply_param_changes(
            context, write_route(slots.slots[slot], source, target, amount));
    }
};

} // namespace velmik::testing
