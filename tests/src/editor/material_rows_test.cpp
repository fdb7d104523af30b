/*
 * Checks the small bar charts and the four rows of the material card apart from the rest of the
 * page. The bar tests draw straight into a renderer and measure the quads it hands back; values
 * come from mass_bar_values, which scales a profile to its mean, and draw_mass_bars turns them
 * into heights. The row test runs the card in a simulator without an update, so messages pile up
 * to be inspected and no parameter changes.
 */
#include "platform/gui/layout/space.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/material_rows.hpp"
#include "src/editor/palette.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane {
namespace {

namespace gui = platform::gui;

// Draws one chart and returns its bars from left to right. An empty chart gives an empty list,
// because the backdrop is the quad left out.
std::vector<gui::Rect> bar_rects(const MassBarsRecord& bars, gui::Rect bounds = {0, 0, 330, 34}) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw_mass_bars(r, bounds, bars);
    const auto list = r.take();
    const auto quads = list.all<gui::QuadCommand>();
    std::vector<gui::Rect> out;
    for (size_t i = 1; i < quads.size(); ++i) // after the backdrop
        out.push_back(quads[i]->quad.bounds);
    return out;
}

TEST(MassBars, MeanStandsAtTheAmountsHeight) {
    tamsel::SnapshotArray even;
    even.fill(0.37f);
    // The chart is 34 high with 5 px kept free above and below, so a bar can be 24 high at most.
    const float usable = 34 - 10;
    // Amount 0 puts the mean at 0.15 x 24 = 3.6 px and amount 1 at 0.70 x 24 = 16.8 px. The
    // profile's own level of 0.37 drops out, since values are taken relative to the mean.
    for (const auto& [amount, fraction] : {std::pair{0.0f, 0.15f}, {1.0f, 0.70f}}) {
        const auto bars = bar_rects({mass_bar_values(even, amount), palette::accent, false});
        ASSERT_EQ(bars.size(), 64u);
        for (const auto& b : bars) {
            EXPECT_NEAR(b.height, fraction * usable, 1e-3f);
            EXPECT_FLOAT_EQ(b.y + b.height, 34 - 5) << "on the baseline";
        }
    }
    // A profile relative to its mean; all zeros, or a negative mean, draws flat at the scale.
    tamsel::SnapshotArray ramp;
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    // The mean of 0 to 63 is 31.5, so the last value is 63 / 31.5 x 0.70 = 1.4. Values may pass 1
    // here; the limit is applied when the bars are drawn.
    const auto v = mass_bar_values(ramp, 1);
    EXPECT_NEAR(v[63] / v[1], 63, 1e-3f);
    EXPECT_NEAR((v[31] + v[32]) / 2, 0.70f, 1e-4f);
    tamsel::SnapshotArray negative;
    negative.fill(-1);
    for (const auto& a : {tamsel::SnapshotArray{}, negative})
        for (const float x : mass_bar_values(a, 0.5f))
            EXPECT_FLOAT_EQ(x, 0.15f + 0.55f * 0.5f);
}

TEST(MassBars, ClampsAndColours) {
    // A value above 1 is cut to the full 24 px, while a negative one and NaN both become a bar 1
    // px high, so no mass disappears from the chart.
    const auto bars = bar_rects({{2.0f, -1.0f, NAN, 0.5f}, palette::accent, false});
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_FLOAT_EQ(bars[0].height, 24);
    EXPECT_FLOAT_EQ(bars[1].height, 1);
    EXPECT_FLOAT_EQ(bars[2].height, 1);
    // Four bars share 330 - 10 = 320 px, 80 each. A bar starts a fifth into its slot and takes
    // three fifths of it, so the last is at 5 + 3.2 x 80 = 261 and 48 wide.
    const float slot = 320 / 4.0f;
    EXPECT_FLOAT_EQ(bars[3].x, 5 + 3.2f * slot);
    EXPECT_FLOAT_EQ(bars[3].width, 0.6f * slot);
    EXPECT_TRUE(bar_rects({{}, palette::accent, false}).empty());

    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    draw_mass_bars(r, {0, 0, 100, 34}, {{0.5f}, palette::accent, true});
    draw_mass_bars(r, {0, 0, 100, 34}, {{0.5f}, palette::accent, false});
    const auto list = r.take();
    // Each call adds a backdrop and one bar, so the bars are quads 1 and 3. The flag picks the
    // accent colour for the first and the faint text colour for the second.
    const auto q = list.all<gui::QuadCommand>();
    EXPECT_EQ(std::get<gui::Color>(q[1]->background), palette::accent.with_alpha(0.9f));
    EXPECT_EQ(std::get<gui::Color>(q[3]->background), palette::text.with_alpha(0.32f));
}

// The four rows with a plain knob in the amount cell, as a stand-in for the page's.
struct Card {
    std::shared_ptr<SynthParams> params = new_synth_params();
    tamsel::StringSnapshotData chain;
    gui::Element<EditorMessage> view() {
        // The amount cell is filled with an empty 42 by 42 space, which keeps the row's layout but
        // sends no edits of its own.
        return build_material_content(chain, EditorSection::None, *params,
                                      [](const MaterialRow&) -> gui::Element<EditorMessage> {
                                          return gui::Space(gui::Length::fixed(42),
                                                            gui::Length::fixed(42));
                                      });
    }
    // Declared last because its view reads the parameters and the chain above. The empty update
    // means messages are recorded and not applied.
    gui::testing::Simulator<EditorMessage> sim{[this] { return view(); }, {}, gui::Size{520, 220}};
};

TEST(MaterialRows, EachRowIsAHoverAreaAndOnlyDampingHasHighs) {
    Card card;
    const auto damping = card.sim.find("Damping");
    const auto weight = card.sim.find("Weight");
    ASSERT_TRUE(damping && weight);
    card.sim.move_to({damping->x + 4, damping->y + damping->height / 2});
    card.sim.move_to({weight->x + 4, weight->y + weight->height / 2});
    const auto& m = card.sim.messages();
    // Going straight from one row to the other gives three messages, with the old row left before
    // the new one is entered.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(std::get<HoverEnter>(m[0]).section, EditorSection::Damping);
    EXPECT_EQ(std::get<HoverLeave>(m[1]).section, EditorSection::Damping);
    EXPECT_EQ(std::get<HoverEnter>(m[2]).section, EditorSection::Weight);

    // A drag in the HIGHS column edits the damping highs on its row and nothing on the others.
    const auto highs = card.sim.find("HIGHS");
    ASSERT_TRUE(highs);
    const float x = highs->x + highs->width / 2;
    const auto stiffness = card.sim.find("Stiffness");
    ASSERT_TRUE(stiffness);
    // Pointers into the found rectangles, so the check at the end can tell the Damping row by its
    // address.
    for (const gui::Rect* row : {&*stiffness, &*damping, &*weight}) {
        // Drops the messages of the previous row, including hover ones, so an edit is counted for
        // the row that made it.
        card.sim.clear();
        const float y = row->y + row->height / 2;
        card.sim.drag({x, y}, {x, y - 30});
        bool edited_highs = false;
        for (const auto& msg : card.sim.messages())
            if (const auto* e = std::get_if<velmik::ParamEdit>(&msg))
                edited_highs |= e->param.as_float() == &card.params->damping_highs;
        // The edit is matched by the parameter's address, so the pass depends on which parameter
        // was edited and not on the size of the change.
        EXPECT_EQ(edited_highs, row == &*damping);
    }
}

} // namespace
} // namespace vorlane
