#pragma once

// Where the editor's controls are, found by running the same editor program headless: tests aim
// the real window's pointer there, so they follow the view wherever it places things.

#include "platform/gui/core/geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace vorlane::e2e {

struct KnobSpot {
    platform::gui::Point at; // logical, at zoom 1
    std::uint32_t param_id;  // the host's id of the parameter it edits
};

// The knob above the first text `label`, which edits the parameter of that name. Looked for near
// the label only: a scan of the whole window costs half a minute under the sanitizers.
std::optional<KnobSpot> find_knob(const std::string& label);
// The centre of the first text drawn with this content.
std::optional<platform::gui::Point> find_text(const std::string& content);

struct ScreenKey {
    platform::gui::Point at; // logical, at zoom 1
    std::uint8_t note;
};
// A key of the on-screen keyboard: the first place up from the middle of the window's bottom
// edge where a press sounds a note.
std::optional<ScreenKey> find_screen_key();

struct MenuChoice {
    platform::gui::Point list;   // the closed list, showing its current choice
    platform::gui::Point choice; // the option in the list's open menu
};
// Where to click to open the list showing `current`, then where `choice` is in its menu.
std::optional<MenuChoice> find_menu_choice(const std::string& current, const std::string& choice);

} // namespace vorlane::e2e
