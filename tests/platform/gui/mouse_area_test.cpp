/*
 * Tests what a MouseArea adds around its content: enter and exit messages, presses and releases
 * that no child took, and a cursor for places where the content has none. A simulator rebuilds the
 * view and feeds it pointer events, and the tests compare the messages or the cursor that come
 * out.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/mouse_area.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/widget_harness.hpp"

#include <gtest/gtest.h>

namespace platform::gui {
namespace {

using test::Strings;

Element<std::string> box(float w = 40, float h = 20) {
    return Space(Length::fixed(w), Length::fixed(h));
}

MouseArea<std::string> hover_area(Element<std::string> content) {
    return std::move(MouseArea<std::string>(std::move(content)).on_enter("enter").on_exit("exit"));
}

// An 8-px button that sends "button", then a 40 x 20 space.
Element<std::string> button_beside_box() {
    // Without padding the button is as wide as its text, so (2, 5) is over the button and (20, 5)
    // over the space, which runs from 8 to 48.
    return Row<std::string>()
        .push(Button<std::string>(text("b")).padding(0).on_press("button"))
        .push(box());
}

TEST(MouseArea, EntersAndExitsWithThePointerAndTheWindow) {
    auto sim = test::fake_sim([] { return test::at_origin(hover_area(box())); });
    sim->move_to({5, 5});
    // Still inside, so no second enter follows; leaving the 40 x 20 area and leaving the window
    // each send one exit.
    sim->move_to({6, 6});
    sim->move_to({100, 80});
    sim->move_to({5, 5});
    sim->leave();
    sim->move_to({7, 7});
    EXPECT_EQ(sim->messages(), (Strings{"enter", "exit", "enter", "exit", "enter"}));
}

// The click moves the pointer in, and the button's message then hides the area. The exit has to
// come from the dropped area, as the new view has nothing that could send it.
TEST(MouseArea, AHoveredAreaThatIsDroppedSendsItsExit) {
    bool shown = true;
    auto sim = test::fake_sim(
        [&] {
            if (!shown)
                return test::at_origin(box());
            return test::at_origin(hover_area(Button<std::string>(text("x")).on_press("hide")));
        },
        [&](const std::string& m) { shown = shown && m != "hide"; });
    // The update also sees the later exit message; shown stays false because it is combined with
    // its old value.
    sim->click({5, 5});
    EXPECT_EQ(sim->messages(), (Strings{"enter", "hide", "exit"}));
    sim->move_to({6, 6});
    EXPECT_EQ(sim->messages().size(), 3u) << "nothing left to hover";
}

TEST(MouseArea, PressesAndReleasesOnlyWhatNoChildTook) {
    // The button's press is its own; the area's space beside it gives the area its press.
    auto sim = test::fake_sim([] {
        auto content = button_beside_box();
        return test::at_origin(
            MouseArea<std::string>(std::move(content)).on_press("down").on_release("up"));
    });
    // One click on the button, one on the area beside it and one outside both, which sends
    // nothing.
    sim->click({2, 5});
    sim->click({20, 5});
    sim->click({150, 80});
    EXPECT_EQ(sim->messages(), (Strings{"button", "down", "up"}));
}

TEST(MouseArea, ItsCursorAppliesWhereTheContentHasNone) {
    auto sim = test::fake_sim([] {
        auto content = button_beside_box();
        return test::at_origin(
            MouseArea<std::string>(std::move(content)).interaction(Interaction::Grab));
    });
    // The button's own cursor wins over the area's, and outside the area neither applies.
    const std::pair<Point, Interaction> cases[] = {{{2, 5}, Interaction::Pointer},
                                                   {{20, 5}, Interaction::Grab},
                                                   {{150, 80}, Interaction::None}};
    for (const auto& [at, kind] : cases) {
        sim->move_to(at);
        EXPECT_EQ(sim->cursor(), kind) << at.x;
    }
}

} // namespace
} // namespace platform::gui
