/*
 * Drives the modulation source strip and one knob with simulated pointer and key input, then
 * checks three places: the panel state in the fixture, the route table in the parameters and the
 * texts drawn. Input passes through the editor's own message handling, so a drag or click has to
 * travel from widget to message to parameter write before a check can pass. The tests run a frame
 * after input and before they look for the result. Notes expire by the fixture's clock, which the
 * view reads each time it is built. The last test writes pictures to disk for viewing.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/editor_messages.hpp"
#include "src/editor/mod_knob_view.hpp"
#include "src/editor/source_strip.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Step = testing::RecordingParamContext::Step;

constexpr std::uint8_t env1 = 0, lfo1 = 2, key_track = 5, velocity = 4;
// The knob's id as a route target. The ids above are route sources, a separate numbering: source 5
// and target 5 have nothing to do with each other.
constexpr std::uint8_t tension = 10;

// The strip above one Tension knob, with the drag ghost over both, through the editor's own
// update and listeners.
testing::PageProgram strip_page(const gui::Clock& clock) {
    // The view keeps a reference to the clock, so the clock must outlive the returned program.
    // Reading it inside the lambda gives each rebuilt view the current time.
    return testing::PageProgram([&clock](const VorlaneGui& s) {
        velmik::ModMatrixParams& slots = s.inputs.params->mod_matrix;
        auto knob =
            build_mod_knob(s.mod_panel, velmik::Knob(s.inputs.params->tension, "Tension", 40),
                           tension, slots, clock.now());
        // The picture script's fixed pointer positions, such as {120, 85} for the tooltip, depend
        // on this spacing and padding; change them together.
        auto page =
            gui::Column<ModPanelMessage>()
                .spacing(40)
                .push(build_source_strip(s.mod_panel, clock.now()))
                .push(
                    gui::Container<ModPanelMessage>(std::move(knob)).padding(gui::Padding(0, 100)));
        // Strip and knob speak ModPanelMessage while the program speaks EditorMessage. The page is
        // mapped with wrap_as_modulation, and the overlay gets the same function for the messages
        // it sends itself.
        return build_drag_overlay<EditorMessage>(
            s.mod_panel, gui::Element<ModPanelMessage>(std::move(page)).map(wrap_as_modulation),
            wrap_as_modulation);
    });
}

class SourceStrip : public ::testing::Test, protected testing::PageRun {
protected:
    SourceStrip() : PageRun(strip_page) {}
    // The base class PageRun is constructed before this member, so the fixture f already exists
    // when the reference is bound.
    velmik::ModMatrixParams& slots = f.params().mod_matrix;

    // Finds the dial through its label, since the dial has no text of its own to search for. From
    // the label's top edge it goes up a 2 px gap and half of the 40 px dial, 22 px in total. The
    // frame beforehand makes the search see the current layout.
    gui::Point knob_centre() {
        sim->frame();
        const auto box = sim->find("Tension");
        EXPECT_TRUE(box);
        return {box->center().x, box->y - 40 / 2.0f - 2};
    }
};

TEST_F(SourceStrip, ATileDraggedOntoAKnobWritesTheLowestFreeSlotAndTheGhostFollows) {
    sim->frame();
    const auto tile = sim->find("E1");
    ASSERT_TRUE(tile);
    const gui::Point target = knob_centre();
    // Calls made before the drag are left out of the count below by starting at this index.
    const std::size_t before = f.context->calls().size();
    sim->move_to(tile->center());
    sim->press();
    sim->move_to({200, 100});
    sim->move_to(target);
    sim->frame();
    EXPECT_EQ(f.gui.mod_panel.dragged_source, env1);
    // The ghost's badge: a second "E1", at the cursor + (12, 8) plus the tile's padding.
    std::vector<gui::Rect> badges;
    for (const auto* t : sim->display().all<gui::TextCommand>())
        if (t->content() == "E1")
            badges.push_back(gui::testing::text_box(*t));
    // One badge belongs to the tile in the strip, the other to the ghost. The ghost is drawn after
    // the page, so it comes second in the display list.
    ASSERT_EQ(badges.size(), 2u);
    EXPECT_NEAR(badges[1].x, target.x + 12 + 8 + 3, 1.5f);
    sim->release();
    sim->frame();
    EXPECT_EQ(f.gui.mod_panel.dragged_source, velmik::no_source);
    EXPECT_FALSE(sim->find("Env 1")); // the ghost is gone

    // Only Set steps count, one for each field of the route: source, target and amount. Other
    // steps recorded around them are ignored, so the test doesn't fix how the edits are bracketed.
    std::size_t sets = 0;
    for (std::size_t k = before; k < f.context->calls().size(); ++k)
        sets += f.context->calls()[k].step == Step::Set;
    EXPECT_EQ(sets, 3u);
    // Index 5 is the lowest free slot, which means that slots 0 to 4 are taken when the test
    // starts. A new route begins with an amount of 0.5.
    const velmik::ModRoute written = velmik::snapshot_route_table(slots)[5];
    EXPECT_EQ(written.source, env1);
    EXPECT_EQ(written.target, tension);
    EXPECT_FLOAT_EQ(written.amount, 0.5f);
}

TEST_F(SourceStrip, AClickArmsTheBarThreeTargetClicksAndEscapeDisarm) {
    sim->frame();
    ASSERT_TRUE(sim->click("L1"));
    sim->frame();
    EXPECT_EQ(f.gui.mod_panel.armed_source, lfo1);
    EXPECT_TRUE(sim->find("Drag a control to set its LFO 1 amount; click to add or remove it"));
    EXPECT_FALSE(sim->find("Click to arm, or drag onto a control"));
    const gui::Point target = knob_centre();
    sim->click(target);
    sim->frame();
    EXPECT_EQ(velmik::snapshot_route_table(slots)[5].target, tension);
    // Half a second passes so that the next click at the same point stands apart from the one
    // before it.
    sim->advance(std::chrono::milliseconds(500));
    sim->click(target); // routed: removes
    sim->frame();
    // Target 0 marks the slot as free again, which is why the third click lands in slot 5 once
    // more.
    EXPECT_EQ(velmik::snapshot_route_table(slots)[5].target, 0);
    sim->advance(std::chrono::milliseconds(500));
    sim->click(target);
    sim->frame();
    EXPECT_EQ(velmik::snapshot_route_table(slots)[5].target, tension);
    sim->key(gui::keyboard::Physical::Escape);
    sim->frame();
    EXPECT_EQ(f.gui.mod_panel.armed_source, velmik::no_source);
    EXPECT_TRUE(sim->find("Click to arm, or drag onto a control"));
}

TEST_F(SourceStrip, AnExpiredNoteShowsNeitherTextNorButton) {
    f.gui.mod_panel.status_note = {"All 8 slots are in use: clear one first",
                                   f.clock.now() + std::chrono::seconds(4), true, true};
    sim->frame();
    EXPECT_TRUE(sim->find("Mod page"));
    // The clock moves by exactly the note's lifetime with no margin, so a note has to be gone as
    // soon as its deadline is reached.
    f.clock.advance(std::chrono::seconds(4));
    sim->move_to({5, 300}); // any message brings the next view
    sim->frame();
    EXPECT_FALSE(sim->find("Mod page"));
    EXPECT_FALSE(sim->find("All 8 slots are in use: clear one first"));
}

// An armed click on a full table is refused: the armed bar says why, until the note expires.
TEST_F(SourceStrip, TheArmedBarShowsTheFullTableNoteWhileItLasts) {
    // The state is set directly instead of filling the table and clicking, so only the bar's
    // choice of texts is tested here.
    f.gui.mod_panel.armed_source = lfo1;
    f.gui.mod_panel.status_note = {"All 8 slots are in use: clear one first",
                                   f.clock.now() + std::chrono::seconds(4), true, true};
    sim->frame();
    EXPECT_TRUE(sim->find("Done"));
    EXPECT_TRUE(sim->find("All 8 slots are in use: clear one first"));
    EXPECT_TRUE(sim->find("Mod page"));
    EXPECT_FALSE(sim->find("Voice")) << "the groups stay hidden";
    f.clock.advance(std::chrono::seconds(4));
    sim->move_to({5, 300});
    sim->frame();
    EXPECT_FALSE(sim->find("All 8 slots are in use: clear one first"));
    // Only the note runs out; the source stays armed and the bar keeps its button.
    EXPECT_TRUE(sim->find("Done"));
}

TEST(SourceMeter, BarsGrowFromTheMiddleForTwoWaySourcesAndFromTheLeftOtherwise) {
    struct Case {
        std::uint8_t source;
        float value, from, to;
    };
    // The meter is 16 px wide with its middle at 8. For a two-way source, -0.5 covers half of the
    // left side, 4 to 8. Values beyond the range are limited: 3.0 fills the right side, 8 to 16,
    // and a one-way 1.3 the whole width. A one-way 0.25 gives 0.25 * 16 = 4.
    const Case cases[] = {
        {lfo1, -0.5f, 4, 8},     {lfo1, 1.0f, 8, 16},     {key_track, 3.0f, 8, 16},
        {velocity, 1.3f, 0, 16}, {velocity, 0.25f, 0, 4},
    };
    for (const Case& c : cases) {
        gui::testing::Simulator<ModPanelMessage> meter(
            [&] { return build_source_meter(c.source, c.value); }, {}, {40, 20});
        const gui::Color colour = velmik::source_colour(c.source);
        std::optional<gui::Rect> bar;
        for (const auto* q : meter.display().all<gui::QuadCommand>())
            if (const auto* fill = std::get_if<gui::Color>(&q->background); fill && *fill == colour)
                bar = q->quad.bounds;
        ASSERT_TRUE(bar) << int(c.source);
        EXPECT_FLOAT_EQ(bar->x, c.from) << int(c.source) << " " << c.value;
        EXPECT_FLOAT_EQ(bar->x + bar->width, c.to) << int(c.source) << " " << c.value;
    }
}

TEST(SourceTargetsText, LiveRoutesOnlyEachTargetOnce) {
    // Amount comes first, then target, via and source. Entries 2 and 3 drop out because 0.0 and
    // -0.0 both count as no amount, entry 4 because of its flags in spite of its 0.5, entry 5
    // because target 3 is already listed, and entry 6 because it belongs to another source.
    velmik::ModRouteTable t{};
    t[0] = {1.0f, 3, vorlane::kNoVia, env1};
    t[1] = {0.2f, 4, vorlane::kNoVia, env1};
    t[2] = {0.0f, 10, vorlane::kNoVia, env1};
    t[3] = {-0.0f, 11, vorlane::kNoVia, env1};
    t[4] = {0.5f, 12, vorlane::kNoVia, env1, false, true};
    t[5] = {0.3f, 3, vorlane::kNoVia, env1};
    t[6] = {0.3f, 5, vorlane::kNoVia, lfo1};
    EXPECT_EQ(list_source_targets_text(t, env1), "→ Amp, Filter Cutoff");
    // Without a live route the text is empty, with no arrow left standing alone.
    EXPECT_EQ(list_source_targets_text(t, velocity), "");
}

// The strip and the knob at rest, during a tile drag, armed, and the knob's route tooltip.
TEST(SourceStripPictures, AtRestDraggingArmedAndTooltip) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    using Script = void (*)(gui::testing::Simulator<EditorMessage>&, testing::EditorFixture&);
    // These lambdas must not capture anything, or they would no longer convert to the plain
    // function pointer Script.
    const std::pair<const char*, Script> states[] = {
        {"rest", [](auto&, auto&) {}},
        {"drag",
         [](auto& sim, auto&) {
             // The button is never released, so the picture is taken in mid-drag with the ghost
             // showing.
             sim.move_to(sim.find("E1")->center());
             sim.press();
             sim.move_to({150, 70});
             sim.move_to({120, 90});
         }},
        {"armed", [](auto& sim, auto&) { sim.click("L1"); }},
        {"tooltip",
         [](auto& sim, auto& f) {
             platform::plugin::apply_param_changes(
                 *f.context,
                 velmik::write_route(f.params().mod_matrix.slots[5], lfo1, tension, 0.2f));
             // The pointer first rests away from the knob for a frame, so the next move enters the
             // knob from outside.
             sim.move_to({5, 5});
             sim.frame();
             sim.move_to({120, 85});
         }},
    };
    for (const float zoom : {1.0f, 1.25f}) {
        for (const auto& [name, script] : states) {
            // Each picture gets its own fixture, so an armed source or a written route can't carry
            // over into the next one. The program refers to this fixture's clock and must not
            // outlive it.
            testing::EditorFixture f;
            auto values = new_mod_values(tamsel::mod_source_count);
            // Spreads the levels from -0.3 in steps of 0.15, so source 2 stands at 0 and source 5
            // at 0.45; the meters then show both signs.
            for (std::size_t s = 0; s < tamsel::mod_source_count; ++s)
                values->store(s, 0.15f * static_cast<float>(s) - 0.3f);
            f.gui.mod_panel.source_values = values;
            testing::PageProgram program = strip_page(f.clock);
            auto sim = gui::testing::Simulator<EditorMessage>::of(program, f.gui, nullptr, zoom);
            sim->resize({1100, 160}, 1);
            sim->frame();
            script(*sim, f);
            sim->frame();
            const std::string file =
                std::string("strip_") + name + (zoom == 1 ? "@1" : "@1.25") + ".png";
            // Only the writing is checked; the pixels are not compared with anything.
            EXPECT_TRUE(gui::testing::write_png(sim->render(), (dir / file).string())) << file;
        }
    }
}

} // namespace
} // namespace vorlane
