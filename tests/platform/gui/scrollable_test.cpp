#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "platform/gui/widgets/scrollable.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/widget_harness.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using test::Strings;

// Ten 40-px rows in a 100-px viewport (300 px to scroll), and a button below it at y = 100.
Element<std::string> rows(int count = 10) {
    Column<std::string> list;
    for (int i = 0; i < count; ++i) {
        std::string name = std::to_string(i).insert(0, "row ");
        list.push(Button<std::string>(text(name))
                      .width(Length::fill())
                      .height(Length::fixed(40))
                      .on_press(name));
    }
    return Column<std::string>()
        .push(Scrollable<std::string>(std::move(list)).height(Length::fixed(100)))
        .push(Button<std::string>(text("below")).on_press("below"));
}

// The drawn top of a row's label; labels sit 5 px into their 40-px rows.
float top_of(test::Sim& sim, int i) {
    return sim.find(std::to_string(i).insert(0, "row "))->y;
}

TEST(Scrollable, TheWheelScrollsWithinTheContent) {
    auto sim = test::fake_sim([] { return rows(); }, {}, {200, 200});
    sim->move_to({50, 50});
    struct Step {
        std::variant<mouse::Lines, mouse::Pixels> delta;
        float offset;
    };
    const Step steps[] = {
        {mouse::Lines{0, -1}, 40},  {mouse::Pixels{0, -25}, 65},
        {mouse::Lines{0, 1}, 25},   {mouse::Lines{0, 3}, 0}, // held at the top
        {mouse::Lines{0, -9}, 300},                          // and at the end
    };
    for (const auto& s : steps) {
        std::visit([&](auto d) { sim->scroll(d); }, s.delta);
        EXPECT_NEAR(top_of(*sim, 0), 5 - s.offset, 1e-3) << s.offset;
    }
    EXPECT_NEAR(top_of(*sim, 9), 360 + 5 - 300, 1e-3);
}

TEST(Scrollable, TheContentSeesTheCursorScrolledAndNoneOutsideTheViewport) {
    auto sim = test::fake_sim([] { return rows(); }, {}, {200, 200});
    sim->click({50, 50}); // row 1 at the start
    sim->scroll(mouse::Lines{0, -1});
    sim->click({50, 50});  // 40 px further down the content: row 2
    sim->click({20, 110}); // below the viewport, where row 3 would be unscrolled: the button below
    EXPECT_EQ(sim->messages(), (Strings{"row 1", "row 2", "below"}));
    for (const auto& c : sim->display().commands) {
        const auto* t = std::get_if<TextCommand>(&c.draw);
        if (t && t->content().rfind("row", 0) == 0) {
            EXPECT_LE(c.clip.bottom(), 100.0f) << "clipped to the viewport";
        }
    }
}

TEST(Scrollable, TheThumbDragsAndTheRailJumps) {
    // Thumb: 100 * 100 / 400 = 25 px high, 75 px of travel for 300 px of content.
    auto sim = test::fake_sim([] { return rows(); }, {}, {200, 200});
    sim->drag({197, 10}, {197, 47.5f});
    EXPECT_NEAR(top_of(*sim, 4), 160 + 5 - 150, 1e-3);
    EXPECT_TRUE(sim->messages().empty()) << "the rows beneath the thumb saw nothing";
    sim->click({197, 95}); // the rail below the thumb: the thumb's middle goes there
    EXPECT_NEAR(top_of(*sim, 9), 360 + 5 - 300, 1e-3);
}

TEST(Scrollable, TheWheelIsCapturedOnlyWhileTheContentCanScroll) {
    for (const auto& [count, expected] :
         {std::pair{2, "wheel ignored"}, std::pair{10, "wheel captured"}}) {
        test::HarnessProgram program;
        test::Harness h{[count = count] { return rows(count); }};
        h.window = {200, 200};
        auto sim = test::harness_sim(program, h);
        sim->move_to({50, 50});
        sim->scroll(mouse::Lines{0, -1});
        EXPECT_EQ(sim->messages(), (Strings{expected})) << count;
    }
}

} // namespace
} // namespace platform::gui

namespace platform::gui {
namespace {

TEST(Scrollable, OverlaysOfScrolledContentOpenWhereTheirOwnerIsDrawn) {
    auto sim = test::fake_sim(
        [] {
            Column<std::string> list;
            list.push(Space::height(Length::fixed(60)));
            list.push(PickList<std::string, std::string>(
                {"a", "b"}, "a", [](std::string s) { return s; },
                [](const std::string& s) { return s; }));
            list.push(Space::height(Length::fixed(200)));
            return Element<std::string>(
                Scrollable<std::string>(std::move(list)).height(Length::fixed(100)));
        },
        {}, {200, 200});
    sim->move_to({10, 50});
    sim->scroll(mouse::Lines{0, -1}); // the field now sits at y = 20
    sim->click({10, 30});
    ASSERT_TRUE(sim->find("b"));
    EXPECT_NEAR(sim->find("b")->y, 20 + 30.8f + 28.8f + 4, 1e-3);
    sim->click({10, 20 + 30.8f + 28.8f + 10});
    EXPECT_EQ(sim->messages(), (test::Strings{"b"}));
}

} // namespace
} // namespace platform::gui
