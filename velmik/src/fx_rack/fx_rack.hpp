#pragma once

#include "platform/gui/core/color.hpp"
#include "tamsel/src/effects/effect_kind.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "velmik/src/widgets/palette.hpp"
#include "velmik/src/widgets/panel_outcome.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace velmik {

using tamsel::EffectKind;

inline constexpr std::uint8_t no_effect = 255;

// The effects rack's state inside the editor's. Window thread only.
struct FxRackState {
    std::optional<std::uint64_t> hovered_row; // row position 0..6
    platform::gui::Color accent = palette::accent;
    std::uint8_t selected = static_cast<std::uint8_t>(EffectKind::Distortion);
    std::uint8_t dragged = no_effect;
};

namespace fx_rack {
struct RowPressed {
    std::uint8_t effect;
};
struct RowEntered {
    std::uint64_t position;
};
struct RowExited {
    std::uint64_t position;
};
// A left-button release anywhere in the window.
struct Released {};
} // namespace fx_rack

// A row's switch or mix edit (kinds 0..3 by its step), or one of the rack's gestures.
using FxRackMessage = std::variant<ParamEdit, fx_rack::RowPressed, fx_rack::RowEntered,
                                   fx_rack::RowExited, fx_rack::Released>;

using FxRackOutcome = std::variant<Nothing, Forward, Apply>;

// A release over another row moves the dragged effect to that row's position and hands back
// the 8 order slots' new values; no sound reset follows.
FxRackOutcome update_fx_rack(FxRackState& state, const FxRackMessage& message,
                             tamsel::FxParams& fx);

} // namespace velmik
