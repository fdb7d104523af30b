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
