#pragma once

#include "platform/gui/runtime/task.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/lib/editor_state.hpp"
#include "src/lib/note_queue.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/computer_keyboard/computer_keyboard.hpp"
#include "tamsel/src/presets/preset_browser.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace vorlane {

inline constexpr std::uint8_t no_preset = 255;
inline constexpr std::uint8_t pending_preset_ticks = 30;
inline constexpr float screen_key_velocity = 0.7f;

// What links the editor to the plug-in: the browser, the context, the keyboards, the zoom and
// the preset chosen but not yet reported. Window thread only.
struct EditorLink {
    tamsel::PresetBrowserState browser;
    std::array<bool, 128> held_keys{}; // the lit keys, refreshed every frame
    std::shared_ptr<platform::plugin::ParamSettingContext> context;
    std::shared_ptr<NoteQueue> note_queue;
    ZoomCell zoom_cell;
    std::shared_ptr<EditorState> editor_state;
    std::optional<tamsel::ComputerKeyboard> typing_keyboard; // standalone hosts only
    float keyboard_height = 56.0f;
    std::uint8_t pending_preset = no_preset;
    std::uint8_t pending_countdown = 0;
    std::bitset<128> screen_notes; // notes the on-screen keyboard started and not yet ended
};

EditorLink create_editor_link(std::shared_ptr<platform::plugin::ParamSettingContext> context,
                              std::shared_ptr<NoteQueue> note_queue, ZoomCell zoom_cell,
                              std::shared_ptr<EditorState> editor_state);

struct RefreshModified {};
struct ApplyPreset {
    std::uint8_t preset;
};
struct Done {};
using LinkOutcome = std::variant<RefreshModified, ApplyPreset, Done>;

std::pair<LinkOutcome, platform::gui::Task<EditorLinkMessage>>
update_editor_link(EditorLink& link, const EditorLinkMessage& message, std::uint8_t current);

// Every note the editor still holds is let go: typing keys in slot order, then on-screen notes.
void release_editor_notes(EditorLink& link);

} // namespace vorlane
