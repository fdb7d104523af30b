/*
 * Tests when a tooltip is shown and where it lands, by moving a simulated pointer over its content
 * and looking up the text "tip". tooltip_sim turns a TipSetup into a 200 x 100 window with one
 * content box, placed by the padding of a column. The positions expected follow from the box, the
 * tip's size and the gap.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/text.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "tests/platform/gui/widget_harness.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

struct TipSetup {
    Point content{80, 40}; // a 40 x 20 box; the tip "tip" is 24 x 20.8
    TooltipPosition position = TooltipPosition::Top;
    // Empty leaves the tooltip's own default, which the cases below take to be 4.
    std::optional<float> gap;
    Padding padding{0};
};

std::unique_ptr<test::Sim> tooltip_sim(const TipSetup& s) {
    // Captured by value, because the simulator calls the view again after the caller's temporary
    // setup is gone.
    return test::fake_sim([s] {
        Tooltip<std::string> tip(
            Space(Length::fixed(40), Length::fixed(20)),
            [] { return Element<std::string>(text("tip")); }, s.position);
        tip.padding(s.padding);
        if (s.gap)
            tip.gap(*s.gap);
        return Element<std::string>(
            Column<std::string>().padding({s.content.y, 0, 0, s.content.x}).push(std::move(tip)));
    });
}

TEST(Tooltip, ShownWhileThePointerRestsOnItsContentWithNoButtonHeld) {
    auto sim = tooltip_sim({});
    EXPECT_FALSE(sim->find("tip"));
    sim->move_to({90, 45});
    EXPECT_TRUE(sim->find("tip"));
    sim->press();
    EXPECT_FALSE(sim->find("tip")) << "hidden while a button is held";
    sim->release();
    EXPECT_TRUE(sim->find("tip"));
    sim->move_to({10, 10});
    EXPECT_FALSE(sim->find("tip"));
    sim->move_to({90, 45});
    sim->leave();
    EXPECT_FALSE(sim->find("tip"));
    EXPECT_EQ(sim->cursor(), Interaction::None);
}

TEST(Tooltip, PlacedBesideItsContentAndKeptInsideTheWindow) {
    struct Case {
        const char* name;
        TipSetup setup;
        Point tip; // where the tip's text lands
    };
    // The box at (80, 40) has its centre at (100, 50). Above or below, x is 100 - 12 = 88; below,
    // y is 40 + 20 + 4 = 64; to the left, x is 80 - 4 - 24 = 52. Padding 5 makes the tip 34 wide,
    // so it starts at 83 and its text again at 88, but 5 lower. The edge cases are pulled back to
    // 0, to 200 - 24 = 176 or to 100 - 20.8.
    const Case cases[] = {
        {"top, default gap 4", {}, {88, 40 - 4 - 20.8f}},
        {"bottom", {{80, 40}, TooltipPosition::Bottom, std::nullopt, Padding(0)}, {88, 64}},
        {"left", {{80, 40}, TooltipPosition::Left, std::nullopt, Padding(0)}, {52, 50 - 10.4f}},
        {"right, gap 0", {{80, 40}, TooltipPosition::Right, 0.0f, Padding(0)}, {120, 50 - 10.4f}},
        {"padding moves the text in",
         {{80, 40}, TooltipPosition::Bottom, std::nullopt, Padding(5)},
         {88, 69}},
        {"top edge", {{0, 0}, TooltipPosition::Top, std::nullopt, Padding(0)}, {8, 0}},
        {"right edge",
         {{170, 40}, TooltipPosition::Right, std::nullopt, Padding(0)},
         {176, 50 - 10.4f}},
        {"bottom edge",
         {{80, 80}, TooltipPosition::Bottom, std::nullopt, Padding(0)},
         {88, 100 - 20.8f}},
        {"left edge", {{0, 40}, TooltipPosition::Left, std::nullopt, Padding(0)}, {0, 50 - 10.4f}},
    };
    for (const auto& c : cases) {
        auto sim = tooltip_sim(c.setup);
        sim->move_to({c.setup.content.x + 20, c.setup.content.y + 10});
        const auto box = sim->find("tip");
        ASSERT_TRUE(box) << c.name;
        EXPECT_NEAR(box->x, c.tip.x, 1e-3) << c.name;
        EXPECT_NEAR(box->y, c.tip.y, 1e-3) << c.name;
    }
}

TEST(Tooltip, FollowsTheCursorWhenAsked) {
    auto sim = tooltip_sim({{80, 40}, TooltipPosition::FollowCursor, std::nullopt, Padding(0)});
    sim->move_to({90, 55});
    // The pointer takes the place of the content box: the tip starts at its x and ends 4 above it.
    EXPECT_EQ(sim->find("tip")->position(), (Point{90, 55 - 4 - 20.8f}));
    sim->move_to({110, 50});
    EXPECT_EQ(sim->find("tip")->position(), (Point{110, 50 - 4 - 20.8f}));
}

} // namespace
} // namespace platform::gui
