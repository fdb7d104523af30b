/*
 * Checks the LFO and envelope panels from two sides: curve and rate functions are called directly,
 * while the panels are built inside a simulator and their controls located by label text. Each
 * panel test creates its own parameter set, changes the fields it needs and hands the same object
 * to the code under test, so the result follows those values.
 */
#include "platform/gui/testing/simulator.hpp"
#include "src/dsp/excitation.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/shape_panels.hpp"
#include "src/params/synth_params.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

namespace gui = platform::gui;

TEST(LfoShapeValue, PreviewCurvesAtTheirLandmarks) {
    struct Case {
        std::uint8_t k;
        float t, value;
    };
    // Shape 5 also covers times outside the cycle: t = 1.0 gives the same -0.8 as 0.99, and t =
    // -0.1 the same 0.6 as 0, so the nearest step is held and time doesn't wrap.
    const Case cases[] = {
        {0, 0, 0},        {1, 0, 0},         {2, 0, -1},       {3, 0, 1},        {4, 0, 1},
        {5, 0, 0.6f},     {4, 0.5f, -1},     {5, 0.5f, 0.9f},  {1, 0.25f, 1},    {1, 0.75f, -1},
        {5, 0.3f, -0.4f}, {5, 0.99f, -0.8f}, {5, 1.0f, -0.8f}, {5, -0.1f, 0.6f}, {0, 0.25f, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(lfo_shape_value(c.k, c.t), c.value, 1e-6f) << int(c.k) << " at " << c.t;
    EXPECT_FLOAT_EQ(call_profile_shape(3, 0.4f), strike_shape_preview(3, 0.4f));
}

TEST(LfoShapeValue, PreviewListsCaptureTheirIndexAndFallBackToSine) {
    // The range is half-open: 4 to 8 gives the shapes 4, 5, 6 and 7, and equal ends give an empty
    // list.
    const auto options = lfo_panel_shape_previews(4, 8);
    ASSERT_EQ(options.size(), 4u);
    const auto at = [&](std::size_t i, float t) {
        return std::get<velmik::ShapeFunction>(options[i])(t);
    };
    EXPECT_FLOAT_EQ(at(0, 0.6f), -1.0f) << "square";
    EXPECT_FLOAT_EQ(at(1, 0.6f), 0.9f) << "S&H";
    EXPECT_FLOAT_EQ(at(2, 0.1f), call_lfo_shape(0, 0.1f)) << "index 6";
    EXPECT_TRUE(lfo_panel_shape_previews(3, 3).empty());
}

TEST(LfoPanel, DisplayRateFollowsAnExposedDivisionOnly) {
    auto params = new_synth_params();
    tamsel::LfoParams& lfo = params->lfo1;
    lfo.rate.set_plain(7);
    lfo.sync.set_plain(5); // 1/4
    // A quarter note at 120 BPM lasts 0.5 s, hence 2 Hz; the free rate set above plays no part.
    EXPECT_FLOAT_EQ(lfo_display_rate(lfo), 2.0f);
    lfo.sync.set_plain(0);
    EXPECT_FLOAT_EQ(lfo_display_rate(lfo), lfo.rate.value());
    lfo.sync.set_plain(5);
    lfo.sync_exposed = false;
    EXPECT_FLOAT_EQ(lfo_display_rate(lfo), lfo.rate.value());
}

TEST(LfoPanel, ShowsTheToggleAndDelayOnlyWhereExposed) {
    auto params = new_synth_params();
    tamsel::LfoParams& lfo = params->lfo2;
    lfo.sync.set_plain(5);
    for (const bool exposed : {true, false}) {
        lfo.sync_exposed = lfo.delay_exposed = exposed;
        gui::testing::Simulator<velmik::ParamEdit> sim(
            [&] { return build_lfo_panel(lfo, palette::teal); }, {}, {240, 140});
        EXPECT_EQ(sim.find("Sync").has_value(), exposed);
        EXPECT_EQ(sim.find("Delay").has_value(), exposed);
        EXPECT_TRUE(sim.find("Rate"));
    }
}

TEST(EnvelopePanel, CompactSpreadsTheKnobsFullPacksThemLeft) {
    auto params = new_synth_params();
    for (const std::uint8_t form : {0, 1}) {
        gui::testing::Simulator<velmik::ParamEdit> sim(
            [&] { return build_envelope_panel(params->env2, palette::accent, form, 44, 36); }, {},
            {400, 160});
        const auto attack = sim.find("Attack"), release = sim.find("Release");
        ASSERT_TRUE(attack && release);
        const float half = attack->center().x; // half a knob's width from the left edge
        EXPECT_NEAR(half, form == 1 ? 24 : 28, 0.5f) << int(form);
        // Release is the fourth cell. Packed left, cells are 56 px wide, so its centre is at 3 *
        // 56 + 28 = 196; spread out, it mirrors Attack at 400 - 24 = 376.
        EXPECT_NEAR(release->center().x, form == 1 ? 400 - half : 7 * half, 0.5f) << int(form);
    }
}

} // namespace
} // namespace vorlane
