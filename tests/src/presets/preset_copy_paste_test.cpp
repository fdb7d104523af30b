/*
 * Checks how the live parameters become preset text and how that text travels over the X
 * clipboard. capture_preset_record reads the parameters into a record, write_preset_text puts its
 * text on the clipboard, and paste_preset_text gives back a record or an error; applying that
 * record is a separate step. The capture tests need no display. The clipboard tests depend on the
 * DISPLAY variable, which belongs to the whole process, so they must leave it as they found it.
 */
#include "platform/clipboard/lease.hpp"
#include "platform/plugin/param_setting_context.hpp"
#include "src/params/synth_params.hpp"
#include "src/presets/capture_preset.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "src/presets/write_preset_text.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_paste.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/result_assertions.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace vorlane {
namespace {

std::string text_of(const SynthParams& params) {
    return tamsel::preset_record_text(capture_preset_record(params));
}

// Matches a whole line by requiring a newline on both sides, so "gain_db = -6" is not found inside
// "gain_db = -60". The first line of the text has no newline before it and can never match.
bool has_line(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(CapturePreset, AFreshInstanceWritesInitWithItsDefaultRoutes) {
    SynthParams params;
    EXPECT_EQ(capture_preset_record(params), tamsel::factory_preset_with_default_routes(0));
    const std::string text = text_of(params);
    // rfind with position 0 can only match at the very start, so a result of 0 means that the text
    // begins with this prefix.
    EXPECT_EQ(text.rfind("vorlane-preset v1\nstrike_pos = 0.25\nstrike_width = 0.2\n"
                         "strike_amount = 0.8\npluck_amount = 0\nstrike_shape = Hann\n",
                         0),
              0u);
    EXPECT_TRUE(has_line(text, "gain_db = -12"));
}

TEST(CapturePreset, GainInDecibelsWithAFloorOfMinus100) {
    EXPECT_EQ(gain_to_preset_db(0.0f), -100.0f);
    // 20 * log10(0.00001) is exactly the floor of -100. Zero and NaN have no usable logarithm and
    // get the floor as well.
    EXPECT_EQ(gain_to_preset_db(0.00001f), -100.0f);
    EXPECT_EQ(gain_to_preset_db(std::numeric_limits<float>::quiet_NaN()), -100.0f);
    EXPECT_EQ(gain_to_preset_db(1.0f), 0.0f);
    SynthParams params;
    params.gain.set_plain(0.0f); // the range floor, 0.001
    EXPECT_TRUE(has_line(text_of(params), "gain_db = -60"));
    params.gain.set_plain(1.0f);
    EXPECT_TRUE(has_line(text_of(params), "gain_db = 0"));
}

TEST(CapturePreset, LeavesOutWhatThePresetTextDoesNotCarry) {
    SynthParams a;
    SynthParams b;
    // Only b is changed. Each value written here has to differ from its default, or equal texts
    // would prove nothing.
    b.fx.reverb.on.set_value(false);
    b.fx.order[0].set_plain(5);
    b.fx.delay.sync.set_plain(4);
    b.fx.reverb.pre_delay.set_plain(0.1f);
    b.mod_matrix.slots[2].via.set_plain(3);
    b.mod_matrix.slots[2].flip.set_value(true);
    b.mod_matrix.slots[2].bypass.set_value(true);
    b.bend_range.set_plain(12);
    b.vel.curve.set_plain(0.5f);
    b.preset.set_plain(9);
    EXPECT_EQ(text_of(a), text_of(b));
}

// Copy, paste and apply give back the sound and reset the rest to its defaults.
TEST(PresetClipboard, CopiedTextPastesBackIntoAnotherInstance) {
    // Declared before the lease, so it is destroyed after it and the display outlives the lease.
    testing::Xvfb x;
    ASSERT_TRUE(x.running()) << x.error();
    const platform::clipboard::Lease instance; // a live plug-in instance keeps the text served
    // Nothing has been copied yet. The display opens but the read fails, which gives another error
    // prefix than a missing display does.
    const auto nothing = tamsel::paste_preset_text();
    ASSERT_FALSE(nothing.has_value());
    EXPECT_EQ(nothing.error().rfind("clipboard read failed: ", 0), 0u) << nothing.error();

    SynthParams source;
    testing::RecordingParamContext setup;
    apply_param_changes(
        setup, preset_to_param_changes(tamsel::factory_preset_with_default_routes(73), source, 73));
    ASSERT_TRUE(testing::succeeded(write_preset_text(source)));

    const auto pasted = tamsel::paste_preset_text();
    ASSERT_TRUE(pasted.has_value()) << pasted.error();
    // Exact equality: the text carries enough digits to restore each float of this preset.
    EXPECT_EQ(pasted.value(), capture_preset_record(source));

    SynthParams target;
    // Two settings that the text does not carry, moved off their defaults, to show that applying a
    // pasted preset resets them.
    target.fx.chorus.on.set_value(false);
    target.mod_matrix.slots[3].flip.set_value(true);
    testing::RecordingParamContext context;
    apply_param_changes(context, preset_to_param_changes(pasted.value(), target, 255));
    // Both sides are compared as normalized change lists, so one tolerance fits every parameter
    // whatever its unit.
    const auto expected = preset_to_param_changes(capture_preset_record(source), source, 255);
    const auto applied = preset_to_param_changes(capture_preset_record(target), target, 255);
    ASSERT_EQ(applied.size(), expected.size());
    for (std::size_t i = 0; i < applied.size(); ++i) {
        EXPECT_NEAR(applied[i].value, expected[i].value, 1e-4f) << i;
    }
    EXPECT_TRUE(target.fx.chorus.on.value());
    EXPECT_FALSE(target.mod_matrix.slots[3].flip.value());
    // The source holds preset 73, but 255 leaves out the preset entry, so the target keeps its own
    // choice.
    EXPECT_EQ(target.preset.value(), 0);
}

TEST(PresetClipboard, NoDisplayGivesTheOpenErrorAndChangesNothing) {
    const char* saved = std::getenv("DISPLAY");
    // Copies the string, because the pointer from getenv may no longer be valid once setenv has
    // run.
    const std::optional<std::string> display =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("DISPLAY", ":9753", 1);
    SynthParams params;
    const auto copied = write_preset_text(params);
    const auto pasted = tamsel::paste_preset_text();
    // Put back before the first ASSERT, since a failed one returns at once and would leave later
    // tests with the wrong display.
    if (display) {
        setenv("DISPLAY", display->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    ASSERT_FALSE(copied.has_value());
    EXPECT_EQ(copied.error().rfind("clipboard open failed: ", 0), 0u) << copied.error();
    ASSERT_FALSE(pasted.has_value());
    EXPECT_EQ(pasted.error().rfind("clipboard open failed: ", 0), 0u) << pasted.error();
    EXPECT_EQ(capture_preset_record(params), tamsel::factory_preset_with_default_routes(0));
}

} // namespace
} // namespace vorlane
