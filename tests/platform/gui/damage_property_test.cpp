/*
 * Clicks through a simulated window and checks after each step that repainting just the changed
 * parts leaves the same pixels as drawing everything anew. A click produces messages, a matching
 * message raises the press count, the view is rebuilt from that count, and its display list goes
 * into one back buffer kept for the whole run. That buffer carries earlier pixels forward, so an
 * area missed in one step shows up as a difference in the comparison.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/tally.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::gui {
namespace {

// A view whose parts change colour, move, appear and vanish with the presses it receives.
struct Scene {
    int presses = 0;

    Element<std::string> view() const {
        // Runs through 0, 0.5 and 1, then starts again: a count of 2 gives 1 and a count of 3
        // gives 0, so the fill changes with each counted press.
        const float lit = static_cast<float>(presses % 3) / 2;
        Column<std::string> column;
        column.spacing(6).padding(8);
        column.push(Row<std::string>()
                        .spacing(4)
                        .push(test::Tally<std::string>("a", test::same))
                        .push(test::Tally<std::string>("b", test::same)));
        column.push(Container<std::string>(text("presses " + std::to_string(presses)).size(13))
                        .padding(Padding(3, 6))
                        .style({Color{0.9f, 0.9f, 0.9f, 1}, Background{Color{lit, 0.2f, 0.3f, 1}},
                                Border{Color{0.5f, 0.5f, 0.5f, 1}, 1, Radius(4)}}));
        // Present on odd counts only, so each counted press either adds or removes this child.
        if (presses % 2 == 1)
            column.push(Container<std::string>(Space(Length::fixed(30), Length::fixed(12)))
                            .style({std::nullopt, Background{Color{0.1f, 0.8f, 0.4f, 1}}, {}}));
        Stack<std::string> stack;
        // The dot lies over the column and moves 7.3 per press, from 60 to 67.3 and on, so what it
        // uncovers must be painted again.
        stack.push(std::move(column))
            .push(Pin<std::string>(Container<std::string>(Space(Length::fixed(9), Length::fixed(9)))
                                       .style({std::nullopt,
                                               Background{Color{1, 0.5f, 0, 1}},
                                               {{}, 0, Radius(4.5f)}}))
                      .x(60 + 7.3f * static_cast<float>(presses))
                      .y(15));
        return stack;
    }
};

class DamageProperty : public ::testing::TestWithParam<float> {};

TEST_P(DamageProperty, PaintingOnlyTheDamageEqualsAFullRepaint) {
    const float scale = GetParam();
    const Size logical{160, 110};
    Scene scene;
    // Both lambdas hold scene by reference, so a count raised by the second is seen the next time
    // the first builds the view.
    testing::Simulator<std::string> sim([&] { return scene.view(); },
                                        [&](const std::string& m) {
                                            if (m.find("pressed") != std::string::npos)
                                                ++scene.presses;
                                        },
                                        logical, scale);
    BackBuffer buffer(static_cast<int>(std::lround(logical.width * scale)),
                      static_cast<int>(std::lround(logical.height * scale)), scale);

    const auto check = [&](const char* step) {
        const DisplayList list = sim.display();
        buffer.draw(list);
        EXPECT_EQ(buffer.raster().image(), render_image(list, logical, scale)) << step;
    };
    check("first frame");
    const Point a{18, 18}, b{42, 18};
    for (int i = 0; i < 5; ++i) {
        sim.click(i % 2 ? b : a);
        check("after a press");
    }
    check("an unchanged frame");
    // The check above has just drawn this same view, so a second draw must find no difference.
    EXPECT_TRUE(buffer.draw(sim.display()).empty()) << "nothing changed: nothing painted";
}

INSTANTIATE_TEST_SUITE_P(Zooms, DamageProperty, ::testing::Values(1.0f, 1.25f, 2.0f));

} // namespace
} // namespace platform::gui
