/*
 * Puts the embedded faces and text defaults into the given settings, replacing fonts already
 * listed and keeping the other fields.
 */
#include "src/editor/fonts.hpp"

#include "platform/gui/text/embedded_fonts.hpp"

namespace vorlane {

platform::gui::Settings build_editor_settings(platform::gui::Settings settings) {
    const auto faces = platform::gui::embedded_geist_faces();
    settings.fonts.assign(faces.begin(), faces.end());
    settings.default_font = geist;
    settings.default_text_size = 16;
    return settings;
}

} // namespace vorlane
