/*
 * Drives the modulation panel by messages and checks the state and the outcome of each. A helper
 * sends messages through update_mod_panel, which changes the state but only returns parameter
 * changes; a case that needs them in the table applies them itself. Time comes from the fixture's
 * clock, so the deadlines of flash and note can be tested to the millisecond. Unlike a cleared
 * table, the default one has slots 0 to 4 in use and 5 to 7 free, and many expected slot numbers
 * rest on that.
 */
#include "tests/velmik/modulation/mod_slots_fixture.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <variant>

namespace velmik {
namespace {

using namespace std::chrono_literals;
using namespace mod_panel;

// Target and source ids the cases use.
constexpr std::uint8_t env1 = 0, lfo1 = 2, lfo2 = 3, velocity = 4;
constexpr std::uint8_t pitch = 1, pan = 2, amp = 3, cutoff = 4, tension = 10;

class ModPanel : public testing::ModSlotsFixture {
protected:
    // Returns what should happen without doing it: an Apply outcome leaves the slots as they were
    // until apply_param_changes is called.
    ModPanelOutcome send(const ModPanelMessage& m) {
        return update_mod_panel(state, m, slots, clock.now());
    }
    // Press a source at (10, 10), move by dx and release.
    ModPanelOutcome click_source(std::uint8_t source, float dx = 0.0f) {
        // The position is sent before the press because SourcePressed carries none; the distance
        // at release is measured from here.
        send(CursorMoved{10, 10});
        send(SourcePressed{source});
        send(CursorMoved{10 + dx, 10});
        return send(Released{});
    }
    // The target is entered while the source is held, and the release then counts as a drop on it.
    // No TargetExited follows, so a case that wants the hover gone must send it.
    ModPanelOutcome drop(std::uint8_t source, std::uint8_t target) {
        send(SourcePressed{source});
        send(CursorMoved{300, 200});
        send(TargetEntered{target});
        return send(Released{});
    }
    // Takes the three slots the defaults leave free. The pairs matter: lfo2 to tension and
    // velocity to pitch count as routed in the cases that use this.
    void fill_free_slots() {
        route(5, lfo1, tension);
        route(6, lfo2, tension);
        route(7, velocity, pitch);
    }
    bool lit(std::uint8_t target) const {
        return is_target_highlighted(state, target, slots, clock.now());
    }
};

TEST_F(ModPanel, DropOnARoutedPairWritesNothingAndFlashesTheTargetForThreeSeconds) {
    slots.slots[1].bypass.set_value(true); // Velocity -> Filter Cutoff, bypassed
    // A bypassed route still counts as routed, so no second one is made for the pair.
    EXPECT_TRUE(std::holds_alternative<Nothing>(drop(velocity, cutoff)));
    EXPECT_TRUE(std::holds_alternative<Nothing>(drop(env1, amp)));
    EXPECT_EQ(state.target_flash.target, amp);
    // Takes the hover away, so that only the flash can keep the target lit. It lasts through 2999
    // ms and is over at exactly 3000.
    send(TargetExited{amp});
    clock.advance(2999ms);
    EXPECT_TRUE(lit(amp));
    clock.advance(1ms);
    EXPECT_FALSE(lit(amp));
}

TEST_F(ModPanel, DropIntoTheLowestFreeSlotWritesSourceTargetAndHalfAmountOnly) {
    // Leaves a via and a flip behind in slot 2 and then clears it. Clearing does not touch these
    // two, and the drop must not either.
    slots.slots[2].via.set_plain(3);
    slots.slots[2].flip.set_value(true);
    platform::plugin::apply_param_changes(context, clear_route(slots.slots[2]));
    state.status_note.text = "old";

    const ModPanelOutcome outcome = drop(lfo1, pitch);
    ASSERT_TRUE(std::holds_alternative<Apply>(outcome));
    const auto& changes = std::get<Apply>(outcome).changes;
    // Exactly source, target and amount, in this order; a fourth change would mean that via or
    // flip had been overwritten.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].param, platform::plugin::ParamRef(slots.slots[2].source));
    EXPECT_EQ(changes[1].param, platform::plugin::ParamRef(slots.slots[2].target));
    EXPECT_EQ(changes[2].param, platform::plugin::ParamRef(slots.slots[2].amount));
    platform::plugin::apply_param_changes(context, changes);
    const ModRoute written = snapshot_route_table(slots)[2];
    EXPECT_EQ(written.source, lfo1);
    EXPECT_EQ(written.target, pitch);
    EXPECT_FLOAT_EQ(written.amount, 0.5f);
    // The via parameter counts one higher than the source ids, so the 3 set above reads back as 2.
    EXPECT_EQ(written.via, 2); // kept, as the flip
    EXPECT_TRUE(written.flip);
    EXPECT_FALSE(state.status_note.text);
}

TEST_F(ModPanel, FullTableLeavesANoteWithTheModPageOfferForFourSeconds) {
    fill_free_slots();
    // The pair itself is new, since pitch is routed from velocity only, so the full table is the
    // one reason for refusing.
    EXPECT_TRUE(std::holds_alternative<Nothing>(drop(lfo2, pitch)));
    const StatusNote& note = state.status_note;
    EXPECT_EQ(note.text, "All 8 slots are in use: clear one first");
    EXPECT_TRUE(note.accent_text);
    EXPECT_TRUE(note.offer_mod_page);
    EXPECT_FALSE(state.target_flash.deadline);
    // One millisecond before the note would run out, so it is opening the page that hides it, not
    // the time.
    clock.advance(3999ms);
    EXPECT_TRUE(is_status_note_visible(note, clock.now()));
    EXPECT_TRUE(std::holds_alternative<ShowModPage>(send(OpenModPage{})));
    EXPECT_FALSE(is_status_note_visible(note, clock.now()));
}

TEST_F(ModPanel, ArmedPressOnAControlOfAFullTableIsAnsweredByTheNote) {
    fill_free_slots();
    click_source(lfo2);
    ASSERT_EQ(state.armed_source, lfo2);
    const ModRouteTable snapshot = snapshot_route_table(slots);
    // lfo2 has no route to cutoff and would need a free slot. Its route to tension sits in slot 6,
    // and removing that needs none.
    EXPECT_TRUE(armed_press_finds_table_full(state, cutoff, snapshot));
    EXPECT_FALSE(armed_press_finds_table_full(state, tension, snapshot)); // routed: click removes
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(TargetClicked{cutoff})));
    EXPECT_EQ(state.status_note.text, "All 8 slots are in use: clear one first");
}

TEST_F(ModPanel, ReleaseWithinFourPixelsTogglesArmingAndALongerOneOnlyEndsTheDrag) {
    // A distance of exactly 4 still counts as a click, 4.1 does not. The longer release leaves
    // lfo1 armed, a second click on lfo1 disarms it, and a click on another source takes over the
    // arming directly.
    click_source(lfo1, 4.0f);
    EXPECT_EQ(state.armed_source, lfo1);
    click_source(lfo2, 4.1f);
    EXPECT_EQ(state.armed_source, lfo1);
    EXPECT_EQ(state.dragged_source, no_source);
    click_source(lfo1);
    EXPECT_EQ(state.armed_source, no_source);
    click_source(lfo1);
    click_source(lfo2);
    EXPECT_EQ(state.armed_source, lfo2);
}

TEST_F(ModPanel, EscapeEndsTheDragFirstAndDisarmsSecond) {
    click_source(lfo1);
    // Pressing lfo2 does not disturb the arming of lfo1, so both states exist at once and each
    // Dismiss ends one of them.
    send(SourcePressed{lfo2});
    send(Dismiss{});
    EXPECT_EQ(state.dragged_source, no_source);
    EXPECT_EQ(state.armed_source, lfo1);
    send(Dismiss{});
    EXPECT_EQ(state.armed_source, no_source);
}

TEST_F(ModPanel, ArmedClickRemovesEveryRouteOfThePairButNeverTheProtectedOne) {
    route(6, velocity, cutoff); // Velocity -> Filter Cutoff in slots 1 and 6
    click_source(velocity);
    const ModPanelOutcome outcome = send(TargetClicked{cutoff});
    ASSERT_TRUE(std::holds_alternative<Apply>(outcome));
    const auto& changes = std::get<Apply>(outcome).changes;
    // Both slots of the pair are cleared by one click, in slot order, by setting the target to 0.
    // The changes are not applied here.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].param, platform::plugin::ParamRef(slots.slots[1].target));
    EXPECT_EQ(changes[1].param, platform::plugin::ParamRef(slots.slots[6].target));
    EXPECT_EQ(changes[1].value, 0.0f);

    click_source(env1);
    // Envelope 1 to amp in slot 0 is the protected route, so the armed click does nothing.
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(TargetClicked{amp})));
    send(Dismiss{});
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(TargetClicked{cutoff}))); // nothing armed
}

TEST_F(ModPanel, AddRouteTakesTheFirstUnroutedPairIntoTheFreeSlot) {
    // With the default route to amp, env1 now reaches targets 1, 2 and 3, so the first pair not
    // yet routed is env1 with target 4, the cutoff.
    route(6, env1, pitch); // slot 5 stays the one free slot
    route(7, env1, pan);
    click_source(lfo2); // arming is not consulted
    const ModPanelOutcome outcome = send(AddRoute{});
    ASSERT_TRUE(std::holds_alternative<Apply>(outcome));
    platform::plugin::apply_param_changes(context, std::get<Apply>(outcome).changes);
    const ModRoute added = snapshot_route_table(slots)[5];
    EXPECT_EQ(added.source, env1);
    EXPECT_EQ(added.target, cutoff);
    EXPECT_EQ(added.amount, 0.0f);

    // A full table is passed over in silence here, while a drop in the same situation leaves a
    // note.
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(AddRoute{}))); // no free slot now
    EXPECT_FALSE(state.status_note.text);
}

TEST_F(ModPanel, SlotIndicesPastTheLastSlotAreIgnored) {
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(RemoveRoute{8})));
    // The largest index there is: a bounds check that added one to it would wrap to 0 and let it
    // through.
    EXPECT_TRUE(std::holds_alternative<Nothing>(send(RemoveRoute{~std::uint64_t{0}})));
    send(RowEntered{9});
    EXPECT_FALSE(state.hovered_row);

    const ModPanelOutcome outcome = send(RemoveRoute{3});
    ASSERT_TRUE(std::holds_alternative<Apply>(outcome));
    const auto& changes = std::get<Apply>(outcome).changes;
    ASSERT_EQ(changes.size(), 1u);
    // Removing writes the target alone; source and amount stay in the slot.
    EXPECT_EQ(changes[0].param, platform::plugin::ParamRef(slots.slots[3].target));
    EXPECT_EQ(changes[0].value, 0.0f);
}

// When the pointer goes straight from one item to the next, the exit of the old may arrive after
// the entry of the new. An exit that names another item must therefore leave the field as it is.
TEST_F(ModPanel, HoverFieldsClearOnlyOnTheirOwnExit) {
    send(TargetEntered{7});
    send(TargetExited{4});
    EXPECT_EQ(state.hovered_target, 7);
    send(SourceEntered{lfo1});
    send(SourceExited{lfo2});
    EXPECT_EQ(state.hovered_source, lfo1);
    send(RowEntered{2});
    send(RowExited{1});
    EXPECT_EQ(state.hovered_row, 2u);
    send(RowExited{2});
    EXPECT_FALSE(state.hovered_row);
}

TEST_F(ModPanel, TargetsLightForTheHoveredRowSourceAndDropTarget) {
    // Default slots: 1 Velocity -> Filter Cutoff, 4 Velocity -> Strike Width (7).
    EXPECT_FALSE(lit(cutoff));
    send(RowEntered{1});
    EXPECT_TRUE(lit(cutoff));
    send(RowExited{1});
    send(SourceEntered{velocity});
    EXPECT_TRUE(lit(cutoff));
    EXPECT_TRUE(lit(7));
    EXPECT_FALSE(lit(pitch));
    send(SourceExited{velocity});
    send(TargetEntered{pitch});
    EXPECT_FALSE(lit(pitch)); // hover alone is no drop target
    // The press turns the hovered target into a drop target, which lights it although no route
    // leads there.
    send(SourcePressed{lfo1});
    EXPECT_TRUE(lit(pitch));
}

TEST_F(ModPanel, RoutesForTargetsListActiveSlotsInOrderBypassedIncluded) {
    slots.slots[4].bypass.set_value(true);
    // Listed with the higher target first, to show that the result follows the slots and not this
    // order. Slot numbers count from 1, so slots 1 and 4 appear as 2 and 5.
    const std::uint8_t targets[] = {7, cutoff};
    const auto entries = collect_routes_for_targets(snapshot_route_table(slots), targets);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].slot_number, 2u);
    EXPECT_EQ(entries[0].target, cutoff);
    EXPECT_EQ(entries[1].slot_number, 5u);
    EXPECT_EQ(entries[1].source, velocity);
}

} // namespace
} // namespace velmik
