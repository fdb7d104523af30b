#pragma once

#include "platform/plugin/param_changes.hpp"
#include "src/lib/sample_frame.hpp"
#include "tamsel/src/params/fx_settings.hpp"

#include <cstdint>
#include <limits>

namespace vorlane {

// What a sample takes from the parameters beyond the frame.
struct SampleParams {
    tamsel::FxSettings fx;
    float gain = 1.0f;
    bool fx_routes_active = false;
};

// What the block-wide frame fields come from; the tempo is already limited to a finite one.
struct BlockInputs {
    float sample_rate = std::numeric_limits<float>::quiet_NaN(); // NaN: nothing prepared yet
    float tempo = 120.0f;
    std::int64_t scan_path = 0;
    std::int64_t scan_stride = 0;
    std::int64_t drive_sync = 0;
    bool operator==(const BlockInputs&) const = default;
};

// What the process loop derived from the parameters, carried from block to block so a block
// rebuilds only the groups that moved: held while the parameters rest; a change of the block
// inputs, or an activation, rebuilds every group.
struct BlockDerived {
    SampleFrame frame;
    SampleParams sample;
    BlockInputs inputs;
    platform::plugin::ParamGroups stale = platform::plugin::kAllParamGroups;
};

} // namespace vorlane
