/*
 * Checks the four parameter kinds on their own and then through ParamRef, the handle that treats
 * them alike. The tests compare a parameter's plain value with its normalized one from 0 to 1, and
 * its host text with what parsing gives back. Two rules run through them: a finite value outside
 * the range is clamped and accepted, while NaN or infinity is refused and the old value stays. The
 * helpers build fresh parameters, so no test sees another's changes.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/param_ref.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "platform/plugin/value_texts.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace platform::plugin {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

FloatParameter cutoff() {
    return FloatParameter("Cutoff", 1000.0f, FloatRange::skewed(40.0f, 18000.0f, 0.25f))
        .with_smoothing(SmoothingStyle::linear(20.0f))
        .with_unit(" Hz")
        .with_value_to_text(rounded_decimals_conversion(0));
}

// Starts at index 1, Highpass. The labels are the texts shown and parsed, while the short ids are
// what stored_id returns and index_of_id looks up.
ChoiceParameter mode() {
    return ChoiceParameter("Mode", 1, {"Lowpass", "Highpass", "Bandpass"}, {"lp", "hp", "bp"});
}

TEST(FloatParameter, BuiltValuesAndSettersKeepPlainAndNormalizedTogether) {
    FloatParameter p = cutoff().with_flags(kParamHidden);
    EXPECT_EQ(p.name(), "Cutoff");
    EXPECT_TRUE(p.is_hidden());
    EXPECT_TRUE(p.is_automatable());
    EXPECT_EQ(p.value(), 1000.0f);
    EXPECT_EQ(p.default_value(), 1000.0f);
    EXPECT_FLOAT_EQ(p.normalized_value(), p.range().normalize(1000.0f));
    EXPECT_EQ(p.default_normalized_value(), p.normalized_value());
    EXPECT_EQ(p.smoothing().kind, SmoothingStyle::Kind::Linear);

    EXPECT_TRUE(p.set_normalized(0.3f));
    // The normalized value must come back exactly as given; the plain one goes through the skewed
    // range and is compared with a float tolerance.
    EXPECT_EQ(p.normalized_value(), 0.3f);
    EXPECT_FLOAT_EQ(p.value(), p.range().unnormalize(0.3f));
    // Above the range the call still returns true, and both forms land on the top end, 18000 and
    // 1.0.
    EXPECT_TRUE(p.set_plain(50000.0f));
    EXPECT_EQ(p.value(), 18000.0f);
    EXPECT_EQ(p.normalized_value(), 1.0f);
    EXPECT_TRUE(p.set_normalized(-2.0f));
    EXPECT_EQ(p.value(), 40.0f);
    EXPECT_EQ(p.unmodulated_value(), p.value());
}

TEST(Parameters, NonFiniteValuesAreRefusedAndTheValueKept) {
    FloatParameter f = cutoff();
    IntParameter i("Bend Range", 2, IntRange::linear(0, 24));
    ToggleParameter t("Flip", true);
    ChoiceParameter c = mode();
    for (float bad : {kNan, kInf, -kInf}) {
        EXPECT_FALSE(f.set_plain(bad));
        EXPECT_FALSE(f.set_normalized(bad));
        EXPECT_FALSE(i.set_normalized(bad));
        EXPECT_FALSE(t.set_normalized(bad));
        for (ParamRef ref : {ParamRef(f), ParamRef(i), ParamRef(t), ParamRef(c)}) {
            EXPECT_FALSE(ref.set_normalized(bad));
        }
    }
    EXPECT_EQ(f.value(), 1000.0f);
    EXPECT_EQ(i.value(), 2);
    EXPECT_TRUE(t.value());
    EXPECT_EQ(c.value(), 1);
    // C-style number parsing accepts words such as nan and inf, and 1e999 overflows a float, so
    // these texts have to be turned down explicitly.
    for (const char* text : {"nan", "inf", "-inf", "1e999", "infinity"}) {
        EXPECT_FALSE(f.parse_host_text(text)) << text;
    }
}

TEST(FloatParameter, HostTextIsValueTextAndUnitAndParsingStripsTheUnit) {
    const FloatParameter p = cutoff();
    EXPECT_EQ(p.value_text(1500.0f), "1500");
    EXPECT_EQ(p.host_text(1500.0f), "1500 Hz");

    // The unit is " Hz" with its space, so "1500Hz" does not match it and fails as a number, while
    // "1500 Hz Hz" loses it twice. Numbers out of range are clamped: 50000 to 18000 and -5 to 40.
    const struct {
        const char* text;
        std::optional<float> plain;
    } cases[] = {
        {"1500 Hz", 1500.0f}, {"  1500 Hz\t", 1500.0f}, {"1500 Hz Hz", 1500.0f}, {"1500", 1500.0f},
        {"+1500", 1500.0f},   {"1500Hz", std::nullopt}, {"50000", 18000.0f},     {"-5", 40.0f},
        {"", std::nullopt},   {"Hz", std::nullopt},     {"1,5", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.parse_host_text(c.text), c.plain) << '"' << c.text << '"';
    }

    // An own parser gets the trimmed text, its result is clamped.
    const FloatParameter hz = FloatParameter("Freq", 100.0f, FloatRange::linear(20.0f, 1000.0f))
                                  .with_value_to_text(hz_conversion(0))
                                  .with_text_to_value(hz_parser());
    // The parser reads "2 kHz" as 2000, which is then clamped to 1000.
    EXPECT_EQ(hz.parse_host_text(" 2 kHz "), 1000.0f);
    EXPECT_EQ(hz.parse_host_text("A4"), 440.0f);
    // This parameter has no with_unit(), so the unit comes from the formatter.
    EXPECT_EQ(hz.host_text(440.0f), "440 Hz");
}

TEST(FloatParameter, ValueTextWithoutFormatterUsesStepDecimals) {
    const FloatParameter plain("Amount", 0.3f, FloatRange::linear(0.0f, 1.0f));
    EXPECT_EQ(plain.value_text(0.3f), "0.3");
    const FloatParameter stepped =
        FloatParameter("Amount", 0.5f, FloatRange::linear(0.0f, 1.0f)).with_step_size(0.25f);
    // A step of 0.25 needs two decimals, so 0.5 is padded to "0.50".
    EXPECT_EQ(stepped.value_text(0.5f), "0.50");
    // 0.6 / 0.25 = 2.4, which rounds to step 2, or 0.5.
    EXPECT_EQ(stepped.snap(0.6f), 0.5f);
    EXPECT_EQ(stepped.step_size(), 0.25f);
}

TEST(IntParameter, RoundsNormalizedAndParsesDecimalText) {
    IntParameter p = IntParameter("Bend Range", 2, IntRange::linear(0, 24)).with_unit(" st");
    EXPECT_EQ(p.step_count(), 24);
    EXPECT_EQ(p.host_text(2), "2 st");
    EXPECT_TRUE(p.set_normalized(0.5f));
    EXPECT_EQ(p.value(), 12);
    EXPECT_FLOAT_EQ(p.normalized_value(), 0.5f);
    p.set_plain(-3);
    EXPECT_EQ(p.value(), 0);

    EXPECT_EQ(p.parse_host_text("12 st"), 12);
    EXPECT_EQ(p.parse_host_text("12.6"), 13);
    EXPECT_EQ(p.parse_host_text("99"), 24);
    // Far below what a 32-bit int can hold, so it has to be clamped to the range rather than
    // wrapped.
    EXPECT_EQ(p.parse_host_text("-1e12"), 0);
    EXPECT_EQ(p.parse_host_text("12st"), std::nullopt);
}

TEST(ToggleAndChoice, TextsAndParsers) {
    ToggleParameter t("Flip", false);
    EXPECT_EQ(ToggleParameter::value_text(true), "On");
    EXPECT_EQ(ToggleParameter::value_text(false), "Off");
    for (const char* on : {"True", "on", " ON ", "TRUE"}) {
        EXPECT_TRUE(ToggleParameter::parse_host_text(on)) << on;
    }
    // There is no failure result: text other than "true" or "on", trimmed and in either case,
    // reads as off, even "1".
    for (const char* off : {"yes", "1", "", "onn", "Off"}) {
        EXPECT_FALSE(ToggleParameter::parse_host_text(off)) << off;
    }
    EXPECT_TRUE(t.set_normalized(0.51f));
    EXPECT_TRUE(t.value());
    // The threshold is strict: exactly 0.5 is off.
    EXPECT_TRUE(t.set_normalized(0.5f));
    EXPECT_FALSE(t.value());

    ChoiceParameter c = mode().with_flags(kParamNonAutomatable);
    EXPECT_FALSE(c.is_automatable());
    EXPECT_EQ(c.option_count(), 3);
    EXPECT_EQ(c.stored_id(), "hp");
    EXPECT_EQ(c.value_text(2), "Bandpass");
    EXPECT_EQ(c.parse_host_text("Lowpass"), 0);
    EXPECT_EQ(c.parse_host_text(" Lowpass "), 0);
    // Labels are trimmed but matched with their case, and an index is not accepted as text.
    EXPECT_EQ(c.parse_host_text("lowpass"), std::nullopt);
    EXPECT_EQ(c.parse_host_text("0"), std::nullopt);
    EXPECT_EQ(c.index_of_id("bp"), 2);
    // Labels and ids are separate name spaces: a label is not found as an id.
    EXPECT_EQ(c.index_of_id("Bandpass"), std::nullopt);
    EXPECT_FLOAT_EQ(c.normalized_of(1), 0.5f);
}

TEST(ParamRef, ServesEveryKindAlike) {
    FloatParameter f = cutoff();
    IntParameter i = IntParameter("Bend Range", 2, IntRange::linear(0, 24)).with_unit(" st");
    ToggleParameter t("Flip", false);
    ChoiceParameter c = mode();

    const ParamRef refs[] = {f, i, t, c};
    EXPECT_EQ(refs[0].kind(), ParamKind::Float);
    EXPECT_EQ(refs[1].kind(), ParamKind::Int);
    EXPECT_EQ(refs[2].kind(), ParamKind::Toggle);
    EXPECT_EQ(refs[3].kind(), ParamKind::Choice);
    // A choice also answers as an int parameter and gives the same object, but an int does not
    // answer as a choice.
    EXPECT_EQ(refs[3].as_int(), &c);
    EXPECT_EQ(refs[1].as_choice(), nullptr);
    EXPECT_EQ(refs[0].as_int(), nullptr);
    EXPECT_EQ(refs[3].base().name(), "Mode");
    // Zero steps stands for a continuous parameter; a choice of three options has two steps
    // between them.
    EXPECT_EQ(refs[0].step_count(), 0);
    EXPECT_EQ(refs[1].step_count(), 24);
    EXPECT_EQ(refs[2].step_count(), 1);
    EXPECT_EQ(refs[3].step_count(), 2);

    EXPECT_EQ(refs[0].host_text_of_normalized(1.0f), "18000 Hz");
    EXPECT_EQ(refs[1].host_text_of_normalized(0.5f), "12 st");
    EXPECT_EQ(refs[2].host_text_of_normalized(1.0f), "On");
    EXPECT_EQ(refs[3].host_text_of_normalized(1.0f), "Bandpass");
    EXPECT_EQ(refs[3].value_text_of_normalized(0.0f), "Lowpass");
    EXPECT_EQ(refs[3].normalized_of_host_text("Bandpass"), 1.0f);
    EXPECT_EQ(refs[2].normalized_of_host_text("true"), 1.0f);
    EXPECT_EQ(refs[0].normalized_of_host_text("x"), std::nullopt);

    ParamChangeList changes = {{refs[3], 0.0f}, {refs[2], 1.0f}};
    for (const ParamChange& change : changes) {
        // Refs point at the originals, so setting through the list changes the choice and the
        // toggle themselves.
        EXPECT_TRUE(change.param.set_normalized(change.value));
    }
    EXPECT_EQ(c.value(), 0);
    EXPECT_TRUE(t.value());
    EXPECT_EQ(changes[0].param, ParamRef(c));
}

} // namespace
} // namespace platform::plugin
