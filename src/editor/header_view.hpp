#pragma once

#include "platform/gui/widget/element.hpp"
#include "src/editor/vorlane_gui.hpp"

#include <span>
#include <string_view>

// The window's header: title, preset bar, copy and paste, page tabs, oscilloscope and zoom.
namespace vorlane {

namespace gui = platform::gui;

// One tab per label; a tab is selected exactly when its index is `page`, so a page past the
// labels selects none.
gui::Element<EditorMessage> build_page_tabs(std::span<const std::string_view> labels,
                                            std::size_t count, EditorPage page);
gui::Element<EditorMessage> build_header_button(std::string_view label, EditorMessage message);
// The five zoom factors; `zoom` is shown as chosen even when it is none of them.
gui::Element<EditorMessage> build_zoom_picker(float zoom);

gui::Element<EditorMessage> build_header_row(const VorlaneGui& gui);

} // namespace vorlane
