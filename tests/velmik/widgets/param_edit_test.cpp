/*
 * Calls the parameter edit helpers directly and compares the edits they publish. The shell records
 * into a vector and leaves the parameters unchanged, so tests call set_plain when they need
 * another current value. The drag helpers publish a bare Set, as the gesture around it belongs to
 * the caller, while resets and option selection publish their own Begin and End. Values are
 * normalized: option i of n is i / (n - 1).
 */
#include "platform/gui/core/clock.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace velmik {
namespace {

namespace pg = platform::gui;
using platform::plugin::FloatRange;
using platform::plugin::IntRange;
using Step = ParamEditStep;

ChoiceParameter choice_of(int options, int default_index) {
    std::vector<std::string> names;
    for (int i = 0; i < options; ++i) {
        names.push_back(std::to_string(i));
    }
    return ChoiceParameter("Choice", default_index, names, names);
}

class ParamEditHelpers : public ::testing::Test {
protected:
    // clock, flags and edits are declared before shell because members are initialised in that
    // order and the shell's initialiser uses them.
    pg::FakeClock clock;
    pg::ShellFlags flags;
    std::vector<ParamEdit> edits;
    ParamEditShell shell = ParamEditShell::recording(edits, flags, clock);

    FloatParameter stepped{"Stepped", 5.0f, FloatRange::linear(0.0f, 10.0f)};
    FloatParameter smooth{"Smooth", 0.25f, FloatRange::linear(0.0f, 1.0f)};
    IntParameter semis{"Semis", 2, IntRange::linear(0, 24)};
    ChoiceParameter division = choice_of(13, 0);
    ChoiceParameter four = choice_of(4, 0);
    ChoiceParameter two = choice_of(2, 0);

    // Without a step of 1, 5.2 would count as a change in the float drag test.
    void SetUp() override { stepped.with_step_size(1.0f); }

    std::vector<Step> steps() const {
        std::vector<Step> out;
        for (const ParamEdit& e : edits) {
            out.push_back(e.step);
        }
        return out;
    }
};

TEST_F(ParamEditHelpers, FloatDragSetsOnlyOnceTheValueSnapsToAnotherStep) {
    set_float_param_from_normalized(shell, stepped, 0.52f); // 5.2 snaps back to 5
    EXPECT_TRUE(edits.empty());
    set_float_param_from_normalized(shell, stepped, 0.58f); // 5.8 snaps to 6
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], set_edit(stepped, 0.6f)); // the snapped value, not the input
    EXPECT_EQ(edits[0].param.kind(), ParamKind::Float);
}

TEST_F(ParamEditHelpers, IntAndSyncChoiceDragsCompareTheRoundedValue) {
    set_int_param_from_normalized(shell, semis, 2.4f / 24.0f);
    set_enum_param_from_normalized(shell, division, 0.02f); // rounds to option 0, the current one
    EXPECT_TRUE(edits.empty());
    set_int_param_from_normalized(shell, semis, 2.6f / 24.0f);
    // 4.6 rounds to option 5, and the edit carries 5/12, not the 4.6/12 that came in.
    set_enum_param_from_normalized(shell, division, 4.6f / 12.0f);
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[0], set_edit(semis, 3.0f / 24.0f));
    EXPECT_EQ(edits[1], set_edit(division, 5.0f / 12.0f));
    EXPECT_EQ(edits[1].param.kind(), ParamKind::Choice);
}

TEST_F(ParamEditHelpers, ResetsAreWholeGesturesWithASetOnlyAwayFromTheDefault) {
    // The parameters are at their defaults, so a reset has nothing to set but still publishes its
    // Begin and End.
    reset_float_param(shell, smooth);
    reset_int_param(shell, semis);
    reset_enum_param(shell, division);
    EXPECT_EQ(steps(), (std::vector{Step::Begin, Step::End, Step::Begin, Step::End, Step::Begin,
                                    Step::End}));

    edits.clear();
    smooth.set_plain(0.9f);
    semis.set_plain(12);
    division.set_plain(7);
    reset_float_param(shell, smooth);
    reset_int_param(shell, semis);
    reset_enum_param(shell, division);
    EXPECT_EQ(edits,
              (std::vector{begin_edit(smooth), set_edit(smooth, 0.25f), end_edit(smooth),
                           begin_edit(semis), set_edit(semis, 2.0f / 24.0f), end_edit(semis),
                           begin_edit(division), set_edit(division, 0.0f), end_edit(division)}));
}

TEST_F(ParamEditHelpers, ChoiceDragsAndResetsReadTheChoicesOwnOptions) {
    ChoiceParameter wide = choice_of(20, 16); // more options than the tempo-sync choice
    // Index 15 differs from the current 16, so it is set. Recording the edit does not move the
    // parameter, which is why the reset that follows still finds it at its default and publishes
    // no Set.
    set_enum_param_from_normalized(shell, wide, 15.0f / 19.0f);
    reset_enum_param(shell, wide);
    EXPECT_EQ(edits,
              (std::vector{set_edit(wide, 15.0f / 19.0f), begin_edit(wide), end_edit(wide)}));

    edits.clear();
    wide.set_plain(3);
    reset_enum_param(shell, wide);
    EXPECT_EQ(edits,
              (std::vector{begin_edit(wide), set_edit(wide, 16.0f / 19.0f), end_edit(wide)}));
}

TEST_F(ParamEditHelpers, SelectingAnOptionClampsTheIndexAndSkipsTheCurrentOne) {
    // 9 is past the last option, 3, and is clamped to it: 3/3 = 1.
    select_enum_option(shell, four, 9);
    EXPECT_EQ(edits, (std::vector{begin_edit(four), set_edit(four, 1.0f), end_edit(four)}));

    edits.clear();
    four.set_plain(3);
    select_enum_option(shell, four, 3);
    EXPECT_EQ(steps(), (std::vector{Step::Begin, Step::End}));

    edits.clear();
    select_enum_option(shell, two, 5);
    // Moved by hand, as otherwise option 0 would still be the current one and selecting it would
    // publish no Set.
    two.set_plain(1);
    select_enum_option(shell, two, 0);
    EXPECT_EQ(edits, (std::vector{begin_edit(two), set_edit(two, 1.0f), end_edit(two),
                                  begin_edit(two), set_edit(two, 0.0f), end_edit(two)}));
}

TEST_F(ParamEditHelpers, DivisionNumbersChooseOneDivisionByTheCallersRounding) {
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto zero = DivisionRounding::TowardZero;
    constexpr auto nearest = DivisionRounding::Nearest;
    struct Case {
        float division;
        DivisionRounding rounding;
        int chosen; // -1: nothing published
    };
    // The number is rounded and kept within 1..12, so 0.4 and -3 become 1 and 40 becomes 12. 2.9
    // toward zero is 2, while 2.5 to nearest is 3. 6.4 toward zero gives 6, the current option, so
    // nothing is published; NaN publishes nothing either.
    const Case cases[] = {
        {0.4f, zero, 1},    {12.9f, zero, 12},  {40.0f, zero, 12},   {2.9f, zero, 2},
        {-3.0f, zero, 1},   {2.5f, nearest, 3}, {2.4f, nearest, 2},  {12.6f, nearest, 12},
        {0.4f, nearest, 1}, {nan, nearest, -1}, {6.0f, nearest, -1}, {6.4f, zero, -1},
    };
    division.set_plain(6);
    for (const Case& c : cases) {
        edits.clear();
        set_enum_param_once(shell, division, c.division, c.rounding);
        if (c.chosen < 0) {
            EXPECT_TRUE(edits.empty()) << c.division;
        } else {
            // A single one-off edit carries the whole change, with no Begin or End around it.
            EXPECT_EQ(edits, (std::vector{set_once_edit(division, c.chosen / 12.0f)}))
                << c.division;
        }
    }
}

TEST_F(ParamEditHelpers, PickListPublishesEvenTheCurrentOption) {
    four.set_plain(2);
    // Unlike select_enum_option, this returns an edit without using the shell, and does so for the
    // current option too. 200 is clamped to option 3.
    EXPECT_EQ(pick_option_as_param_edit(four, 2), set_once_edit(four, 2.0f / 3.0f));
    EXPECT_EQ(pick_option_as_param_edit(four, 200), set_once_edit(four, 1.0f));
}

} // namespace
} // namespace velmik
