/*
 * Checks the calls a ParamSettingContext makes for a change, using a context that records each
 * begin, set and end. Non-finite values are refused with no call recorded, and apply_param_changes
 * wraps each remaining entry in a gesture of its own, in list order.
 */
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "tests/support/recording_param_context.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace platform::plugin {
namespace {

using vorlane::testing::RecordingParamContext;
using Step = RecordingParamContext::Step;

TEST(ParamSettingContext, RefusesNonFiniteValuesBeforeTheyReachTheParameter) {
    FloatParameter p("Level", 0.5f, FloatRange::linear(0.0f, 1.0f));
    RecordingParamContext context;
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(context.set_normalized(p, bad));
    }
    // Not even a begin or an end was recorded, so a refusal leaves no half-open gesture.
    EXPECT_TRUE(context.calls().empty());
    EXPECT_EQ(p.value(), 0.5f);
    EXPECT_TRUE(context.set_normalized(p, 0.25f));
    EXPECT_EQ(p.value(), 0.25f);
}

TEST(ParamSettingContext, AppliesEachChangeAsItsOwnGestureInOrderAndSkipsNaNEntries) {
    FloatParameter level("Level", 0.5f, FloatRange::linear(0.0f, 1.0f));
    FloatParameter pan("Pan", 0.0f, FloatRange::linear(-1.0f, 1.0f));
    ToggleParameter on("On", false);
    RecordingParamContext context;
    apply_param_changes(
        context, {{level, 0.75f}, {pan, std::numeric_limits<float>::quiet_NaN()}, {on, 1.0f}});

    const auto& calls = context.calls();
    // Two of the three entries go through with three steps each; the NaN for pan adds none. The
    // assertion stops the test on a different size, because the loop below uses it to index
    // six-element arrays.
    ASSERT_EQ(calls.size(), 6u);
    const ParamRef expected[] = {level, level, level, on, on, on};
    const Step steps[] = {Step::Begin, Step::Set, Step::End, Step::Begin, Step::Set, Step::End};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].step, steps[i]) << i;
        EXPECT_TRUE(calls[i].param == expected[i]) << i;
    }
    EXPECT_EQ(calls[1].value, 0.75f);
    EXPECT_EQ(level.value(), 0.75f);
    EXPECT_EQ(pan.value(), 0.0f);
    EXPECT_TRUE(on.value());
}

} // namespace
} // namespace platform::plugin
