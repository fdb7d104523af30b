/*
 * Wraps content in a mouse area that sends `HoverEnter` as the pointer comes in and `HoverLeave`
 * as it goes, both carrying the given section.
 */
#include "src/editor/hover_section.hpp"

#include "platform/gui/widgets/mouse_area.hpp"

namespace vorlane {

platform::gui::Element<EditorMessage>
wrap_hover_section(platform::gui::Element<EditorMessage> content, EditorSection section) {
    platform::gui::MouseArea<EditorMessage> area(std::move(content));
    EditorMessage enter(std::in_place_type<HoverEnter>, section);
    EditorMessage leave(std::in_place_type<HoverLeave>, section);
    area.on_enter(std::move(enter));
    area.on_exit(std::move(leave));
    return area;
}

} // namespace vorlane
