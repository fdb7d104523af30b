/*
 * Checks how groups of parameters are built from a label or a settings record, and how field keys
 * are cut down to their member names. The LFO options start hidden, and lfo_with_sync and
 * lfo_with_delay each take a set by move and return it with one more option exposed.
 */
#include "platform/plugin/logger.hpp"
#include "tamsel/src/params/fx_params.hpp"
#include "tamsel/src/params/lfo_params.hpp"
#include "tamsel/src/params/param_fields.hpp"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

using platform::plugin::kParamHidden;

TEST(LfoParams, HiddenOptionsUntilExposed) {
    LfoParams lfo = new_lfo_params("LFO 3", 4.0f, LfoShape::Saw);
    EXPECT_FALSE(lfo.sync_exposed);
    EXPECT_FALSE(lfo.delay_exposed);
    EXPECT_EQ(lfo.sync.flags(), kParamHidden);
    EXPECT_EQ(lfo.delay.flags(), kParamHidden);
    // The hidden options are listed as well; exposing one changes its flags and not the number of
    // entries.
    EXPECT_EQ(lfo_param_entries(lfo).size(), 4u);

    // Differs from the default of 4, so the later check shows that the move keeps the current
    // value.
    lfo.rate.set_plain(3.0f);
    LfoParams synced = lfo_with_sync(std::move(lfo));
    EXPECT_TRUE(synced.sync_exposed);
    EXPECT_FALSE(synced.delay_exposed);
    EXPECT_EQ(synced.sync.flags(), 0u);
    EXPECT_EQ(synced.sync.name(), "LFO 3 Sync");
    EXPECT_EQ(synced.delay.flags(), kParamHidden);
    EXPECT_EQ(synced.rate.value(), 3.0f);
    EXPECT_EQ(synced.shape.value(), static_cast<int>(LfoShape::Saw));

    LfoParams both = lfo_with_delay(std::move(synced));
    EXPECT_TRUE(both.sync_exposed && both.delay_exposed);
    EXPECT_EQ(both.delay.flags(), 0u);
    EXPECT_EQ(both.delay.name(), "LFO 3 Delay");
}

TEST(LfoParams, LabelIsRecoveredWithEveryTrailingRateRemoved) {
    // The label is read back from the rate's name: "Wobble Rate Rate" loses both endings and
    // leaves "Wobble", so a label that itself ends in Rate loses that word in the delay's name.
    LfoParams lfo = lfo_with_delay(new_lfo_params("Wobble Rate", 1.0f, LfoShape::Sine));
    EXPECT_EQ(lfo.rate.name(), "Wobble Rate Rate");
    EXPECT_EQ(lfo.delay.name(), "Wobble Delay");
}

TEST(FxParams, DefaultsComeFromTheSettingsRecord) {
    FxSettings settings;
    settings.fxfilter_mode = 7; // beyond the table: Lowpass
    settings.delay_time = 1.25f;
    settings.eq_mid_q = 4.0f;
    FxParams fx = new_fx_params(settings);
    EXPECT_EQ(fx.filter.mode.default_value(), 0);
    EXPECT_EQ(fx.delay.time.default_value(), 1.25f);
    EXPECT_EQ(fx.eq.mid_q.default_value(), 4.0f);
    // Slots 0 to 6 hold 1 to 7 and any slot after them holds 0.
    for (std::size_t i = 0; i < fx.order.size(); ++i) {
        EXPECT_EQ(fx.order[i].value(), i < 7 ? static_cast<int>(i) + 1 : 0);
    }
}

TEST(FieldKeys, StripPrefixAndSuffix) {
    const FieldEntry env{"env1_", "v"};
    // A key that is all prefix still matches and leaves an empty name, which is not the same as
    // nullopt.
    EXPECT_EQ(strip_key_prefix("env1_", env), (std::pair<std::string, std::string>{"", "v"}));
    EXPECT_EQ(strip_key_prefix("env2_", env), std::nullopt);
    const FieldEntry slot{"src_1", "w"};
    EXPECT_EQ(strip_key_suffix("_1", slot), (std::pair<std::string, std::string>{"src", "w"}));
    EXPECT_EQ(strip_key_suffix("_2", slot), std::nullopt);
    // The underscore is part of the suffix: "a_11" ends in 1 but not in "_1", so it is left out.
    EXPECT_EQ(fields_of_member({{"a_11", ""}, {"b_1", ""}}, 1), (FieldMap{{"b", ""}}));
}

} // namespace
} // namespace tamsel
