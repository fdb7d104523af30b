/*
 * Tests the button through a simulated window: pointer moves, presses and releases go in, and
 * messages, frame requests and draw commands come out. The button is built anew by a view
 * function, so a test changes its state through captured variables. A wrapping mouse area reveals
 * whether the button captured a press.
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

// "Go" at 16 px with padding 10: a 36 x 40.8 button at the origin.
Element<std::string> go_button(bool enabled, ButtonStyleFn style = default_button_style) {
    // The padding takes 20 from each dimension, which leaves 16 x 20.8 for the text.
    Button<std::string> b(text("Go"));
    b.padding(10).style(std::move(style));
    // A button is disabled simply by having no press message.
    if (enabled)
        b.on_press("go");
    return b;
}

TEST(Button, ClicksOnlyInsideAndWrappersSeeWhatItCaptured) {
    struct Case {
        const char* name;
        bool enabled;
        Point press, release;
        Strings expected;
    };
    // The point (150, 80) lies outside the 36 x 40.8 button. The message "go" needs both press and
    // release inside, and "area" appears only when the button let the press through.
    const Case cases[] = {
        {"a click inside", true, {10, 10}, {12, 12}, {"press captured", "go"}},
        {"a release outside only disarms", true, {10, 10}, {150, 80}, {"press captured"}},
        {"a press outside does nothing", true, {150, 80}, {10, 10}, {"press ignored"}},
        // Disabled: nothing sent, nothing captured, so the wrapping area takes the press.
        {"disabled", false, {10, 10}, {10, 10}, {"area", "press captured"}},
    };
    for (const auto& c : cases) {
        test::HarnessProgram program;
        test::Harness h;
        h.view = [&] {
            return test::at_origin(MouseArea<std::string>(go_button(c.enabled)).on_press("area"));
        };
        auto sim = test::harness_sim(program, h);
        sim->move_to(c.press);
        sim->press();
        sim->move_to(c.release);
        sim->release();
        EXPECT_EQ(sim->messages(), c.expected) << c.name;
    }
}

TEST(Button, StatusFollowsThePointerAndAsksForADrawOnlyWhenItChanges) {
    std::vector<ButtonStatus> seen;
    bool enabled = true;
    auto record = [&](ButtonStatus s) {
        seen.push_back(s);
        return default_button_style(s);
    };
    auto sim = test::fake_sim([&] { return test::at_origin(go_button(enabled, record)); });
    // Drawing is what calls the style function, so the last recorded status is the one just drawn.
    const auto status = [&] {
        sim->display();
        return seen.back();
    };
    sim->frame();
    EXPECT_EQ(status(), ButtonStatus::Active);
    sim->move_to({5, 5});
    EXPECT_TRUE(sim->frame());
    EXPECT_EQ(status(), ButtonStatus::Hovered);
    sim->move_to({6, 6});
    EXPECT_FALSE(sim->frame()) << "still hovered: nothing to draw";
    sim->press();
    EXPECT_EQ(status(), ButtonStatus::Pressed);
    // Leaving with the button held shows Active but does not disarm it, so coming back shows
    // Pressed again without a new press.
    sim->move_to({100, 80});
    EXPECT_EQ(status(), ButtonStatus::Active) << "held outside";
    sim->move_to({5, 5});
    EXPECT_EQ(status(), ButtonStatus::Pressed);
    sim->release();
    EXPECT_EQ(status(), ButtonStatus::Hovered);
    EXPECT_EQ(sim->cursor(), Interaction::Pointer);

    // The view captures this by reference, so the change takes effect only when the view runs
    // again.
    enabled = false;
    sim->click({5, 5}); // publishes nothing: rebuild by hand through a resize
    sim->resize({200, 100});
    EXPECT_EQ(status(), ButtonStatus::Disabled);
    EXPECT_EQ(sim->cursor(), Interaction::None);
}

TEST(Button, TheStyleColoursItsContent) {
    auto sim = test::fake_sim([] {
        return test::at_origin(go_button(true, [](ButtonStatus) {
            return ButtonStyle{Color{0, 0, 1, 1}, Color{1, 0, 0, 1}, {}};
        }));
    });
    const auto texts = sim->display().all<TextCommand>();
    ASSERT_EQ(texts.size(), 1u);
    // The style's second colour reaches the text although the text widget sets none itself.
    EXPECT_EQ(texts[0]->color, (Color{1, 0, 0, 1}));
    const auto quads = sim->display().all<QuadCommand>();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0]->quad.bounds, (Rect{0, 0, 36, 40.8f}));
}

} // namespace
} // namespace platform::gui
