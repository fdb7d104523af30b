// Pictures of the whole window for a person to look at: build/tests/src/editor/png/window_*.
#include "platform/gui/testing/png.hpp"
#include "tests/src/editor/window_fixture.hpp"
#include "tests/support/synth_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using testing::EditorWindow;

void save_picture(EditorWindow& w, const std::string& name) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    const std::string file = "window_" + name + ".png";
    EXPECT_TRUE(gui::testing::write_png(w.sim->render(), (dir / file).string())) << file;
}

TEST(WindowPictures, EveryPageAtBothSizes) {
    for (const EditorPage page : {main_page, mod_page, fx_page})
        for (const float zoom : {1.0f, 1.25f}) {
            EditorWindow w(page, zoom);
            save_picture(w, "page" + std::to_string(page) + (zoom == 1 ? "@1" : "@1.25"));
        }
}

// Every page while a source is armed and while a tile is dragged over it.
TEST(WindowPictures, ASourceArmedAndATileDraggedOnEveryPage) {
    for (const EditorPage page : {main_page, mod_page, fx_page})
        for (const float zoom : {1.0f, 1.25f}) {
            const std::string size = zoom == 1 ? "@1" : "@1.25";
            EditorWindow armed(page, zoom);
            ASSERT_TRUE(armed.sim->click("L1"));
            armed.sim->frame();
            save_picture(armed, "armed_page" + std::to_string(page) + size);

            EditorWindow dragging(page, zoom);
            const auto tile = dragging.sim->find("E2");
            ASSERT_TRUE(tile.has_value());
            dragging.sim->move_to(tile->center());
            dragging.sim->press();
            dragging.sim->move_to({tile->center().x + 40, tile->center().y - 60});
            dragging.sim->move_to({540, 300});
            dragging.sim->frame();
            save_picture(dragging, "tile_drag_page" + std::to_string(page) + size);
        }
}

TEST(WindowPictures, TheBrowserWithASearchTyped) {
    EditorWindow w(main_page);
    ASSERT_TRUE(w.sim->click("Init"));
    w.type("pad");
    save_picture(w, "browser_search");
}

// The scope and the string views live from what a rendered note left in the shared records.
TEST(WindowPictures, ASoundingNote) {
    testing::SynthRunner runner;
    runner.params().gain.set_plain(1.0f); // 0 dB, so the 32-px scope has a trace to show
    const auto on = testing::note_on(0, 57, 1.0f);
    runner.render(512, {&on, 1});
    for (int i = 0; i < 8; ++i)
        runner.render(512);
    for (const EditorPage page : {main_page, mod_page}) {
        EditorWindow w(page);
        w.show_records_of(runner.synth());
        save_picture(w, "sounding_page" + std::to_string(page));
    }
}

} // namespace
} // namespace vorlane
