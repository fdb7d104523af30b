#pragma once

#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "src/editor/main_page.hpp"
#include "src/editor/source_strip.hpp"

namespace vorlane::testing {

// The main page where the window places it: below a 40-px header, above the source strip and
// the 56-px keyboard, in the root column's padding 16 and spacing 6.
inline platform::gui::Element<EditorMessage> main_page_in_window(const VorlaneGui& gui) {
    namespace g = platform::gui;
    return g::Column<EditorMessage>()
        .padding(16)
        .spacing(6)
        .height(g::Length::fill())
        .push(g::Space(g::Length::fill(), g::Length::fixed(40)))
        .push(build_synth_page(gui))
        .push(build_source_strip(gui.mod_panel, gui.clock->now()).map(wrap_as_modulation))
        .push(g::Space(g::Length::fill(), g::Length::fixed(56)));
}

} // namespace vorlane::testing
