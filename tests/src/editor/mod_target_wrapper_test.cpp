/*
 * Checks the labels that show which sources reach a target and that take a new route when clicked.
 * The simulator builds the labels from the fixture's panel state and parameters and sends their
 * messages back through the fixture, so a click ends in the real route table. Tests set hover or
 * arming directly in the state and call rebuild() before they look.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/mod_target_wrapper.hpp"
#include "src/editor/palette.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

namespace gui = platform::gui;

constexpr std::uint8_t env1 = 0, lfo2 = 3, pitch = 1;

// The main page's three labels, through the editor's own update.
class ModTargetWrapper : public ::testing::Test {
protected:
    testing::EditorFixture f;
    // Each item pairs a target index with its label; the indices are out of order, so a label's
    // place in the row says nothing about its target.
    const ModTargetItem items[3] = {{3, "Amp"}, {1, "Pitch"}, {2, "Pan"}};
    gui::testing::Simulator<EditorMessage> sim{
        [this] {
            auto row = build_mod_target_wrapper(f.gui.mod_panel, items, f.params().mod_matrix,
                                                f.clock.now());
            return gui::Container<EditorMessage>(std::move(row).map(wrap_as_modulation))
                .padding(gui::Padding(60));
        },
        [this](EditorMessage m) { f.send(std::move(m)); }};

    // State set by the test reaches the next view; a resize asks for one.
    void rebuild() {
        sim.resize({1100, 700});
        sim.frame();
    }
    gui::Color colour_of(std::string_view label) {
        for (const auto* t : sim.display().all<gui::TextCommand>())
            if (t->content() == label)
                return t->color;
        ADD_FAILURE() << label;
        return {};
    }
    // Counts only borders exactly 1 px wide in exactly this colour.
    std::size_t frames_in(gui::Color c) {
        std::size_t n = 0;
        for (const auto* q : sim.display().all<gui::QuadCommand>())
            n += q->quad.border.color == c && q->quad.border.width == 1;
        return n;
    }
};

TEST_F(ModTargetWrapper, LabelsShowRoutesAndLightWithTheHoveredSource) {
    sim.frame();
    EXPECT_EQ(colour_of("Amp"), palette::muted); // Env 1 -> Amp of a new record
    EXPECT_TRUE(sim.find("E1"));
    EXPECT_EQ(colour_of("Pitch"), palette::disabled);
    // Env 1 is routed to Amp alone among the three, so one label lights up and one frame appears.
    f.gui.mod_panel.hovered_source = env1;
    rebuild();
    EXPECT_EQ(colour_of("Amp"), f.gui.mod_panel.accent);
    EXPECT_EQ(frames_in(f.gui.mod_panel.accent), 1u);
}

TEST_F(ModTargetWrapper, WhileArmedEveryLabelIsFramedAndAClickRoutesIt) {
    f.gui.mod_panel.armed_source = lfo2;
    rebuild();
    EXPECT_EQ(frames_in(gui::Color::rgb8(94, 206, 109)), 3u);
    ASSERT_TRUE(sim.click("Pitch"));
    sim.frame();
    // Slots 0 to 4 hold the default routes, so the click fills slot 5, with an amount of 0.5.
    const velmik::ModRoute written = velmik::snapshot_route_table(f.params().mod_matrix)[5];
    EXPECT_EQ(written.source, lfo2);
    EXPECT_EQ(written.target, pitch);
    EXPECT_FLOAT_EQ(written.amount, 0.5f);
}

} // namespace
} // namespace vorlane
