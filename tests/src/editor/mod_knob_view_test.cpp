/*
 * Tests one modulated knob inside a padded container, with the pointer placed by coordinates. A
 * press at the centre while a source is armed adds or removes a route, and a drag that starts 14
 * px above the centre edits a route's amount. Changes go through a recording context, so the tests
 * can check both the resulting route table and the calls that led there. A new record already
 * fills its first five slots, which is why free ones start at index 5.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/mod_knob_view.hpp"
#include "src/editor/route_views.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

using platform::plugin::ParamRef;
using Step = testing::RecordingParamContext::Step;
namespace gui = platform::gui;

// Source numbers, as stored in a route. The cutoff constant below is a target number from a
// separate range, so its 4 has nothing to do with velocity's.
constexpr std::uint8_t lfo1 = 2, lfo2 = 3, velocity = 4;
constexpr std::uint8_t cutoff = 4;
constexpr gui::Point centre{120, 120}; // a 40-px knob inside a padding of 100

// One cutoff knob built as the pages build it, run through the editor's own update.
class ModKnobView : public ::testing::Test {
protected:
    // Declared first because the slots refer into it and the simulator's lambdas use both.
    testing::EditorFixture f;
    velmik::ModMatrixParams& slots = f.params().mod_matrix;
    gui::testing::Simulator<EditorMessage> sim{
        [this] {
            velmik::Knob knob(f.params().filter_cutoff, std::nullopt, 40);
            // The element sends modulation messages; mapping them to the editor's own type lets
            // the fixture's send take them, as it does on a real page.
            auto element =
                build_mod_knob(f.gui.mod_panel, std::move(knob), cutoff, slots, f.clock.now());
            return gui::Container<EditorMessage>(std::move(element).map(wrap_as_modulation))
                .padding(gui::Padding(100));
        },
        [this](EditorMessage m) { f.send(std::move(m)); }};

    void route(std::size_t slot, std::uint8_t source, std::uint8_t target) {
        // Goes through the same recording context as the knob, so these writes are in the call
        // list too. A test has to note the list's length after its last call to this.
        platform::plugin::apply_param_changes(
            *f.context, velmik::write_route(slots.slots[slot], source, target, 0.3f));
    }
    // Copies the calls from this index on, so the result does not change if more are recorded
    // later.
    std::vector<testing::RecordingParamContext::Call> calls_after(std::size_t before) const {
        const auto& all = f.context->calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

TEST_F(ModKnobView, ArmedPressOnAFullTableShowsTheNoteAndLeavesTheParameter) {
    // Fills the last three slots with targets 25 to 27. None of them is the cutoff, so the armed
    // press finds no route to remove and no room to add one.
    for (std::size_t k = 5; k < 8; ++k)
        route(k, velocity, static_cast<std::uint8_t>(20 + k));
    f.gui.mod_panel.armed_source = lfo2;
    const float before = f.params().filter_cutoff.unmodulated_value();
    const std::size_t calls = f.context->calls().size();
    sim.frame();
    // Tries a drag and then a click, since either could have reached the parameter; the empty call
    // list shows that no gesture was even begun.
    sim.drag(centre, {centre.x, centre.y - 40});
    sim.frame();
    sim.click(centre);
    sim.frame();
    EXPECT_TRUE(calls_after(calls).empty());
    EXPECT_FLOAT_EQ(f.params().filter_cutoff.unmodulated_value(), before);
    EXPECT_EQ(f.gui.mod_panel.status_note.text, "All 8 slots are in use: clear one first");
}

TEST_F(ModKnobView, ArmedClickWritesTheLowestFreeSlotAndASecondClickRemovesIt) {
    f.gui.mod_panel.armed_source = lfo1;
    sim.frame();
    const std::size_t calls = f.context->calls().size();
    sim.click(centre);
    sim.frame();
    // Index 5 is the sixth slot, the lowest one a new record leaves free.
    const velmik::ModRoute written = velmik::snapshot_route_table(slots)[5];
    EXPECT_EQ(written.source, lfo1);
    EXPECT_EQ(written.target, cutoff);
    EXPECT_FLOAT_EQ(written.amount, 0.5f);
    std::size_t sets = 0;
    for (const auto& c : calls_after(calls))
        sets += c.step == Step::Set;
    // One set each for the route's source, target and amount.
    EXPECT_EQ(sets, 3u);
    sim.advance(std::chrono::milliseconds(600)); // not a double click
    sim.click(centre);
    sim.frame();
    // A target of 0 means the slot is free again.
    EXPECT_EQ(velmik::snapshot_route_table(slots)[5].target, 0);
}

TEST_F(ModKnobView, RingDragEditsTheLowestRoutesAmountInOneGesture) {
    // Velocity -> Filter Cutoff sits in slot 2 of a new record.
    route(6, lfo1, cutoff);
    sim.frame();
    // The knob's radius is 20, so 14 px above the centre is on the ring and away from the middle.
    // Moving there and running a frame first lets the knob see the hover before the press.
    sim.move_to({centre.x, centre.y - 14});
    sim.frame();
    const std::size_t calls = f.context->calls().size();
    sim.drag({centre.x, centre.y - 14}, {centre.x, centre.y - 44});
    const auto recorded = calls_after(calls);
    // A complete gesture needs at least a begin, one set and an end; the check also keeps front()
    // and back() off an empty list.
    ASSERT_GE(recorded.size(), 3u);
    // Index 1 is the slot shown to the user as 2. It wins over the route just added at index 6
    // because it is lower, and the knob's own parameter must not appear in the calls.
    const ParamRef amount(slots.slots[1].amount);
    EXPECT_EQ(recorded.front().step, Step::Begin);
    EXPECT_EQ(recorded.back().step, Step::End);
    for (const auto& c : recorded)
        EXPECT_EQ(c.param, amount);
    // The route starts at 0.15, and an upward drag has to raise it.
    EXPECT_GT(slots.slots[1].amount.unmodulated_value(), 0.15f);
}

TEST_F(ModKnobView, HoverReportsTheTargetAndTheTooltipListsRoutesOnlyWhileNothingIsArmed) {
    sim.frame();
    sim.move_to(centre);
    sim.frame();
    EXPECT_EQ(f.gui.mod_panel.hovered_target, cutoff);
    // Slots are counted from 1 in the tooltip. The route's amount of 0.15 spans four octaves,
    // which gives the 0.6 below.
    EXPECT_TRUE(sim.find("slot 2"));
    EXPECT_TRUE(sim.find("+0.6 oct"));
    EXPECT_TRUE(sim.find("Drag the ring: Velocity amount"));
    // A point in the padding, outside the knob, so the hover has to end.
    sim.move_to({10, 10});
    sim.frame();
    EXPECT_EQ(f.gui.mod_panel.hovered_target, velmik::no_target);

    f.gui.mod_panel.armed_source = lfo1;
    sim.frame();
    sim.move_to(centre);
    sim.frame();
    // The knob is hovered here just as before, so the armed source is what keeps the route list
    // away.
    EXPECT_FALSE(sim.find("slot 2"));
}

// An effect knob is the target 20 + its index, and its ring moves across the normalised range.
TEST(FxModKnobView, RingAndHoverBelongToTheEffectTarget) {
    testing::EditorFixture f;
    tamsel::FxParams& fx = f.params().fx;
    velmik::ModMatrixParams& slots = f.params().mod_matrix;
    fx.filter.cutoff.set_normalized(0.3f);
    platform::plugin::apply_param_changes(*f.context,
                                          velmik::write_route(slots.slots[5], lfo1, 20, 0.25f));
    gui::testing::Simulator<EditorMessage> sim(
        [&] {
            // The index passed here is 0, so the target is 20, the one the route above was written
            // to.
            auto element =
                build_fx_mod_knob(f.gui.mod_panel, velmik::Knob(fx.filter.cutoff, std::nullopt, 40),
                                  slots, fx, 0, f.clock.now());
            return gui::Container<EditorMessage>(std::move(element).map(wrap_as_modulation))
                .padding(gui::Padding(100));
        },
        [&](EditorMessage m) { f.send(std::move(m)); });
    sim.frame();
    sim.move_to(centre);
    sim.frame();
    EXPECT_EQ(f.gui.mod_panel.hovered_target, 20);
    // The amount is shown as a plain number, without the octaves that the filter's own cutoff
    // gets.
    EXPECT_TRUE(sim.find("+0.25"));
    const std::size_t before = f.context->calls().size();
    sim.drag({centre.x, centre.y - 14}, {centre.x, centre.y - 44});
    // Ends the test if nothing was recorded, because the next line reads the first new call.
    ASSERT_GT(f.context->calls().size(), before);
    EXPECT_EQ(f.context->calls()[before].param, ParamRef(slots.slots[5].amount));
}

TEST(RouteAmountText, UnitsAndSigns) {
    struct Case {
        std::uint8_t target;
        float amount;
        const char* text;
    };
    // Target 1 spans 12 semitones: -0.5 is -6.0 st, and 0.05 is 0.6 of a semitone, shown as 60 ct
    // because it is below one. Targets 4 and 15 span four octaves, so -0.25 is -1.0 oct. The
    // others show the amount itself with two decimals.
    const Case cases[] = {
        {1, 0.05f, "+60 ct"},   {1, -0.5f, "-6.0 st"},    {1, 1.0f / 12.0f, "+1.0 st"},
        {4, 0.15f, "+0.6 oct"}, {15, -0.25f, "-1.0 oct"}, {10, 0.3f, "+0.30"},
        {25, -0.05f, "-0.05"},
    };
    // The target is converted to int for the message, since an 8-bit value would be printed as a
    // character.
    for (const Case& c : cases)
        EXPECT_EQ(format_route_amount(route_unit_of(c.target), c.amount), c.text)
            << int(c.target) << " " << c.amount;
}

} // namespace
} // namespace vorlane
