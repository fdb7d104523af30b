/*
 * Checks the tables that tie choice values to indices, display names and preset text, and the
 * effect settings used by default. Reading by index falls back to the first value, while looking
 * up a preset name reports a miss as nullopt, so callers have to handle the two differently.
 */
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/fx_settings.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tamsel/src/params/preset_text_names.hpp"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(ChoiceTables, PresetTextNamesDifferFromDisplayNamesWhereTheyMust) {
    EXPECT_EQ(choice_table<LfoShape>().name(5), "S&H");
    EXPECT_EQ(write_lfo_shape_name(5), "SampleAndHold");
    EXPECT_EQ(choice_table<SyncDivision>().name(0), "Hz");
    EXPECT_EQ(write_sync_division_name(0), "Off");
    EXPECT_EQ(write_mod_target_name(31), "FxFlangerFeedback");
    EXPECT_EQ(find_preset_text_name<ModSource>("KeyTrack"), ModSource::KeyTrack);
    EXPECT_EQ(find_preset_text_name<ModSource>(""), std::nullopt);
    EXPECT_EQ(find_preset_text_name<FilterMode>("lowpass"), std::nullopt);
}

TEST(ChoiceTables, IndexBeyondTableReadsAsFirstValue) {
    // Both ends are covered: 8 is past the table and -1 is below it, while 3 is an ordinary entry.
    EXPECT_EQ(choice_from_index<ScanStride>(8), ScanStride::X1);
    EXPECT_EQ(choice_from_index<ScanStride>(-1), ScanStride::X1);
    EXPECT_EQ(choice_from_index<ScanStride>(3), ScanStride::X7);
    EXPECT_EQ(write_strike_shape_name(99), "Hann");
    EXPECT_EQ(mod_target_editor_label(43), "Off");
}

TEST(ChoiceTables, ModViaIsModSourceShiftedByOne) {
    const auto via = choice_table<ModVia>();
    const auto source = choice_table<ModSource>();
    // Asserted first because the loop reads via at i + 1, up to source.size().
    ASSERT_EQ(via.size(), source.size() + 1);
    EXPECT_EQ(via.name(0), "\u2014");
    for (std::size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(via.id(i + 1), source.id(i));
        EXPECT_EQ(via.name(i + 1), source.name(i));
        EXPECT_EQ(via.preset_text(i + 1), "");
    }
}

TEST(FxSettings, DefaultRecordLeavesTheSoundUnchanged) {
    const FxSettings fx = default_fx_settings;
    EXPECT_EQ(fx.dist_mix, 0.0f);
    EXPECT_EQ(fx.chorus_mix, 0.0f);
    EXPECT_EQ(fx.delay_mix, 0.0f);
    EXPECT_EQ(fx.reverb_mix, 0.0f);
    EXPECT_EQ(fx.flanger_mix, 0.0f);
    // The filter and EQ are fully mixed in, unlike the five effects above, so their own settings
    // have to keep them neutral.
    EXPECT_EQ(fx.fxfilter_mix, 1.0f);
    EXPECT_EQ(fx.eq_mix, 1.0f);
    EXPECT_EQ(default_eq_settings.eq_low_cut, 20.0f);
    EXPECT_EQ(default_eq_settings.eq_high_cut, 20000.0f);
    // The valid modes are 0 to 3, so 4 falls back to 0.
    EXPECT_EQ(fx_filter_mode_byte(4), 0);
    EXPECT_EQ(fx_filter_mode_byte(3), 3);
}

} // namespace
} // namespace tamsel
