#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/mod_page.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/route_views.hpp"
#include "src/editor/source_strip.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_program.hpp"

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Sim = gui::testing::Simulator<EditorMessage>;
using Step = testing::RecordingParamContext::Step;

constexpr std::uint8_t env1 = 0, env2 = 1, lfo1 = 2, velocity = 4;
constexpr std::uint8_t pitch = 1, amp = 3, cutoff = 4, tension = 10;

gui::Element<EditorMessage> mod_page_view(const VorlaneGui& s) {
    SynthParams& p = *s.inputs.params;
    auto page = build_mod_page(s.mod_panel, p.env1, p.env2, p.lfo1, p.lfo2, p.mod_matrix,
                               p.bend_range, p.vel)
                    .map(wrap_as_modulation);
    return build_drag_overlay<EditorMessage>(s.mod_panel, std::move(page), wrap_as_modulation);
}

// The page alone in a 1100 x 700 window, through the editor's update.
struct ModPageRun {
    explicit ModPageRun(float zoom = 1) : sim(Sim::of(program, f.gui, nullptr, zoom)) {
        sim->resize({1100, 700});
        sim->frame();
    }
    testing::EditorFixture f;
    testing::PageProgram program{mod_page_view};
    std::unique_ptr<Sim> sim;
    velmik::ModMatrixParams& slots = f.params().mod_matrix;

    void route(std::size_t slot, std::uint8_t source, std::uint8_t target, float amount) {
        platform::plugin::apply_param_changes(
            *f.context, velmik::write_route(slots.slots[slot], source, target, amount));
    }
    void clear_all() {
        for (auto& slot : slots.slots)
            platform::plugin::apply_param_changes(*f.context, velmik::clear_route(slot));
    }
    // Any message brings the next view.
    void refresh() {
        sim->move_to({1099, 699});
        sim->frame();
    }
};

void shoot(ModPageRun& run, const std::string& name, float zoom) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    const std::string file = name + (zoom == 1 ? "@1" : "@1.25") + ".png";
    EXPECT_TRUE(gui::testing::write_png(run.sim->render(), (dir / file).string())) << file;
}

TEST(ModPagePictures, RoutedEmptyDraggingAndArmed) {
    for (const float zoom : {1.0f, 1.25f}) {
        {
            ModPageRun run(zoom);
            run.route(5, lfo1, pitch, 0.05f);
            run.f.params().mod_matrix.slots[3].bypass.set_value(true);
            run.f.params().lfo2.sync.set_plain(5);
            run.refresh();
            shoot(run, "mod_page", zoom);
            run.sim->move_to(run.sim->find("LFO 1")->center());
            run.sim->press();
            run.sim->move_to({500, 500});
            run.sim->frame();
            shoot(run, "mod_page_drag", zoom);
            run.sim->release();
            run.sim->click(run.sim->find("ENV 2")->center());
            run.sim->frame();
            shoot(run, "mod_page_armed", zoom);
        }
        ModPageRun run(zoom);
        run.clear_all();
        run.refresh();
        shoot(run, "mod_page_empty", zoom);
    }
}

} // namespace
} // namespace vorlane
