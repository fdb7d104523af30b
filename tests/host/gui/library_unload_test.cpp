// A host may unload the library once its last instance is gone. The editor's fonts outlive the
// window in cairo's process-wide caches (held-over scaled fonts, glyph pages), with their bytes
// and their release callback in the library's image: unloading must leave nothing there that
// cairo still calls or reads.

#include "platform/gui/text/embedded_fonts.hpp"
#include "platform/gui/text/font_face.hpp"
#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/host/gui/editor_layout.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace vorlane::e2e {
namespace {

using platform::gui::test::TestHost;

// Draws one glyph at more sizes than cairo holds scaled fonts over (256), with a face of this
// program's own, so that cairo releases every font it held before.
void cycle_cairo_font_caches() {
    const auto face =
        platform::gui::FontFace::load(std::make_shared<platform::gui::FreeTypeLibrary>(),
                                      platform::gui::embedded_geist_faces()[0]);
    ASSERT_NE(face, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, face->cairo_face());
    const cairo_glyph_t glyph{face->glyph_for(U'a'), 8, 40};
    for (int size = 0; size < 400; ++size) {
        cairo_set_font_size(cr, 6.0 + 0.125 * size);
        cairo_show_glyphs(cr, &glyph, 1);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(LibraryUnload, FontsTheEditorDrewOutliveTheUnloadedLibrary) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    const auto label = find_text("100%");
    ASSERT_TRUE(label.has_value());
    TestHost x(1600, 1000);
    {
        ClapGuiHost host; // the library's only user: it is unloaded with the host
        ASSERT_TRUE(host.open(x.parent()));
        const auto children = x.children();
        ASSERT_EQ(children.size(), 1u);
        // The first frame, with its text, is on screen.
        ASSERT_TRUE(platform::gui::test::eventually([&] {
            return x.pixel(children[0], static_cast<int>(label->x) - 16,
                           static_cast<int>(label->y)) != x.pixel(children[0], 1090, 690);
        }));
        host.close();
    }
    cycle_cairo_font_caches();
    // Loaded again, the library opens its editor as before.
    ClapGuiHost again;
    EXPECT_TRUE(again.open(x.parent()));
    again.close();
}

} // namespace
} // namespace vorlane::e2e
