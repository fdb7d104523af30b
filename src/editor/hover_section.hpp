#pragma once

#include "platform/gui/widgets/mouse_area.hpp"
#include "src/editor/editor_messages.hpp"

namespace vorlane {

// The content in a hover area that tells the editor which section the pointer is over, and
// nothing else.
inline gui::Element<EditorMessage> wrap_hover_section(gui::Element<EditorMessage> content,
                                                      EditorSection section) {
    return gui::MouseArea<EditorMessage>(std::move(content))
        .on_enter(EditorMessage{HoverEnter{section}})
        .on_exit(EditorMessage{HoverLeave{section}});
}

} // namespace vorlane
