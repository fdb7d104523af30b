#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/vorlane_gui.hpp"

namespace vorlane {

namespace gui = platform::gui;

// The "›" that joins two cards in the order the sound is made.
gui::Element<EditorMessage> build_flow_arrow();

// The synthesiser's own parameters as a signal flow: excitation, string and read-out above;
// material, filter, amplitude and output below. Window thread, on every view pass; reads the
// editor state and a fresh copy of the string snapshot.
gui::Element<EditorMessage> build_synth_page(const VorlaneGui& gui);

} // namespace vorlane
