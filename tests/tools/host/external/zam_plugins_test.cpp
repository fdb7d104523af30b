// vorlane-host against third-party CLAP effects from Debian's zam-plugins.

#include "tests/support/result_assertions.hpp"
#include "tools/host/host_cli.hpp"
#include "tools/host/render.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

using namespace vorlane::host;

namespace {

const std::string clap_dir = "/usr/lib/clap/";

// The format picks both the directory and the suffix, so one effect name serves for either build.
std::string zam_path(PluginFormat format, const std::string& name) {
    return format == PluginFormat::clap ? clap_dir + name + ".clap"
                                        : "/usr/lib/vst3/" + name + ".vst3";
}

std::unique_ptr<PluginInstance> open_zam(const std::string& name,
                                         PluginFormat format = PluginFormat::clap) {
    auto opened = open_plugin(format, zam_path(format, name), "");
    // A fatal gtest assertion cannot be used in a function that returns a value. The failure is
    // recorded here and the null result makes the caller's ASSERT_TRUE end the test.
    if (const auto error = vorlane::testing::error_of(opened)) {
        ADD_FAILURE() << *error;
        return nullptr;
    }
    return std::move(opened.value());
}

// Both channels carry the same sine at half amplitude, sampled at 48000 Hz, so its RMS over whole
// cycles is 0.5 / sqrt(2), about 0.354.
AudioData sine(double frequency, std::size_t frames) {
    AudioData audio;
    audio.channels.assign(2, std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
        audio.channels[0][i] = audio.channels[1][i] = static_cast<float>(
            0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000));
    return audio;
}

} // namespace

TEST(ZamPlugins, CompressorParametersAsTheHostSeesThem) {
    auto plugin = open_zam("ZamComp");
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->id(), "com.zamaudio.ZamComp");
    const auto params = plugin->params();
    // Fatal on purpose: the fixed indices 4 and 8 below are only valid with ten parameters.
    ASSERT_EQ(params.size(), 10u);
    EXPECT_EQ(params[4].name, "Threshold");
    EXPECT_EQ(params[4].module, "thr");
    EXPECT_EQ(params[4].min_value, -80);
    EXPECT_TRUE(params[4].automatable);
    EXPECT_TRUE(params[8].read_only) << "gain reduction is a meter";
    // Each default goes to text and back through the plug-in's own converters. The small tolerance
    // allows for digits lost in the printed text, and both optionals are asserted before they are
    // dereferenced.
    for (const auto& p : params) {
        const auto text = plugin->value_to_text(p.id, p.default_value);
        ASSERT_TRUE(text) << p.name;
        const auto back = plugin->text_to_value(p.id, *text);
        ASSERT_TRUE(back) << p.name << ": " << *text;
        EXPECT_NEAR(*back, p.default_value, 1e-5) << p.name;
    }
}

TEST(ZamPlugins, SettingsReachThePlugin) {
    std::ostringstream out, err;
    const int status = run_host_cli({clap_dir + "ZamComp.clap", "--set", "thr/Threshold=-30",
                                     "--set-text", "Ratio=10.000000", "--list-params"},
                                    out, err);
    ASSERT_EQ(status, 0) << err.str();
    // The columns after the id are path, minimum, maximum, default and current value, so -30 in
    // the fifth place shows that the setting arrived while the default stayed 0.
    EXPECT_NE(out.str().find("\tthr/Threshold\t-80\t0\t0\t-30\t"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\trat/Ratio\t1\t20\t4\t10\t"), std::string::npos);
}

// A flat EQ passes its input; the others must stay finite and audible, whatever the blocks.
TEST(ZamPlugins, EffectsProcessAnInputSignalInBothFormats) {
    // 440 Hz over 24000 frames is 220 whole cycles, so no partial cycle shifts the expected RMS.
    const AudioData input = sine(440, 24000);
    const struct {
        const char* name;
        bool passes_unchanged;
    } effects[] = {{"ZamEQ2", true},
                   {"ZamAutoSat", false},
                   {"ZamDelay", false},
                   {"ZamCompX2", false},
                   {"ZamTube", false}};
    for (const auto format : {PluginFormat::clap, PluginFormat::vst3})
        for (const auto& effect : effects) {
            for (const auto& sizes :
                 {std::vector<std::uint32_t>{256}, random_block_sizes(256, 2048, 3)}) {
                // A fresh instance for each block pattern keeps delay lines and envelopes of one
                // run out of the next.
                auto plugin = open_zam(effect.name, format);
                ASSERT_TRUE(plugin);
                RenderOptions options;
                options.block_sizes = sizes;
                // The options hold only a pointer, so the input has to outlive the render call.
                options.input = &input;
                auto result = render(*plugin, {}, options);
                ASSERT_TRUE(result.has_value()) << effect.name << ": " << result.error();
                const auto& rendered = result.value();
                // Neither a script nor a length is given, so the output length follows from the
                // input.
                EXPECT_EQ(rendered.output.frames(), 24000u);
                EXPECT_EQ(rendered.stats.non_finite, 0u) << effect.name;
                // The input has an RMS of about 0.354; this low bound catches silence without
                // fixing how much an effect may change the level.
                EXPECT_GT(rendered.stats.rms, 0.01) << effect.name;
                if (effect.passes_unchanged) {
                    // The sine repeats after 1200 samples, or 11 cycles, and one of those samples
                    // falls on the crest. The sampled peak is therefore 0.5 itself and not a value
                    // slightly below it.
                    EXPECT_NEAR(rendered.stats.peak, 0.5, 1e-3) << effect.name;
                    EXPECT_NEAR(rendered.stats.rms, 0.5 / std::sqrt(2.0), 1e-3) << effect.name;
                }
            }
        }
}

TEST(ZamPlugins, Vst3ParametersAndUnits) {
    auto plugin = open_zam("ZamComp", PluginFormat::vst3);
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->name(), "ZamComp");
    const auto params = plugin->params();
    // Looked up by name, so the test depends on neither the parameter's position nor its id. The
    // iterator must be checked against end() before use.
    const auto threshold = std::find_if(params.begin(), params.end(),
                                        [](const auto& p) { return p.name == "Threshold"; });
    ASSERT_NE(threshold, params.end());
    EXPECT_EQ(threshold->unit, "dB");
    EXPECT_TRUE(threshold->automatable);
    // The converted value is fed back unchanged, so the test needs no knowledge of how the plug-in
    // scales decibels to its parameter range.
    const auto value = plugin->text_to_value(threshold->id, "-30");
    ASSERT_TRUE(value);
    EXPECT_EQ(plugin->value_to_text(threshold->id, *value), "-30.000000");
}

// The component saves what the processor has seen, so a change goes through one block first.
TEST(ZamPlugins, Vst3StateRoundTrips) {
    auto source = open_zam("ZamComp", PluginFormat::vst3);
    auto target = open_zam("ZamComp", PluginFormat::vst3);
    ASSERT_TRUE(source && target);
    const auto params = source->params();
    const auto threshold = std::find_if(params.begin(), params.end(),
                                        [](const auto& p) { return p.name == "Threshold"; });
    ASSERT_NE(threshold, params.end());
    // 0.625 is 5/8 and exact in binary, so the equality check below holds even if the value passes
    // through a float.
    const ParamChange change{threshold->id, 0.625};
    ASSERT_TRUE(source->apply_params({&change, 1}));
    RenderOptions options;
    options.length = 64;
    ASSERT_TRUE(render(*source, {}, options).has_value());
    const auto saved = source->save_state(0);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(vorlane::testing::error_of(target->load_state(saved.value(), 0)), std::nullopt);
    // The target is not rendered between loading and this check, so the value has to come from the
    // loaded state itself.
    EXPECT_EQ(target->param_value(threshold->id), 0.625);
    const auto resaved = target->save_state(0);
    ASSERT_TRUE(vorlane::testing::succeeded(resaved));
    // Saving again without a change must give the same bytes, which also covers settings not
    // checked by name.
    EXPECT_EQ(resaved.value(), saved.value());
}

// The CLAP builds keep their settings as parameters only; the host says so instead of failing
// silently.
TEST(ZamPlugins, StateWithoutTheStateExtensionIsReported) {
    auto plugin = open_zam("ZamComp");
    ASSERT_TRUE(plugin);
    const auto saved = plugin->save_state(0);
    // The error text can only be read from a failed result, hence the fatal check first.
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), "the plug-in has no state extension");
    // Loading gives the same message even for empty data, so the missing extension is reported and
    // not the content of the state.
    EXPECT_EQ(vorlane::testing::error_of(plugin->load_state({}, 0)),
              "the plug-in has no state extension");
}
