#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/editor_messages.hpp"

namespace vorlane {

// The content in a hover area that tells the editor which section the pointer is over, and
// nothing else.
platform::gui::Element<EditorMessage>
wrap_hover_section(platform::gui::Element<EditorMessage> content, EditorSection section);

} // namespace vorlane
