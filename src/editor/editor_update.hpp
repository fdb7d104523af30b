#pragma once

#include "platform/gui/runtime/task.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/editor/vorlane_gui.hpp"

#include <cstdint>

namespace vorlane {

// Window thread: carries out one message. Only link messages return a task (the browser's
// focus request).
platform::gui::Task<EditorMessage> update_editor(VorlaneGui& gui, const EditorMessage& message);

// The `preset` parameter's value when it names a factory preset after Init (1..85), else 0.
std::uint8_t current_preset_index(const SynthParams& params);

// Marks the section a Begin starts on (none for a parameter of no section) and clears it at the
// End, then performs the edit.
void track_edited_section(VorlaneGui& gui, const ParamEdit& edit);
void send_param_edit(platform::plugin::ParamSettingContext& context, const ParamEdit& edit);

// Some entry's value, snapped to its parameter's grid, is more than 0.0001 away from the
// parameter's unmodulated normalized value.
bool preset_differs_from_params(const platform::plugin::ParamChangeList& list);

// As the window closes: every gesture the host saw begin gets its End, and every note the
// editor started (typing keys, on-screen keys) its note-off.
void close_editor(VorlaneGui& gui);

} // namespace vorlane
