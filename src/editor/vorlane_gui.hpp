#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/plugin/param_ref.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/editor/editor_link.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/lib/editor_inputs.hpp"
#include "src/presets/write_preset_text.hpp"
#include "tamsel/src/presets/preset_paste.hpp"
#include "velmik/src/fx_rack/fx_rack.hpp"
#include "velmik/src/modulation/mod_panel_state.hpp"

#include <memory>
#include <vector>

namespace vorlane {

// Preset text to and from the clipboard; tests put their own in its place.
struct PresetTransfer {
    platform::base::Result<> (*copy)(const SynthParams&) = write_preset_text;
    platform::base::Result<tamsel::PresetRecord> (*paste)() = tamsel::paste_preset_text;
};

// One open editor window's state. It lives from the window's opening to its closing and is
// read and written on the window thread only; what other threads share sits behind the
// handles of `inputs`.
struct VorlaneGui {
    velmik::ModPanelState mod_panel;
    velmik::FxRackState rack;
    EditorLink link;
    EditorInputs inputs;
    EditorPage page = main_page;
    bool preset_modified = false;
    EditorSection active_section = EditorSection::None;
    EditorSection hovered_section = EditorSection::None;

    const platform::gui::Clock* clock; // deadlines of the panels' notes and flashes
    PresetTransfer presets;
    // The frame tick's comparison list, kept so that it is built without allocating.
    platform::plugin::ParamChangeList modified_check;
    // One entry per Begin the host has seen without its End yet.
    std::vector<platform::plugin::ParamRef> open_gestures;
    // Moved by every message but the frame tick, which changes only the link and the modified
    // flag: what the settled cards read of the window's own state changes with it.
    std::uint64_t revision = 0;
    std::vector<platform::plugin::ParamRef> every_param; // for the settled cards' key
};

const platform::gui::Clock& steady_clock();

// As a window opens: the persisted zoom applied to the window state, the page read from
// SYNTH_PAGE, everything else fresh.
VorlaneGui create_editor_state(EditorInputs inputs,
                               std::shared_ptr<platform::plugin::ParamSettingContext> context,
                               const platform::gui::Clock& clock = steady_clock(),
                               PresetTransfer presets = {});

} // namespace vorlane
