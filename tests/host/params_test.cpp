// The parameters as a CLAP host lists, reads, shows and parses them.

#include "platform/plugin/clap/ext/params.hpp"
#include "tests/host/clap_driver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace vorlane::e2e {
namespace {

// Checks the CLAP parameter list from the host's side: ids, flags, module paths, and the
// conversion between values and text in both directions. The fixture builds a fresh driver for
// each test and takes the list once from its instance; the tests then look entries up by text id,
// hashed with id_of, and ask the same instance to format or parse. Most checks go through the host
// wrapper, while the last few call the plug-in's params extension directly, to reach buffer sizes
// and null pointers.
class Params : public ::testing::Test {
protected:
    // Must stay declared before list: members are initialised in declaration order, and list is
    // read from this driver.
    ClapDriver d;
    std::vector<host::ParamDescription> list = d.instance().params();

    const host::ParamDescription& by_text_id(const std::string& text_id) {
        for (const auto& p : list) {
            if (p.id == id_of(text_id)) {
                return p;
            }
        }
        // ADD_FAILURE records the miss without leaving the function, and a reference still has to
        // be returned, so the first entry stands in and the test goes on already failed.
        ADD_FAILURE() << "no parameter " << text_id;
        return list.front();
    }
    // A refusal becomes a visible marker, so a comparison with the expected text fails and prints
    // it.
    std::string text(clap::Id id, double value) {
        return d.instance().value_to_text(id, value).value_or("<refused>");
    }
};

TEST_F(Params, IdsFlagsAndModules) {
    ASSERT_EQ(list.size(), 163u);
    std::set<std::uint32_t> ids;
    for (const auto& p : list) {
        // Keeps the top bit of the 32-bit id clear, the bit VST3 reserves, so one id can serve
        // both formats.
        EXPECT_LT(p.id, 1u << 31) << p.name;
        ids.insert(p.id);
    }
    EXPECT_EQ(ids.size(), list.size()) << "two text ids hash to one CLAP id";
    // Saved projects and automation address parameters by these numbers: they never change.
    EXPECT_EQ(list[1].id, id_of("strike_pos"));
    EXPECT_EQ(id_of("strike_pos"), 135591178u);
    EXPECT_EQ(id_of("preset"), 1963993374u);

    std::size_t hidden = 0;
    for (const auto& p : list) {
        if (p.hidden) {
            ++hidden;
            EXPECT_TRUE(p.read_only && !p.automatable) << p.name;
            EXPECT_TRUE(p.module.starts_with("Effects/FX order ")) << p.module;
        } else if (p.id != id_of("preset")) {
            EXPECT_TRUE(p.automatable && !p.read_only) << p.name;
        }
    }
    EXPECT_EQ(hidden, 8u);
    const auto& preset = by_text_id("preset");
    EXPECT_TRUE(!preset.automatable && !preset.hidden && !preset.read_only);
    EXPECT_TRUE(preset.stepped && preset.is_enum);
    // The maximum is the last index, not the count: 0 to 85 makes 86 choices.
    EXPECT_EQ(preset.max_value, 85);

    struct Case {
        const char* text_id;
        const char* module;
        const char* name;
    };
    for (const Case& c :
         {Case{"strike_pos", "", "Strike Position"}, Case{"env1_atk", "Env 1", "Env 1 Attack"},
          Case{"mod_src_3", "Mod matrix/Mod slot 3", "Mod 3 Src"},
          Case{"fx_filter_cutoff", "Effects/Filter", "Filter Cutoff"},
          Case{"fx_kind_8", "Effects/FX order 8", "FX Slot 8"},
          Case{"bend_range", "", "Bend Range"}}) {
        const auto& p = by_text_id(c.text_id);
        EXPECT_EQ(p.module, c.module) << c.text_id;
        EXPECT_EQ(p.name, c.name) << c.text_id;
    }
    const auto& boundary = by_text_id("boundary");
    EXPECT_TRUE(boundary.stepped && boundary.is_enum);
    EXPECT_FALSE(by_text_id("gain").stepped);
    EXPECT_EQ(by_text_id("gain").max_value, 1);
}

TEST_F(Params, HostTextIsValueTextAndUnit) {
    struct Case {
        const char* text_id;
        const char* text; // at the default
    };
    for (const Case& c :
         {Case{"bend_range", "2 st"}, Case{"fx_delay_time", "0.300 s"},
          Case{"scan_rate", "1500 Hz"}, Case{"strike_shape", "Hann"}, Case{"mod_flip_1", "Off"},
          Case{"gain", "-12.00 dB"}, Case{"env1_atk", "0.010 s"}, Case{"fx_dist_on", "On"}}) {
        const auto& p = by_text_id(c.text_id);
        EXPECT_EQ(text(p.id, p.default_value), c.text) << c.text_id;
        // Nothing has been set on this instance, so it must still hold the default the list
        // announces.
        EXPECT_EQ(d.instance().param_value(p.id), p.default_value) << c.text_id;
    }
}

TEST_F(Params, EveryTextReadsBackToItself) {
    for (const auto& p : list) {
        std::vector<double> values{p.min_value, p.default_value, p.max_value};
        for (double f = 0.1; f < 1.0; f += 0.1) {
            // Stepped parameters are sampled on whole steps: with a maximum of 24, f = 0.3 gives
            // 7.2 and so 7. The others take f itself as a value between 0 and 1.
            values.push_back(p.stepped ? std::round(f * p.max_value) : f);
        }
        for (const double v : values) {
            const std::string shown = text(p.id, v);
            const auto parsed = d.instance().text_to_value(p.id, shown);
            ASSERT_TRUE(parsed) << p.name << " refused its own text " << shown;
            // Texts are compared rather than values, because a shown text is rounded and may parse
            // to a value slightly off v.
            EXPECT_EQ(text(p.id, *parsed), shown) << p.name << " at " << v;
        }
    }
}

TEST_F(Params, ParsingStripsUnitsClampsAndRefusesNonsense) {
    auto& host = d.instance();
    const clap::Id rate = id_of("scan_rate");
    // The unit is optional and may even be repeated; the number alone decides the value.
    EXPECT_EQ(host.text_to_value(rate, "1500 Hz Hz"), host.text_to_value(rate, "1500"));
    EXPECT_EQ(host.text_to_value(rate, "1e9 Hz"), 1.0);
    EXPECT_EQ(host.text_to_value(rate, "-1e9"), 0.0);
    EXPECT_EQ(host.text_to_value(id_of("boundary"), "Ring"), 0.0);
    EXPECT_EQ(host.text_to_value(id_of("bend_range"), "7 st"), 7.0);
    EXPECT_FALSE(host.text_to_value(rate, "fast"));
    EXPECT_FALSE(host.text_to_value(12345, "1"));
    EXPECT_FALSE(host.value_to_text(rate, std::nan("")));
    EXPECT_FALSE(host.value_to_text(12345, 0.5));
    EXPECT_FALSE(host.param_value(12345));

    const auto* params = d.extension<clap::PluginParams>(clap::ext_params);
    // Four characters and the terminator: "1500 Hz" has to be cut to "1500" and still end in a
    // null.
    char small[5];
    ASSERT_TRUE(params->value_to_text(d.plugin(), rate, 0.740078449, small, sizeof small));
    EXPECT_STREQ(small, "1500");
    double out = 0;
    EXPECT_FALSE(params->text_to_value(d.plugin(), rate, nullptr, &out));
    // Valid indices run from 0 to 162, so 163 is the first one refused, with or without a place to
    // write to.
    EXPECT_FALSE(params->get_info(d.plugin(), 163, nullptr));
    clap::ParamInfo info{};
    EXPECT_FALSE(params->get_info(d.plugin(), 163, &info));
}

} // namespace
} // namespace vorlane::e2e
