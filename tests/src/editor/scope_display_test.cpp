#include "platform/gui/testing/fake_text_engine.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/scope_display.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Window = std::array<float, tamsel::kScopeWindowLength>;

// The trace's bars, after the backdrop and the centre line.
std::vector<gui::Rect> bars(const Window& w, gui::Rect bounds = {0, 0, 112, 32}) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw_scope_window(r, bounds, w, palette::accent);
    const auto list = r.take();
    const auto quads = list.all<gui::QuadCommand>();
    EXPECT_EQ(std::get<gui::Color>(quads.at(1)->background), palette::panel);
    std::vector<gui::Rect> out;
    for (size_t i = 2; i < quads.size(); ++i)
        out.push_back(quads[i]->quad.bounds);
    return out;
}

TEST(ScopeDisplay, SilenceDrawsAFlatLineOneAndAHalfPixelsHigh) {
    const auto b = bars(Window{});
    ASSERT_EQ(b.size(), 96u);
    for (size_t c = 0; c < b.size(); ++c) {
        EXPECT_FLOAT_EQ(b[c].x, 8 + static_cast<float>(c));
        EXPECT_FLOAT_EQ(b[c].y, 16) << "the top is the centre line";
        EXPECT_FLOAT_EQ(b[c].height, 1.5f);
    }
}

TEST(ScopeDisplay, ColumnsSpanTheirSamplesAndJoinTheirNeighbours) {
    Window w{};
    for (size_t k = 0; k < w.size(); ++k)
        w[k] = k < 512 ? 3.0f : -0.5f; // clamped to 1 in the first half
    w[600] = NAN;
    const auto b = bars(w);
    const float mid = 16, a = 0.45f * 16;
    EXPECT_FLOAT_EQ(b[0].y, mid - a) << "above 1 draws at 1";
    EXPECT_FLOAT_EQ(b[47].y, mid - a);
    // The first column of the lower half reaches up to the previous column's range.
    EXPECT_FLOAT_EQ(b[48].y, mid - a);
    EXPECT_FLOAT_EQ(b[48].y + b[48].height, mid + 0.5f * a);
    EXPECT_FLOAT_EQ(b[60].y, mid + 0.5f * a);
    EXPECT_FLOAT_EQ(b[60].height, 1.5f);

    // Narrow: one column covers every sample; wide: empty columns count as 0.
    EXPECT_EQ(bars(w, {0, 0, 16, 32}).size(), 1u);
    const auto wide = bars(w, {0, 0, 1100, 40});
    ASSERT_EQ(wide.size(), 1084u);
    for (const auto& r : wide)
        EXPECT_TRUE(std::isfinite(r.y) && r.height >= 1.5f);
}

TEST(ScopeDisplay, LiveValuesComeFromTheSharedBuffer) {
    auto buffer = tamsel::new_osc_buffer();
    // A square wave of period 64 from silence: the window starts at its first rising edge.
    for (int i = 0; i < 3000; ++i)
        tamsel::push_scope_sample(*buffer, (i / 32) % 2 ? 0.8f : -0.8f);
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw_scope_display(r, {0, 0, 112, 32}, {buffer, palette::accent});
    const auto list = r.take();
    const auto quads = list.all<gui::QuadCommand>();
    ASSERT_EQ(quads.size(), 2u + 96);
    const float mid = 16, a = 0.45f * 16;
    EXPECT_FLOAT_EQ(quads[2]->quad.bounds.y, mid - 0.8f * a) << "a rising edge first";
    EXPECT_EQ(std::get<gui::Color>(quads[2]->background), palette::accent);
}

} // namespace
} // namespace vorlane
