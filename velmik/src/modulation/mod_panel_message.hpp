/*
 * Defines what goes into the modulation panel's update and what comes out: one ModPanelMessage in,
 * one ModPanelOutcome back. Gesture messages carry just an id, a slot or a position, and
 * update_mod_panel judges them against the state it keeps. CursorMoved alone brings a position, so
 * presses and releases are placed by the last move.
 */
#pragma once

#include "velmik/src/widgets/panel_outcome.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <variant>

namespace velmik {

namespace mod_panel {
struct CursorMoved {
    float x = 0, y = 0;
};
struct Released {};
struct CursorLeft {};
// Cancels a drag if there is one; otherwise disarms the armed source.
struct Dismiss {};
struct SourcePressed {
    std::uint8_t source;
};
struct SourceEntered {
    std::uint8_t source;
};
struct SourceExited {
    std::uint8_t source;
};
struct TargetEntered {
    std::uint8_t target;
};
struct TargetExited {
    std::uint8_t target;
};
struct TargetClicked {
    std::uint8_t target;
};
// The slot counts from 0, unlike RouteEntry::slot_number, which counts from 1.
struct RowEntered {
    std::uint64_t slot;
};
struct RowExited {
    std::uint64_t slot;
};
struct AddRoute {};
struct RemoveRoute {
    std::uint64_t slot;
};
struct OpenModPage {};

// The editor shows the modulation page.
struct ShowModPage {};
} // namespace mod_panel

// A control's edit inside the panel (kinds 0..3 by its step), or one of the panel's gestures.
using ModPanelMessage =
    std::variant<ParamEdit, mod_panel::CursorMoved, mod_panel::Released, mod_panel::CursorLeft,
                 mod_panel::Dismiss, mod_panel::SourcePressed, mod_panel::SourceEntered,
                 mod_panel::SourceExited, mod_panel::TargetEntered, mod_panel::TargetExited,
                 mod_panel::TargetClicked, mod_panel::RowEntered, mod_panel::RowExited,
                 mod_panel::AddRoute, mod_panel::RemoveRoute, mod_panel::OpenModPage>;

using ModPanelOutcome = std::variant<Nothing, Forward, Apply, mod_panel::ShowModPage>;

} // namespace velmik
