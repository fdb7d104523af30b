#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/vorlane_gui.hpp"

namespace vorlane {

namespace gui = platform::gui;

// The on-screen keyboard: the typing keyboard's letters, the lit keys, the link's height.
gui::Element<EditorLinkMessage> build_keyboard(const EditorLink& link);

// The whole window: header, then the browser or the page (under a string bar on every page but
// the main one) with the source strip, then the keyboard, all under the drag ghost. Window
// thread; reads the state and the shared records only.
gui::Element<EditorMessage> build_editor_view(const VorlaneGui& gui);

} // namespace vorlane
