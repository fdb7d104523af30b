/*
 * Checks how parameters turn plain values into the text a host shows and how they read such text
 * back. The fixture builds a new record and its list for each test, finds a parameter by id and
 * sends the call to the conversion of its kind, so one table of cases can mix floats, integers,
 * choices and toggles. Choice names and the millisecond helpers are also called directly.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "src/params/synth_params.hpp"
#include "tamsel/src/params/ms_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace vorlane {
namespace {

using platform::plugin::ParamRef;

// GoogleTest constructs this anew for each test, so a value changed in one test cannot reach
// another.
class ParamTexts : public ::testing::Test {
protected:
    ParamRef param(std::string_view id) {
        for (const auto& entry : list_) {
            if (entry.id == id) {
                return entry.param;
            }
        }
        // An unknown id fails the test but still returns the first parameter, so the caller has
        // something valid to work with and the remaining cases run.
        ADD_FAILURE() << "no parameter " << id;
        return list_.front().param;
    }

    // The host's text of a plain value: value text and unit, as CLAP shows it.
    std::string host_text(std::string_view id, float plain) {
        const ParamRef p = param(id);
        if (auto* f = p.as_float()) {
            return f->host_text(plain);
        }
        // Choices take this branch too, with the option's index as plain value; what is neither
        // float nor integer is treated as a toggle.
        if (auto* i = p.as_int()) {
            // The cast drops any fraction, so cases for these parameters should give whole
            // numbers.
            return i->host_text(static_cast<std::int32_t>(plain));
        }
        return platform::plugin::ToggleParameter::value_text(plain > 0.5f);
    }

    // The plain value host text selects (a toggle's as 0 or 1), or nothing when rejected.
    std::optional<float> parse(std::string_view id, std::string_view text) {
        const ParamRef p = param(id);
        if (auto* f = p.as_float()) {
            return f->parse_host_text(text);
        }
        if (auto* i = p.as_int()) {
            const auto plain = i->parse_host_text(text);
            return plain ? std::optional<float>(static_cast<float>(*plain)) : std::nullopt;
        }
        // A toggle never yields an empty result here: text that does not read as on gives 0, as
        // the "yes" case expects.
        return platform::plugin::ToggleParameter::parse_host_text(text) ? 1.0f : 0.0f;
    }

    // Declared before the list, which is built from it and refers into it; members are initialised
    // in this order and destroyed in reverse.
    std::shared_ptr<SynthParams> params_ = new_synth_params();
    platform::plugin::ParamList list_ = synth_param_list(*params_);
};

struct TextCase {
    std::string_view id;
    float plain;
    std::string_view text;
};

TEST_F(ParamTexts, ValueTexts) {
    // Plain values are not always in the unit shown. Gain is a linear factor, so 0.25118864 reads
    // as 20 * log10(0.25118864) = -12 dB; the reverb's pre-delay is in seconds, so 0.25 reads as
    // 250 ms.
    const TextCase cases[] = {
        {"stiffness_slope", -0.001f, "0.00"}, // never "-0.00"
        {"strike_pos", 0.456f, "0.46"},
        {"mod_amt_5", -0.2f, "-0.20"},
        {"gain", 0.001f, "-60.00 dB"},
        {"gain", 1.0f, "0.00 dB"},
        {"gain", 0.25118864f, "-12.00 dB"},
        {"scan_rate", 1500.0f, "1500 Hz"},
        {"scan_rate", 0.05f, "0 Hz"},
        {"drive_rate", 1.5f, "1.50 Hz"},
        {"filter_cutoff", 8000.0f, "8000 Hz"},
        {"bend_range", 2.0f, "2 st"},
        {"env1_atk", 0.01f, "0.010 s"},
        {"env2_rel", 8.0f, "8.000 s"},
        {"lfo1_delay", 0.5f, "0.50 s"},
        {"lfo2_rate", 2.0f, "2.00 Hz"},
        {"vel_curve", -1.0f, "-1.00"},
        {"fx_dist_drive", 1.0f, "1.00"},
        {"fx_delay_time", 0.3f, "0.300 s"},
        {"fx_chorus_depth", 4.0f, "4.00 ms"},
        {"fx_eq_lcut", 20.0f, "20 Hz"},
        {"fx_eq_hcut", 20000.0f, "20.0 kHz"},
        {"fx_eq_mfreq", 999.4f, "999 Hz"},
        {"fx_eq_mfreq", 999.6f, "1.0 kHz"}, // the rounded value decides
        {"fx_eq_lgain", -18.0f, "-18.00 dB"},
        {"fx_eq_mq", 1.0f, "1.00"},
        {"fx_reverb_pre", 0.012f, "12 ms"},
        {"fx_reverb_pre", 0.0125f, "12 ms"}, // single precision, half to even
        {"fx_reverb_pre", 0.25f, "250 ms"},
        {"fx_reverb_pre", 0.0f, "0 ms"},
        {"fx_kind_3", 3.0f, "3"},
        {"fx_filter_on", 1.0f, "On"},
        {"mod_flip_1", 0.0f, "Off"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(host_text(c.id, c.plain), c.text) << c.id << " " << c.plain;
    }
}

TEST_F(ParamTexts, ChoiceTextsAreDisplayNames) {
    // The argument is the option's index, not the number in its name: index 3 shows X7.
    EXPECT_EQ(params_->scan_stride.host_text(3), "X7");
    EXPECT_EQ(params_->lfo1.shape.host_text(5), "S&H");
    EXPECT_EQ(params_->mod_matrix.slots[0].via.host_text(0), "\u2014");
    EXPECT_EQ(params_->mod_matrix.slots[0].via.host_text(1), "Env 1");
    EXPECT_EQ(params_->preset.host_text(77), "Velvet Glass");
    EXPECT_EQ(params_->fx.delay.sync.host_text(7), "1/8D");
}

// An empty plain means that the text must be rejected.
struct ParseCase {
    std::string_view id;
    std::string_view text;
    std::optional<float> plain;
};

TEST_F(ParamTexts, HostTextParses) {
    const std::optional<float> rejected;
    // Accepted numbers are converted to the plain unit first and then held to the range: "-24 dB"
    // becomes -18. Note names give frequencies: A4 is 440 Hz, and 1200 cents more is an octave,
    // 880 Hz.
    const ParseCase cases[] = {
        {"gain", "-12 dB", 0.25118864f},
        {"gain", "-inf", 0.001f}, // gain 0, clamped to the range
        {"gain", "-INF", 0.001f},
        {"gain", "-150", 0.001f},
        {"gain", "abc", rejected},
        {"scan_rate", "1500 Hz", 1500.0f},
        {"scan_rate", "1500Hz", rejected}, // the unit keeps its blank
        {"filter_cutoff", "50000", 18000.0f},
        {"env1_atk", "0", 0.0001f},
        {"env1_atk", "5", 5.0f},
        {"env1_atk", "6 s", 5.0f},
        {"bend_range", "12 st", 12.0f},
        {"fx_filter_cutoff", "2 kHz", 2000.0f},
        {"fx_filter_cutoff", "2KHZ", 2000.0f},
        {"fx_filter_cutoff", "440hz", 440.0f},
        {"fx_filter_cutoff", "2k", 20.0f}, // 2 Hz, not 2000, then clamped
        {"fx_filter_cutoff", "A4", 440.0f},
        {"fx_filter_cutoff", "a4,+1200", 880.0f},
        {"fx_eq_lgain", "-24 dB", -18.0f},
        {"fx_reverb_pre", "12 ms", 0.012f},
        {"fx_reverb_pre", "12ms", 0.012f},
        {"fx_reverb_pre", "12", 0.012f},
        {"fx_reverb_pre", "12msms", 0.012f},
        {"fx_reverb_pre", "250", 0.25f},
        {"fx_reverb_pre", "300", 0.25f},
        {"fx_reverb_pre", "ms", rejected},
        {"fx_reverb_pre", "nan", rejected},
        {"mod_byp_2", "True", 1.0f},
        {"mod_byp_2", "yes", 0.0f},
        {"fx_eq_on", " ON ", 1.0f},
        {"filter_mode", "lowpass", rejected},
        {"filter_mode", "Notch", 3.0f},
        {"scan_stride", "X7", 3.0f},
        {"scan_stride", "7", rejected}, // an id is not a display name
        {"drive_sync", "4/1", 1.0f},
        {"mod_via_4", "\u2014", 0.0f},
    };
    for (const ParseCase& c : cases) {
        const auto plain = parse(c.id, c.text);
        // Settles first whether the text was accepted, so that below both sides are known to hold
        // a value.
        ASSERT_EQ(plain.has_value(), c.plain.has_value()) << c.id << " '" << c.text << "'";
        if (plain) {
            // Allows a few float steps, since a decibel text passes through a power of ten and
            // need not hit the literal exactly.
            EXPECT_FLOAT_EQ(*plain, *c.plain) << c.id << " '" << c.text << "'";
        }
    }
}

TEST(MsText, FormatsAndParses) {
    EXPECT_EQ(tamsel::format_ms_text(0.0f), "0");
    // 13.5 ms goes to the even neighbour 14, just as 12.5 goes to 12.
    EXPECT_EQ(tamsel::format_ms_text(0.0135f), "14");
    // -0.1 ms rounds to negative zero, whose sign must not show.
    EXPECT_EQ(tamsel::format_ms_text(-0.0001f), "0");
    // Blanks and the unit are dropped, then 7.5 is divided by 1000 to give seconds.
    EXPECT_EQ(tamsel::parse_ms_text(" 7.5 ms"), 0.0075f);
    EXPECT_EQ(tamsel::parse_ms_text(""), std::nullopt);
    EXPECT_EQ(tamsel::parse_ms_text("12 s"), std::nullopt);
    EXPECT_EQ(tamsel::parse_ms_text("1e300"), std::nullopt); // not finite in seconds
}

} // namespace
} // namespace vorlane
