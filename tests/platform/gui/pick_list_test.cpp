/*
 * Drives a pick list through a simulated window: clicks, moves and wheel steps go in, and the
 * tests read back published messages, the bounds of visible labels, the cursor and the drawn
 * shapes. A label that only the menu shows tells whether the menu is open, since find yields
 * nothing for it while the menu is closed. Positions are computed from the field and row heights,
 * so a change of text size or padding in the widget has to be carried into those constants.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "tests/platform/gui/tally.hpp"
#include "tests/platform/gui/widget_harness.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace platform::gui {
namespace {

using test::Strings;

// At 16 px with padding (5, 10): the field is 30.8 high, menu rows 28.8 from y = 30.8.
constexpr float field_height = 30.8f, row = 28.8f;

// The first callback makes the message and the second the label. The "picked " prefix keeps the
// two apart, so an expected "picked Saw" can only have come through the selection callback.
PickList<std::string, std::string> waves(std::optional<std::string> selected,
                                         std::vector<std::string> options = {"Saw", "Square",
                                                                             "Sine"}) {
    return {std::move(options), std::move(selected),
            [](std::string s) { return s.insert(0, "picked "); },
            [](const std::string& s) { return s; }};
}

// Gives the vertical centre of menu row i for a menu that starts at top. Row 2 under the field is
// at 30.8 + 57.6 + 14.4 = 102.8.
Point row_point(size_t i, float top = field_height) {
    return {20, top + row * static_cast<float>(i) + row / 2};
}

TEST(PickList, APressOnARowPublishesEvenTheCurrentOptionAndCloses) {
    auto sim = test::fake_sim([] { return test::at_origin(waves("Sine")); }, {}, {200, 200});
    EXPECT_FALSE(sim->find("Saw"));
    sim->click({10, 10});
    ASSERT_TRUE(sim->find("Saw"));
    // A row is 8 px higher than its 20.8 px line of text, which puts the label 4 px below the
    // row's top.
    EXPECT_NEAR(sim->find("Saw")->y, field_height + 4, 1e-3);
    sim->click(row_point(0));
    EXPECT_FALSE(sim->find("Saw")) << "closed";
    sim->click({10, 10});
    sim->click(row_point(2));
    EXPECT_EQ(sim->messages(), (Strings{"picked Saw", "picked Sine"}));
}

TEST(PickList, APressOutsideClosesTheMenuAndIsConsumed) {
    auto sim = test::fake_sim(
        [] {
            return Element<std::string>(Row<std::string>()
                                            .push(waves("Saw"))
                                            .push(Space::width(Length::fill()))
                                            .push(test::Tally<std::string>("t", test::same)));
        },
        {}, {200, 200});
    sim->click({10, 10});
    sim->click({190, 5}); // on the tally, but the open menu takes it
    EXPECT_TRUE(sim->messages().empty());
    EXPECT_FALSE(sim->find("Square"));
    // The menu is closed by now, so this press reaches the tally and accounts for the single "t
    // pressed" below.
    sim->click({190, 5});
    sim->click({10, 10});
    sim->click({10, 10}); // the field itself is outside the menu: it closes
    EXPECT_EQ(sim->messages(), (Strings{"t pressed"}));
    EXPECT_FALSE(sim->find("Square"));
}

TEST(PickList, TheMenuOpensAboveWithoutRoomBelow) {
    auto sim = test::fake_sim(
        [] {
            return Element<std::string>(
                Column<std::string>().padding({110, 0, 0, 0}).push(waves("Sine")));
        },
        {}, {200, 150});
    sim->click({10, 120});
    ASSERT_TRUE(sim->find("Saw"));
    // The field ends at 140.8 in a window 150 high, which leaves 9.2 px for three rows of 86.4 px
    // in total. Above the field there are 110 px, so the menu starts at 110 - 86.4 = 23.6.
    EXPECT_NEAR(sim->find("Saw")->y, 110 - 3 * row + 4, 1e-3);
    sim->click({20, 110 - 3 * row + row / 2});
    EXPECT_EQ(sim->messages(), (Strings{"picked Saw"}));
}

TEST(PickList, ALongMenuShowsTwelveRowsScrollsByWheelAndRevealsTheSelection) {
    std::vector<std::string> many;
    for (int i = 0; i < 42; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "o%d", i);
        many.emplace_back(name);
    }
    std::string selected = "o5";
    auto sim =
        test::fake_sim([&] { return test::at_origin(waves(selected, many)); }, {}, {200, 700});
    sim->click({10, 10});
    EXPECT_TRUE(sim->find("o11"));
    EXPECT_FALSE(sim->find("o12"));
    sim->move_to(row_point(3));
    sim->scroll(mouse::Lines{0, -1}); // away from the top: 40 px
    EXPECT_FALSE(sim->find("o0"));
    // Row 1 now starts 11.2 px above the menu's top edge, but its label reaches below that edge
    // and is still found. Row 0 has left the view entirely.
    EXPECT_NEAR(sim->find("o1")->y, field_height + row - 40 + 4, 1e-3);
    for (int i = 0; i < 40; ++i)
        sim->scroll(mouse::Lines{0, -1});
    // With 42 rows and 12 in view the menu can scroll 30 rows, or 864 px. The 41 wheel steps ask
    // for 1640 px, so the offset has to stop at the limit, where the window's row 11 is option 41.
    EXPECT_NEAR(sim->find("o41")->bottom(), field_height + 12 * row - 4, 1e-3) << "held at the end";
    sim->click(row_point(11));
    EXPECT_EQ(sim->messages(), (Strings{"picked o41"}));

    // The view captures this string by reference, so later builds use the new value. Option 30
    // lies beyond the first twelve rows and is found only if opening the menu scrolls to it.
    selected = "o30";
    sim->click({10, 10});
    EXPECT_TRUE(sim->find("o30"));
}

TEST(PickList, TheFieldLabelsAnyValueAndDrawsTheChevronAsAPath) {
    auto sim = test::fake_sim([] { return test::at_origin(waves("Triangle")); });
    ASSERT_TRUE(sim->find("Triangle")) << "a value that is not an option still shows";
    const auto shapes = sim->display().all<GeometryCommand>();
    ASSERT_EQ(shapes.size(), 1u);
    const auto& ops = shapes[0]->geometry.ops();
    ASSERT_EQ(ops.size(), 1u);
    const auto& stroke = std::get<StrokeOp>(ops[0]);
    EXPECT_EQ(stroke.stroke.width, 1.25f);
    EXPECT_EQ(stroke.stroke.cap, LineCap::Round);
    EXPECT_EQ(stroke.path.segments().size(), 3u) << "two segments";
    EXPECT_NEAR(stroke.path.bounds().width, 0.55f * 16, 1e-4);
}

TEST(PickList, TheMenuOwnsTheCursorAndHidesThePointerFromWhatLiesBeneath) {
    auto sim = test::fake_sim(
        [] {
            auto below = MouseArea<std::string>(Space(Length::fill(), Length::fill()))
                             .interaction(Interaction::Grab)
                             .on_enter("enter")
                             .on_exit("exit");
            return Element<std::string>(
                Column<std::string>().push(waves("Saw")).push(std::move(below)));
        },
        {}, {200, 200});
    sim->click({10, 10});
    sim->move_to(row_point(1));
    EXPECT_EQ(sim->cursor(), Interaction::Pointer);
    sim->move_to({150, 50}); // beside the menu, over the area
    EXPECT_EQ(sim->cursor(), Interaction::Grab);
    sim->move_to(row_point(1));
    sim->press();
    sim->release();
    // One pixel below the last position. The pick has closed the menu, so the area underneath sees
    // the pointer again and publishes its second "enter".
    sim->move_to(row_point(1, field_height + 1));
    EXPECT_EQ(sim->cursor(), Interaction::Grab);
    EXPECT_EQ(sim->messages(), (Strings{"enter", "exit", "picked Square", "enter"}));
}

} // namespace
} // namespace platform::gui

namespace platform::gui {
namespace {

// The selection callback runs first and the map is applied to its result, which gives "outer
// picked Square" even though the press lands on the menu and not on the field.
TEST(PickList, AMappedListPublishesThroughItsMapFromTheMenu) {
    auto sim = test::fake_sim(
        [] {
            Element<std::string> inner = waves("Saw");
            return test::at_origin(
                std::move(inner).map([](std::string s) { return s.insert(0, "outer "); }));
        },
        {}, {200, 200});
    sim->click({10, 10});
    sim->click(row_point(1));
    EXPECT_EQ(sim->messages(), (test::Strings{"outer picked Square"}));
}

} // namespace
} // namespace platform::gui
