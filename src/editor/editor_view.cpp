// The window's content until the whole window view takes its place: the zoom choices and the
// Excite card's controls, so the window can be embedded, driven and zoomed in a host.

#include "src/editor/editor_view.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/text.hpp"
#include "src/editor/excite_card.hpp"
#include "src/editor/fonts.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <string>

namespace vorlane {

namespace gui = platform::gui;

namespace {

gui::Element<EditorMessage> zoom_button(const char* label, float zoom) {
    return gui::Button<EditorMessage>(gui::text(label).size(13))
        .on_press(wrap_as_link(wrap_zoom_choice(zoom)))
        .padding(gui::Padding{6, 12, 6, 12});
}

} // namespace

gui::Element<EditorMessage> build_editor_view(const VorlaneGui& gui) {
    const ExciteCardParts parts{
        [](FloatParameter& p, std::string_view caption, std::uint8_t) {
            velmik::Knob knob(p, std::string(caption), 30);
            knob.label_font = geist;
            return gui::Element<velmik::ParamEdit>(std::move(knob)).map([](velmik::ParamEdit&& e) {
                return wrap_param_edit_message(e);
            });
        },
        [](ChoiceParameter&) -> gui::Element<EditorMessage> {
            return gui::Space(gui::Length::fixed(30), gui::Length::fixed(20));
        }};
    return gui::Column<EditorMessage>()
        .spacing(16)
        .padding(gui::Padding{16, 16, 16, 16})
        .push(gui::Row<EditorMessage>()
                  .spacing(8)
                  .push(zoom_button("100%", 1.0f))
                  .push(zoom_button("125%", 1.25f)))
        .push(build_excite_content(*gui.inputs.params, parts));
}

} // namespace vorlane
