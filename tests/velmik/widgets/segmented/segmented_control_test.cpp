/*
 * Checks a segmented choice control from its geometry up to whole gestures. The two builders make
 * a row of text labels and a row of curve previews, and a test hands the control to a Driver,
 * which feeds it pointer events and exposes the edit log, the flags and the widget state. Most
 * numbers come from a 200 x 28 row of four options, so the pointer positions depend on the
 * rectangles that the first test fixes. The drawing tests put the control through draw() with the
 * Driver's tree and layout and read the resulting display list.
 */
#include "platform/gui/testing/fake_text_engine.hpp"
#include "src/dsp/excitation.hpp"
#include "tests/velmik/widgets/control_harness.hpp"
#include "tests/velmik/widgets/test_params.hpp"
#include "velmik/src/widgets/segmented/segmented_control.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using test::Driver;
using test::Strings;

// The control reads the parameter again on later calls instead of keeping a copy of its value, so
// p must outlive the returned control.
SegmentedControl four_labels(ChoiceParameter& p) {
    return SegmentedControl(p, {"LP", "HP", "BP", "Notch"});
}

SegmentedControl strike_shapes(ChoiceParameter& p) {
    std::vector<SegmentOption> shapes;
    // One preview function serves all seven options; the index i stored beside it tells the curves
    // apart.
    for (uint8_t i = 0; i < 7; ++i)
        shapes.emplace_back(ShapeFunction{vorlane::strike_shape_preview, i});
    SegmentedControl c(p, std::move(shapes));
    c.custom_height = 24;
    return c;
}

// State kept in the Driver's tree survives from one call to the next, so drawing twice with one
// Driver tests reuse and a new Driver starts without it.
gui::DisplayList draw(const SegmentedControl& c, Driver& d) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    c.draw(d.tree(), r, {}, d.layout(), d.cursor, {0, 0, 500, 500});
    return r.take();
}

TEST(SegmentedControl, RowSegmentsAndGridCellsSitWhereTheirInsetsAndGapsPutThem) {
    ChoiceParameter p = test::choice_param("Mode", 4);
    const SegmentedControl row = four_labels(p);
    const gui::Rect b{0, 0, 200, 28};
    // The inset of 2 leaves 196 of the 200 wide, and three gaps of 2 leave 190, so a segment is
    // 47.5 wide and the next starts 49.5 further on: 2, 51.5, 101, 150.5.
    const float xs[] = {2, 51.5f, 101, 150.5f};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(row.option_rect(b, i), (gui::Rect{xs[i], 2, 47.5f, 24})) << i;
    // Segments span y from 2 up to but not including 26, so 1 lies in the top inset and 26 is
    // already outside.
    EXPECT_EQ(row.option_at(b, {60, 1}), std::nullopt);
    EXPECT_EQ(row.option_at(b, {60, 26}), std::nullopt);
    // The left and top edges belong to the segment, here exactly the corner of option 1.
    EXPECT_EQ(row.option_at(b, {51.5f, 2}), 1u);
    EXPECT_EQ(row.option_at(b, {50, 10}), std::nullopt) << "the gap between segments";

    ChoiceParameter shape = test::choice_param("Shape", 6);
    SegmentedControl grid(shape, std::vector<SegmentOption>(6, std::string_view("x")));
    grid.layout_kind = SegmentGrid{3};
    // Six options in three columns make two rows, and the height covers both rows plus the gap of
    // 4 between them.
    EXPECT_EQ(grid.control_height(), 86);
    grid.custom_height = 20;
    // A custom height applies to one cell, not to the whole grid: 2 * 20 + 4 = 44.
    EXPECT_EQ(grid.control_height(), 44);
    // Option 4 is row 1, column 1. Cells are (104 - 2 * 4) / 3 = 32 wide, so x = 32 + 4 = 36 and y
    // = 20 + 4 = 24; the grid has no outer inset.
    EXPECT_EQ(grid.option_rect({0, 0, 104, 44}, 4), (gui::Rect{36, 24, 32, 20}));
}

TEST(SegmentedControl, CurrentOptionRoundsTheNormalizedValue) {
    ChoiceParameter two = test::choice_param("Two", 2);
    SegmentedControl c(two, {"A", "B"});
    EXPECT_EQ(c.current_option(), 0u);
    // The parameter changes behind the control's back, as host automation would do it, and the
    // control must follow without being rebuilt.
    two.set_plain(1);
    EXPECT_EQ(c.current_option(), 1u);
}

TEST(SegmentedControl, PressesSelectOtherOptionsAndCaptureEveryOptionPress) {
    struct Case {
        const char* name;
        gui::Point at;
        gui::mouse::Button button;
        Strings edits;
        bool captured;
    };
    // x = 120 lies in option 2, which spans 101 to 148.5; its normalized value among four options
    // is 2 / 3, logged as 0.667. Pressing option 0, already selected, captures the pointer but
    // must not open an empty edit gesture.
    const Case cases[] = {
        {"another option",
         {120, 14},
         gui::mouse::Button::Left,
         {"Begin Mode", "Set Mode 0.667", "End Mode"},
         true},
        {"the current option", {20, 14}, gui::mouse::Button::Left, {}, true},
        {"the right button", {120, 14}, gui::mouse::Button::Right, {}, false},
        {"the inset", {120, 1}, gui::mouse::Button::Left, {}, false},
    };
    for (const Case& c : cases) {
        ChoiceParameter p = test::choice_param("Mode", 4);
        SegmentedControl control = four_labels(p);
        Driver d(control, {0, 0, 200, 28});
        // The move comes first so that the press finds the pointer already over the option, and
        // the redraw check below concerns the press alone.
        d.move(c.at);
        d.press(c.button);
        EXPECT_EQ(d.log(), c.edits) << c.name;
        EXPECT_EQ(d.flags.captured, c.captured) << c.name;
        EXPECT_FALSE(d.flags.redraw) << c.name;
        d.release(c.button);
        EXPECT_FALSE(d.flags.captured) << c.name;
    }
}

TEST(SegmentedControl, HoverAsksForARedrawOnlyWhenTheOptionChanges) {
    ChoiceParameter p = test::choice_param("Mode", 4);
    SegmentedControl control = four_labels(p);
    Driver d(control, {0, 0, 200, 28});
    // The second point is still in option 1, so nothing changes. The last has y = 27, below the
    // segments, and going from option 2 to no option counts as a change too.
    const std::pair<gui::Point, bool> moves[] = {
        {{60, 10}, true}, {{70, 12}, false}, {{120, 12}, true}, {{120, 27}, true}};
    for (const auto& [at, redraw] : moves) {
        d.move(at);
        EXPECT_EQ(d.flags.redraw, redraw) << at.x << "," << at.y;
    }
    d.move({60, 10});
    EXPECT_EQ(d.interaction(), gui::Interaction::Pointer);
    d.leave();
    EXPECT_EQ(d.tree().get<SegmentedState>().hovered, 1u) << "a window leave keeps the hover";
    // The hover on option 1 is still held when the control is disabled, so a move to the very same
    // point has to ask for a redraw, and the press after it must produce no edit.
    control.disabled = true;
    d.move({60, 10});
    EXPECT_TRUE(d.flags.redraw);
    d.press();
    EXPECT_TRUE(d.log().empty());
    EXPECT_EQ(d.interaction(), gui::Interaction::None);
}

TEST(SegmentedControl, DisabledDimsEverythingButTheBackdrop) {
    ChoiceParameter p = test::choice_param("Mode", 4, 1);
    SegmentedControl control = four_labels(p);
    control.disabled = true;
    Driver d(control, {0, 0, 200, 28});
    // Option 1 is the default here, so exactly one segment has a fill to dim.
    const gui::DisplayList list = draw(control, d);
    const auto quads = list.all<gui::QuadCommand>();
    ASSERT_EQ(quads.size(), 2u); // backdrop, the selected segment's fill
    EXPECT_EQ(std::get<gui::Color>(quads[0]->background), palette::background);
    EXPECT_EQ(std::get<gui::Color>(quads[1]->background), palette::track.with_alpha(0.35f));
    for (const auto* t : list.all<gui::TextCommand>())
        EXPECT_FLOAT_EQ(t->color.a, 0.35f);
}

TEST(SegmentedControl, ShapePreviewsAreFortyEightSegmentsClampedToTheirBox) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    // The box is 12 high around y = 20, so its top is 20 - 6 = 14. A constant 5 is far outside the
    // curve's range and must end on that edge, not above it.
    draw_shape_preview(r, {[](uint8_t, float) { return 5.0f; }}, palette::accent, 50, 20, 22, 12);
    const auto geometry = r.list().all<gui::GeometryCommand>();
    ASSERT_EQ(geometry.size(), 1u);
    const auto& strokes = geometry[0]->geometry.ops();
    ASSERT_EQ(strokes.size(), 48u);
    for (const auto& op : strokes)
        for (const auto& seg : std::get<gui::StrokeOp>(op).path.segments())
            EXPECT_FLOAT_EQ(seg.point.y + geometry[0]->origin.y, 14) << "clamped to +1, the top";

    ChoiceParameter p = test::choice_param("Strike", 7, 2);
    SegmentedControl control = strike_shapes(p);
    Driver d(control, {0, 0, 300, 24});
    const gui::DisplayList list = draw(control, d);
    const auto previews = list.all<gui::GeometryCommand>();
    ASSERT_EQ(previews.size(), 7u);
    int accent = 0;
    for (const auto* g : previews) {
        ASSERT_EQ(g->geometry.ops().size(), 48u);
        for (const auto& op : g->geometry.ops())
            accent += std::get<gui::StrokeOp>(op).stroke.color == palette::accent;
    }
    // All seven previews together hold 7 * 48 = 336 strokes; a count of 48 matches one whole
    // preview.
    EXPECT_EQ(accent, 48) << "only the current option's preview is in the accent";
}

// Previews kept between passes draw what fresh ones would, also after the selection moved.
TEST(SegmentedControl, KeptShapePreviewsDrawWhatFreshOnesWould) {
    ChoiceParameter p = test::choice_param("Strike", 7, 2);
    SegmentedControl control = strike_shapes(p);
    Driver kept(control, {0, 0, 300, 24});
    const uint64_t first = draw(control, kept).groups[0].hash;
    EXPECT_EQ(draw(control, kept).groups[0].hash, first);
    p.set_plain(5);
    Driver fresh(control, {0, 0, 300, 24});
    const uint64_t moved = draw(control, fresh).groups[0].hash;
    // Without this check a hash blind to the selection would let a stale preview pass the last
    // comparison.
    EXPECT_NE(moved, first);
    EXPECT_EQ(draw(control, kept).groups[0].hash, moved);
}

TEST(SegmentedControl, BalancedOverRandomScripts) {
    ChoiceParameter p = test::choice_param("Mode", 4);
    bool disabled = false;
    // The element is rebuilt from p and the disabled flag whenever the simulation asks for it, so
    // a toggle can arrive in the middle of a gesture. The fixed width keeps the control in line
    // with the script's area.
    auto sim = test::control_sim([&]() -> gui::Element<ParamEdit> {
        SegmentedControl c = four_labels(p);
        c.disabled = disabled;
        c.width = gui::Length::fixed(200);
        return c;
    });
    test::RandomScript script;
    script.area = {0, 0, 200, 28};
    script.extra = {[&] { disabled = !disabled; }};
    script.run(*sim, 7);
    EXPECT_EQ(test::gesture_fault(sim->messages(), true), "");
    // An empty message list would be balanced as well, so the script must also have caused a fair
    // number of edits.
    EXPECT_GT(sim->messages().size(), 30u);
}

} // namespace
} // namespace velmik
