#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/vorlane_gui.hpp"

namespace vorlane {

namespace gui = platform::gui;

// The compact strip above the modulation and effects pages: scan knobs, the live chain and the
// output knobs.
gui::Element<EditorMessage> build_string_bar(const VorlaneGui& gui);

} // namespace vorlane
