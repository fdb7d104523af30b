#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "platform/gui/widgets/text_input.hpp"
#include "src/editor/editor_program.hpp"
#include "tests/src/editor/editor_fixture.hpp"

namespace vorlane {
namespace {

namespace gui = platform::gui;
using gui::keyboard::Physical;
using Sim = gui::testing::Simulator<EditorMessage>;

struct Window {
    explicit Window(EditorPage page = main_page, float zoom = 1) {
        f.gui.page = page;
        f.gui.inputs.editor_state->set_scale_factor(zoom);
        sim = Sim::of(program, f.gui, nullptr, zoom);
        sim->frame();
    }
    std::uint8_t current() { return static_cast<std::uint8_t>(f.params().preset.value()); }
    void type(std::string_view text) {
        for (const char c : text)
            sim->key(Physical::KeyA, {}, std::string(1, c));
    }

    testing::EditorFixture f;
    EditorProgram program;
    std::unique_ptr<Sim> sim;
};

void save_picture(Window& w, const std::string& name) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(gui::testing::write_png(w.sim->render(), (dir / (name + ".png")).string()));
}

TEST(WindowView, Pictures) {
    for (const EditorPage page : {main_page, mod_page, fx_page})
        for (const float zoom : {1.0f, 1.25f}) {
            Window w(page, zoom);
            save_picture(w, "window_page" + std::to_string(page) + (zoom == 1 ? "@1" : "@1.25"));
        }
}

} // namespace
} // namespace vorlane
