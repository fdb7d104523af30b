/*
 * Renders styled widgets into images through a simulator and compares single pixels or small
 * regions with palette colours, so a style is checked as it is drawn. A view goes through look()
 * into a simulator; a test then moves, clicks or types, and Look::at renders the current state
 * again before it reads a point. Points are in logical pixels and rest on the backdrop's 20 px
 * padding plus the widget's own padding and text height. The order of events matters, since hover,
 * press, focus and an open menu carry over from one check to the next.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/testing/probe.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/pick_list.hpp"
#include "platform/gui/widgets/text.hpp"
#include "platform/gui/widgets/text_input.hpp"
#include "platform/gui/widgets/tooltip.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/widget_styles.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using namespace platform::gui;
using platform::gui::testing::Probe;
using Sim = platform::gui::testing::Simulator<std::string>;

// Images of the styled widgets on the window's backdrop, at 1.25 so edges fall between pixels.
Element<std::string> backdrop(Element<std::string> content) {
    // The 20 px of padding puts the content's top left corner at (20, 20), the origin of the
    // coordinates in the tests. Changing it moves the sampled points off their borders and fills.
    return Container<std::string>(Column<std::string>().padding(20).push(std::move(content)))
        .width(Length::fill())
        .height(Length::fill())
        .style(tinted_background_style(palette::background));
}

// Blends top onto an opaque below and returns an opaque colour; below.a is not read. With top.a =
// 0.6 a channel becomes 0.6 of top plus 0.4 of below, the pixel expected where a translucent
// border or selection lies on the field.
Color over(Color top, Color below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1};
}

struct Look {
    std::unique_ptr<Sim> sim;
    Image image;
    // Renders again on each call, so the colour reflects the events sent since the last one, and
    // keeps the image for later Probe calls on l.image.
    Color at(Point p) {
        image = sim->render();
        return Probe(image).color_at(p);
    }
};

// The image starts empty, so at() or an explicit render must come before l.image is read.
Look look(Sim::View view, Size window = {240, 200}) {
    return {
        std::make_unique<Sim>(std::move(view), std::function<void(std::string)>{}, window, 1.25f),
        {}};
}

TEST(WidgetLook, PlainButtonLightsItsBackgroundNotItsBorder) {
    auto l = look([] {
        return backdrop(Button<std::string>(text("Copy").size(11))
                            .padding({8, 10})
                            .style(plain_button_style)
                            .on_press("copy"));
    });
    // The button starts at (20, 20); its top padding is 8 px of plain background.
    const Point inside{40, 23}, edge{40, 20.4f};
    // y = 20.4 is 25.5 in device pixels at 1.25, the middle of the first row of the 1 px border
    // (25 to 26.25), so edge reads the border unblended. y = 23 lies below the border and above
    // the text, which starts at 28.
    EXPECT_TRUE(Probe::near(l.at(inside), palette::field));
    EXPECT_TRUE(Probe::near(l.at(edge), palette::track));
    l.sim->move_to({30, 30});
    EXPECT_TRUE(Probe::near(l.at(inside), palette::panel));
    EXPECT_TRUE(Probe::near(l.at(edge), palette::track));
    // There is no release, so the next render shows the pressed state, which shares the hovered
    // fill.
    l.sim->press();
    EXPECT_TRUE(Probe::near(l.at(inside), palette::panel));
}

TEST(WidgetLook, PickListBorderOnHoverAndOpenAndItsMenu) {
    // The chosen value 1.0 is the second of three options, so the menu's mark has to be on the
    // second row and not on the first.
    auto l = look([] {
        return backdrop(PickList<float, std::string>(
                            {0.5f, 1.0f, 1.25f}, 1.0f, [](float) { return std::string("z"); },
                            [](const float& z) { return z == 1.0f ? "100%" : "other"; })
                            .padding({8, 10})
                            .text_size(11)
                            .style(pick_list_style(palette::accent))
                            .menu_style(pick_list_menu_style()));
    });
    const Point edge{45, 20.4f}, inside{45, 23};
    const Color lit = over(palette::accent.with_alpha(0.6f), palette::field);
    EXPECT_TRUE(Probe::near(l.at(edge), palette::track));
    EXPECT_TRUE(Probe::near(l.at(inside), palette::field));
    l.sim->move_to({30, 30});
    EXPECT_TRUE(Probe::near(l.at(edge), lit, 3));
    l.sim->press();
    l.sim->release();
    // The pointer leaves for y = 150, below the three rows (50.3 + 3 * 22.3 = 117.2), so the lit
    // border can come from the open state alone.
    l.sim->move_to({150, 150});
    EXPECT_TRUE(Probe::near(l.at(edge), lit, 3)) << "open, the pointer elsewhere";
    // The field is 8 + 14.3 + 8 high; rows of 22.3 follow, the current option's marked.
    const float menu_top = 20 + 30.3f;
    // menu_top is 50.3, so the two samples are at y = 53.3 and y = 75.6, each 3 px into its row.
    EXPECT_TRUE(Probe::near(l.at({45, menu_top + 3}), palette::field)) << "first row";
    EXPECT_TRUE(Probe::near(l.at({45, menu_top + 22.3f + 3}), palette::track))
        << "the current option";
    // Reads the image left by the last at(). The region spans y = 22 to 48, inside the field's 20
    // to 50.3, so its top and bottom borders and the menu do not count as ink.
    const auto chevron = Probe(l.image).ink_bbox(palette::field, 4, {62, 22, 14, 26});
    EXPECT_TRUE(chevron.has_value()) << "the handle is inked";
}

TEST(WidgetLook, SearchFieldBorderCaretAndSelectionWhileFocused) {
    // Declared before l, so it outlives the view that reads it by reference and the handler that
    // writes it.
    std::string value = "abc";
    auto l = look([&] {
        return backdrop(TextInput<std::string>("Search", value)
                            .padding({8, 10})
                            .size(12)
                            .style(search_input_style)
                            .on_input([&](std::string s) { return value = s; }));
    });
    const Point edge{120, 20.4f};
    l.sim->move_to({120, 30});
    EXPECT_TRUE(Probe::near(l.at(edge), palette::track)) << "hovered, not focused";
    // x = 200 is well to the right of the three letters, so the click focuses the field and puts
    // the caret after them, where the count below looks.
    l.sim->click({200, 30});
    EXPECT_TRUE(Probe::near(l.at(edge), palette::hover));
    const Rect inner{30, 28, 200, 15.6f};
    EXPECT_GT(Probe(l.image).count(palette::text, 40, {50, 28, 20, 15.6f}), 0)
        << "the caret after the text";
    l.sim->key(keyboard::Physical::KeyA, {false, true, false, false});
    // No at() call follows the key, so the image has to be renewed by hand or the count would run
    // on the one from before the selection.
    l.image = l.sim->render();
    const Color selection = over(palette::accent.with_alpha(0.35f), palette::field);
    EXPECT_GT(Probe(l.image).count(selection, 3, inner), 20);
}

TEST(WidgetLook, TooltipBubbleAboveItsContent) {
    auto l = look([] {
        auto bubble = [] {
            return Element<std::string>(Container<std::string>(text("hint").size(11))
                                            .padding({4, 8})
                                            .style(panel_style_r4b()));
        };
        return backdrop(Column<std::string>()
                            .padding({60, 0, 0, 0})
                            .push(Tooltip<std::string>(Space(Length::fixed(40), Length::fixed(20)),
                                                       std::move(bubble), TooltipPosition::Top)));
    });
    // The Column's 60 px on top of the backdrop's 20 put the 40 by 20 content at y = 80 to 100. y
    // = 75 is where the bubble will appear, so it has to show the backdrop before the hover.
    EXPECT_TRUE(Probe::near(l.at({40, 75}), palette::background));
    l.sim->move_to({40, 90});
    // The bubble is 22.3 high, 4 px above the content at y = 80.
    EXPECT_TRUE(Probe::near(l.at({40, 80 - 4 - 0.4f}), palette::track)) << "its border";
    // The bubble runs from y = 53.7 to 76: 22.3 is the 14.3 text line plus 4 px of padding twice.
    // The sample at 55.7 is past the 1 px border and above the text at 57.7.
    EXPECT_TRUE(Probe::near(l.at({40, 80 - 4 - 22.3f + 2}), palette::panel)) << "its fill";
}

} // namespace
} // namespace vorlane
