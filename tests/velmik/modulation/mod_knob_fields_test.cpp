/*
 * Checks how the routes in the slot table become the ring, dot, colours and armed edits of a knob.
 * Each case sets parameters and routes, calls fill on a knob and reads the knob's fields back;
 * nothing is drawn. SetUp empties the table, so a case sees only the routes it makes itself. The
 * same knob is often filled twice, which also shows that a later fill replaces what an earlier one
 * left.
 */
#include "tests/velmik/modulation/mod_slots_fixture.hpp"
#include "velmik/src/modulation/mod_knob_fields.hpp"

#include <gtest/gtest.h>

namespace velmik {
namespace {

using platform::plugin::ParamRef;

constexpr std::uint8_t env1 = 0, lfo1 = 2, lfo2 = 3, velocity = 4;
constexpr std::uint8_t amp = 3, cutoff = 4, strike_width = 7, tension = 10;

TEST(RouteValueRange, BoundsFollowSwingViaBypassAndSign) {
    struct Case {
        ModRoute route;
        float lower, upper;
    };
    // The fields run amount, target, via, source, flip, bypass. An envelope swings one way, so 0.5
    // gives 0 to 0.5; an LFO swings both ways, and as source or via it widens the range to -0.5 to
    // 0.5. A negative amount must still come back with the lower bound first.
    const Case cases[] = {
        {{0.5f, strike_width, vorlane::kNoVia, env1, false, false}, 0.0f, 0.5f},
        {{0.5f, strike_width, vorlane::kNoVia, env1, true, false}, -0.5f, 0.5f},   // flip: two-way
        {{0.5f, strike_width, vorlane::kNoVia, lfo1, true, false}, 0.0f, 0.5f},    // flip: one-way
        {{-0.2f, strike_width, vorlane::kNoVia, env1, false, false}, -0.2f, 0.0f}, // swapped
        {{0.5f, strike_width, lfo2, env1, false, false}, -0.5f, 0.5f},             // two-way via
        {{0.5f, strike_width, velocity, lfo1, false, false}, -0.5f, 0.5f},         // one-way via
        {{0.5f, strike_width, velocity, env1, false, false}, 0.0f, 0.5f},
        {{0.5f, strike_width, vorlane::kNoVia, lfo1, false, true}, 0.0f, 0.0f}, // bypassed
    };
    for (const Case& c : cases) {
        const auto [lo, hi] = route_value_range(c.route);
        EXPECT_FLOAT_EQ(lo, c.lower) << int(c.route.source) << " via " << int(c.route.via);
        EXPECT_FLOAT_EQ(hi, c.upper) << int(c.route.source) << " via " << int(c.route.via);
    }
}

class ModKnobFields : public testing::ModSlotsFixture {
protected:
    // The fixture starts with routes already in place; clearing all of them makes slot 0 the
    // lowest free one.
    void SetUp() override {
        for (auto& slot : slots.slots)
            platform::plugin::apply_param_changes(context, clear_route(slot));
    }
    ModKnobRoutes fill(Knob& knob, std::uint8_t target) {
        return fill_mod_knob(knob, state, slots, target, ModValueRule{}, clock.now());
    }
    // Ring ends and the dot are normalized; this turns them into the parameter's own units, so
    // that the expected numbers can be read as sums.
    static float plain(const Knob& k, float normalized) {
        return k.param.as_float()->plain_of(normalized);
    }
};

TEST_F(ModKnobFields, RingSpansTheRouteRangeByTheTargetsRule) {
    params->strike_width.set_plain(0.2f);
    route(0, env1, strike_width, 0.5f);
    Knob width(params->strike_width, "Width", 40);
    fill(width, strike_width);
    ASSERT_TRUE(width.ring_colours);
    // The base 0.2 plus the route's 0 to 0.5 gives 0.2 to 0.7. Once flipped, the route spans -0.5
    // to 0.5, and the low end of -0.3 is held at 0.05.
    EXPECT_NEAR(plain(width, width.ring_low), 0.2f, 1e-4f);
    EXPECT_NEAR(plain(width, width.ring_high), 0.7f, 1e-4f);
    slots.slots[0].flip.set_value(true);
    fill(width, strike_width);
    EXPECT_NEAR(plain(width, width.ring_low), 0.05f, 1e-4f); // clamped
    EXPECT_NEAR(plain(width, width.ring_high), 0.7f, 1e-4f);

    params->filter_cutoff.set_plain(1000.0f);
    route(1, lfo1, cutoff, 0.25f);
    Knob cut(params->filter_cutoff, "Cutoff", 40);
    fill(cut, cutoff);
    // This target is scaled, not added to: an amount of 0.25 is worth one octave, so the LFO's
    // two-way swing spans 1000 / 2 to 1000 * 2.
    EXPECT_NEAR(plain(cut, cut.ring_low), 500.0f, 0.5f);
    EXPECT_NEAR(plain(cut, cut.ring_high), 2000.0f, 1.0f);
}

TEST_F(ModKnobFields, RoutesSumInSlotOrderAndABypassedOneOnlyColoursAndTakesTheRingDrag) {
    params->tension.set_plain(0.5f);
    route(2, velocity, tension, -0.3f);
    route(3, env1, tension, 0.3f);
    route(4, velocity, tension, -0.2f);
    slots.slots[2].bypass.set_value(true);
    Knob knob(params->tension, "Tension", 40);
    const ModKnobRoutes routes = fill(knob, tension);
    // Slot 3 adds 0 to 0.3 and slot 4 adds -0.2 to 0, so 0.5 becomes 0.3 to 0.8. If the bypassed
    // slot 2 counted, the low end would reach 0.
    EXPECT_NEAR(plain(knob, knob.ring_low), 0.3f, 1e-4f);
    EXPECT_NEAR(plain(knob, knob.ring_high), 0.8f, 1e-4f);
    // Velocity comes first because of slot 2, bypassed or not, and appears once although two slots
    // use it.
    EXPECT_EQ(knob.ring_colours,
              (std::vector<Color>{source_colour(velocity), source_colour(env1)}));
    EXPECT_EQ(knob.ring_amount, &slots.slots[2].amount);
    EXPECT_EQ(routes.entries.size(), 3u);
    EXPECT_EQ(routes.hint, "Drag the ring: Velocity amount");
    EXPECT_FALSE(knob.armed());
    EXPECT_FALSE(knob.outline_colour);

    state.armed_source = env1; // only the armed source's routes and colour count
    fill(knob, tension);
    EXPECT_EQ(knob.ring_colours, std::vector<Color>{source_colour(env1)});
    // Only env1's 0 to 0.3 is left, so the low end returns to the base value of 0.5.
    EXPECT_NEAR(plain(knob, knob.ring_low), 0.5f, 1e-4f);
    EXPECT_EQ(knob.ring_amount, nullptr);
}

TEST_F(ModKnobFields, AKnobWithoutRoutesHasNoRingDotOrHintButTakesArmedEdits) {
    auto values = vorlane::new_mod_values(64);
    // Live values are present on purpose, so that the missing dot can only come from the missing
    // route.
    state.target_values = values;
    Knob knob(params->tension, "Tension", 40);
    const ModKnobRoutes routes = fill(knob, tension);
    EXPECT_FALSE(knob.ring_colours || knob.mod_dot || knob.ring_amount || routes.hint);

    route(6, lfo2, cutoff, 0.5f);
    state.armed_source = lfo1;
    fill(knob, tension);
    EXPECT_FALSE(knob.ring_colours);
    ASSERT_TRUE(knob.armed_click_edits);
    ASSERT_EQ(knob.armed_click_edits->size(), 3u); // source, target, amount 0.5 into slot 1
    EXPECT_EQ((*knob.armed_click_edits)[0].param, ParamRef(slots.slots[0].source));
    // A click makes a route at amount 0.5, while a drag starts the same route at 0 and then turns
    // armed_amount, the amount of that slot.
    EXPECT_FLOAT_EQ((*knob.armed_click_edits)[2].value, slots.slots[0].amount.normalized_of(0.5f));
    EXPECT_FLOAT_EQ((*knob.armed_drag_edits)[2].value, slots.slots[0].amount.normalized_of(0.0f));
    EXPECT_EQ(knob.armed_amount, &slots.slots[0].amount);
    EXPECT_EQ(knob.outline_colour, source_colour(lfo1));
    state.dragged_source = velocity; // the dragged source's colour wins
    fill(knob, tension);
    EXPECT_EQ(knob.outline_colour, source_colour(velocity));
}

TEST_F(ModKnobFields, ArmedSourceAlreadyRoutedClicksToRemoveUnlessTheRouteIsProtected) {
    route(3, velocity, cutoff, 0.15f);
    state.armed_source = velocity;
    Knob knob(params->filter_cutoff, "Cutoff", 40);
    fill(knob, cutoff);
    ASSERT_TRUE(knob.armed_click_edits && knob.armed_drag_edits);
    ASSERT_EQ(knob.armed_click_edits->size(), 1u);
    // With the pair already routed, a click writes 0 to the slot's target, which frees it. A drag
    // needs no edits first, as the amount to turn already exists.
    EXPECT_EQ((*knob.armed_click_edits)[0].param, ParamRef(slots.slots[3].target));
    EXPECT_FLOAT_EQ((*knob.armed_click_edits)[0].value, slots.slots[3].target.normalized_of(0));
    EXPECT_TRUE(knob.armed_drag_edits->empty());
    EXPECT_EQ(knob.armed_amount, &slots.slots[3].amount);

    route(0, env1, amp, 1.0f);
    state.armed_source = env1;
    Knob amp_knob(params->gain, "Amp", 40);
    fill(amp_knob, amp);
    ASSERT_TRUE(amp_knob.armed_click_edits);
    // The list is there but empty: the knob stays armed, a click removes nothing, and the amount
    // can still be dragged.
    EXPECT_TRUE(amp_knob.armed_click_edits->empty());
    EXPECT_EQ(amp_knob.armed_amount, &slots.slots[0].amount);
}

TEST_F(ModKnobFields, FullTableLeavesAnOrdinaryKnobAndTheDotFollowsTheLiveValue) {
    // Fills all eight slots with routes to targets 20 to 27, so there is no slot left for the
    // armed source and none of them touches tension.
    for (std::size_t k = 0; k < 8; ++k)
        route(k, velocity, static_cast<std::uint8_t>(20 + k), 0.1f);
    auto values = vorlane::new_mod_values(64);
    values->store(tension, 0.25f);
    state.target_values = values;
    state.armed_source = lfo1;
    params->tension.set_plain(0.5f);
    Knob knob(params->tension, "Tension", 40);
    fill(knob, tension);
    EXPECT_FALSE(knob.armed());
    EXPECT_FALSE(knob.mod_dot); // no route to the target

    // Disarmed first, because an armed source hides the routes of the others. Slot 7 is then
    // reused for a route to tension, which the dot requires.
    state.armed_source = no_source;
    route(7, velocity, tension, 0.1f);
    fill(knob, tension);
    ASSERT_TRUE(knob.mod_dot_position());
    EXPECT_NEAR(plain(knob, *knob.mod_dot_position()), 0.75f, 1e-4f);
    // Read while drawing: a knob built before the sound moved shows it as it is now.
    values->store(tension, -0.25f);
    // There is no new fill before this check: the knob shares the value table, so 0.5 - 0.25 is
    // seen at once.
    EXPECT_NEAR(plain(knob, *knob.mod_dot_position()), 0.25f, 1e-4f);
}

} // namespace
} // namespace velmik
