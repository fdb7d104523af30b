/*
 * Draws the delay, filter and reverb displays without a window and compares the stroked points
 * with values worked out by hand or from a separate formula. A test sets a view's public fields,
 * strokes() renders it into a fresh display list, and the points come back in window coordinates,
 * one list per line. The plot lies 8 px inside the bounds and y grows downwards, so a level is
 * measured as bottom minus y.
 */
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "tests/velmik/widgets/stroked_lines.hpp"
#include "velmik/src/fx_rack/fx_displays.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace velmik {
namespace {

// Plot 200 x 100 from (8, 8): bottom at y = 108.
constexpr gui::Rect bounds{0, 0, 216, 116};
constexpr float bottom = 108, height = 100;

std::vector<std::vector<gui::Point>> strokes(const FxDisplay& view, const gui::Rect& b = bounds) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    view.draw_in(r, b);
    return test::stroked_lines(r.take());
}

DelayTapsView delay(float time, float feedback) {
    DelayTapsView v(gui::Length::fill(), gui::Length::fill(), palette::accent);
    v.time = time;
    v.feedback = feedback;
    return v;
}

TEST(DelayTapsView, EchoesFallByTheFeedbackUntilTheEdgeOrMinus48Db) {
    const auto six = strokes(delay(0.3f, 0.5f));
    ASSERT_EQ(six.size(), 1u);
    ASSERT_EQ(six[0].size(), 6u); // 1.95 s shown: the seventh, at 2.1 s, is off the edge
    // The sixth echo falls at 6 x 0.3 = 1.8 s, which is x = 192.6.
    EXPECT_NEAR(six[0][5].x, 8 + 1.8f / 1.95f * 200, 1e-3f);
    // Height is linear in decibels down to -48: 0.5 to the sixth power is -36.1 dB, and 1 - 36.1 /
    // 48 is about 0.247.
    EXPECT_NEAR((bottom - six[0][5].y) / (0.9f * height), 0.247f, 1e-3f);

    const auto fast = strokes(delay(0.02f, 0.95f)); // 0.6 s shown
    ASSERT_EQ(fast.size(), 1u);
    // 30 x 0.02 s equals the 0.6 s shown, so float rounding decides whether the last echo fits and
    // both counts are accepted.
    EXPECT_GE(fast[0].size(), 29u); // the 30th sits on the edge
    EXPECT_LE(fast[0].size(), 30u);

    EXPECT_TRUE(strokes(delay(0.3f, 0.0f)).empty());  // only the dry impulse
    // After 63 echoes just 0.063 s have passed and the level has dropped about 5.5 dB, so the
    // count is what ends the line.
    const auto quiet = strokes(delay(0.001f, 0.99f)); // the count stops at 63
    ASSERT_EQ(quiet.size(), 1u);
    EXPECT_EQ(quiet[0].size(), 63u);
    EXPECT_EQ(strokes(delay(0.3f, 0.1f))[0].size(), 2u); // -60 dB third echo is left out
}

// A second-order state-variable filter's outputs at f, written out independently.
float svf_db(FilterMode mode, float f, float fc, float q) {
    // Frequency is taken relative to the cutoff, so s is exactly i at f = fc.
    const std::complex<float> s(0, f / fc);
    const std::complex<float> den = s * s + s / q + 1.0f;
    const std::complex<float> num = mode == FilterMode::Lowpass    ? 1.0f
                                    : mode == FilterMode::Highpass ? s * s
                                    : mode == FilterMode::Bandpass ? s / q
                                                                   : s * s + 1.0f;
    // The floor of 1e-9, or -180 dB, keeps the logarithm finite where the notch numerator reaches
    // 0.
    return 20 * std::log10(std::max(std::abs(num / den), 1e-9f));
}

TEST(FilterResponseView, EachModeFollowsTheFilterResponseOnALogAxis) {
    constexpr gui::Rect wide{0, 0, 316, 116}; // 300 columns: 20 Hz, 200 Hz, 2 kHz at 0, 100, 200
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
        FilterResponseView v(gui::Length::fill(), gui::Length::fill(), palette::accent);
        v.cutoff = 2000;
        v.resonance = 0.3f;
        v.mode = mode;
        const auto lines = strokes(v, wide);
        ASSERT_EQ(lines.size(), 1u);
        ASSERT_EQ(lines[0].size(), 300u);
        for (std::size_t i : {50u, 100u, 180u, 250u}) {
            // 300 columns span a factor of 1000 from 20 Hz, so each 100 columns is one decade.
            const float f = 20 * std::pow(1000.0f, static_cast<float>(i) / 300);
            // Resonance 0 to 1 maps linearly to Q 0.5 to 20, so 0.3 gives 6.35.
            const float db = svf_db(static_cast<FilterMode>(mode), f, 2000, 0.5f + 19.5f * 0.3f);
            // The top is +12 dB and the 100 px cover 60 dB, which puts 0 dB at y = 28. Levels
            // beyond the range are held at the plot's edges.
            const float y = std::clamp(8 + height * (12 - db) / 60, 8.0f, bottom);
            EXPECT_NEAR(lines[0][i].y, y, 0.02f) << "mode " << int(mode) << " column " << i;
        }
    }
    FilterResponseView peak(gui::Length::fill(), gui::Length::fill(), palette::accent);
    peak.cutoff = 2000;
    peak.resonance = 1; // Q 20: +26 dB at the cutoff, clipped to the top
    EXPECT_FLOAT_EQ(strokes(peak, wide)[0][200].y, 8);
    peak.mode = 3;
    EXPECT_GT(strokes(peak, wide)[0][200].y, bottom - 1); // the notch reaches the floor
}

TEST(ReverbDecayView, DecayLengthFollowsSizeAndDampingAndWidthAddsACopy) {
    ReverbDecayView v(gui::Length::fill(), gui::Length::fill(), palette::accent);
    v.room_size = 1;
    v.damping = 0;
    auto lines = strokes(v);
    ASSERT_EQ(lines.size(), 1u);
    // Column 100 of 200 is half the time shown: exp(-0.125) leaves 88.2 px of the 100.
    EXPECT_NEAR(bottom - lines[0][100].y, height * std::exp(-0.5f / 4), 1e-3f);
    v.damping = 1; // seven times faster
    EXPECT_NEAR(bottom - strokes(v)[0][100].y, height * std::exp(-0.5f * 7 / 4), 1e-3f);
    v.room_size = 0.01f;
    const auto smallest = strokes(v);
    v.room_size = 0; // as 0.01: gone within a few columns
    // A size of 0 must draw the same curve as 0.01, which also keeps a zero decay length out of
    // the exponent.
    EXPECT_EQ(strokes(v), smallest);
    EXPECT_LT(bottom - smallest[0][20].y, 0.01f);

    v.room_size = 0.5f;
    v.stereo_width = 0.125f;
    EXPECT_EQ(strokes(v).size(), 1u);
    v.stereo_width = 0.5f; // shifted 2 px, clipped at the right edge
    lines = strokes(v);
    ASSERT_EQ(lines.size(), 2u);
    // The shifted copy comes first in the list, 2 px right of the plot's left edge at 8, and loses
    // two of its 200 points on the right. It starts at the same height as the main line.
    EXPECT_FLOAT_EQ(lines[0][0].x, 10);
    EXPECT_EQ(lines[0].size(), 198u);
    EXPECT_FLOAT_EQ(lines[0][0].y, lines[1][0].y);
}

TEST(FxDisplays, ATinyDisplayStillHasAOnePixelPlot) {
    FilterResponseView v(gui::Length::fill(), gui::Length::fill(), palette::accent);
    // Margins of 8 px on both sides would leave 10 - 16 = -6 px, so the plot size needs a lower
    // bound for a point to be drawn.
    const auto lines = strokes(v, {0, 0, 10, 10});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 1u);
}

} // namespace
} // namespace velmik
