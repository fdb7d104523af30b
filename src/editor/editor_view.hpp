#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/vorlane_gui.hpp"

namespace vorlane {

// The editor window's root element. Window thread, after every update.
platform::gui::Element<EditorMessage> build_editor_view(const VorlaneGui& gui);

} // namespace vorlane
