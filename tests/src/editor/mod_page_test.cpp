/*
 * Drives the modulation page headlessly: the page and its drag overlay run through PageProgram, so
 * clicks, drags and keys pass through the editor's own update and end as parameter changes in the
 * fixture's recording context. Tests then read the display list, the panel state or the recorded
 * calls. ModPageRun ties fixture, program and simulator together, and the tests usually draw a
 * frame between changing something and looking for it. The last suite applies a chain of steps to
 * one back buffer and compares each result with a full repaint.
 */
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/mod_page.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/route_rows.hpp"
#include "src/editor/source_strip.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Sim = gui::testing::Simulator<EditorMessage>;
using Step = testing::RecordingParamContext::Step;

// env2 and lfo1 are source indices, pitch is a target index. The two count differently: source 0
// is E1, while target 0 means the slot routes nothing.
constexpr std::uint8_t env2 = 1, lfo1 = 2, pitch = 1;
using velmik::ModPanelMessage;

// The page is mapped to EditorMessage before the overlay takes it over, so the overlay needs the
// same wrapper again for the messages of its own.
gui::Element<EditorMessage> mod_page_view(const VorlaneGui& s) {
    SynthParams& p = *s.inputs.params;
    auto page = build_mod_page(s.mod_panel, p.env1, p.env2, p.lfo1, p.lfo2, p.mod_matrix,
                               p.bend_range, p.vel)
                    .map(wrap_as_modulation);
    return build_drag_overlay<EditorMessage>(s.mod_panel, std::move(page), wrap_as_modulation);
}

// The page alone in a 1100 x 700 window, through the editor's update.
struct ModPageRun {
    explicit ModPageRun(float zoom = 1) : sim(Sim::of(program, f.gui, nullptr, zoom)) {
        // Fixed before the first frame because the tests use absolute points such as {500, 420},
        // and the damage test sizes its buffer from the same 1100 x 700.
        sim->resize({1100, 700});
        sim->frame();
    }
    // The order of the members matters: the program and the simulator are built from the ones
    // above them, and the simulator, which refers to both, is destroyed before them.
    testing::EditorFixture f;
    testing::PageProgram program{mod_page_view};
    std::unique_ptr<Sim> sim;
    velmik::ModMatrixParams& slots = f.params().mod_matrix;

    // Applied through the recording context, so a test that compares call counts must take its
    // first count after routing.
    void route(std::size_t slot, std::uint8_t source, std::uint8_t target, float amount) {
        platform::plugin::apply_param_changes(
            *f.context, velmik::write_route(slots.slots[slot], source, target, amount));
    }
    // A new fixture already has routes in slots 0 to 4; tests that need a known set of rows empty
    // all slots first.
    void clear_all() {
        for (auto& slot : slots.slots)
            platform::plugin::apply_param_changes(*f.context, velmik::clear_route(slot));
    }
    // Any message brings the next view.
    void refresh() {
        // The last whole pixel inside the window, away from the rows and chips that the tests
        // point at.
        sim->move_to({1099, 699});
        sim->frame();
    }
};

// The texts of that content in one recorded pass.
std::vector<gui::Rect> find_all(const gui::DisplayList& shown, std::string_view content) {
    // Boxes keep the order of recording, and callers index into them: the first "Sync" is LFO 1's,
    // and a ghost's badge comes after the row's. Only the whole text matches, so "+" does not find
    // "+0.60".
    std::vector<gui::Rect> out;
    for (const auto* t : shown.all<gui::TextCommand>())
        if (t->content() == content)
            out.push_back(gui::testing::text_box(*t));
    return out;
}

std::optional<gui::Rect> find_in(const gui::DisplayList& shown, std::string_view content) {
    const auto all = find_all(shown, content);
    return all.empty() ? std::nullopt : std::optional(all[0]);
}

// The first match decides when a text occurs more than once, as "×" does with one on each
// removable row.
std::optional<gui::Color> text_colour(const gui::DisplayList& shown, std::string_view content) {
    for (const auto* t : shown.all<gui::TextCommand>())
        if (t->content() == content)
            return t->color;
    return std::nullopt;
}

// The smallest bordered quad around a point: the card or field it lies on.
std::optional<gui::Rect> bordered_around(const gui::DisplayList& shown, gui::Point p) {
    std::optional<gui::Rect> best;
    for (const auto* q : shown.all<gui::QuadCommand>()) {
        const gui::Rect& b = q->quad.bounds;
        // Quads without a border are passed over, however small. Of two with the same area the
        // first recorded stays, since the comparison is strict.
        if (q->quad.border.width > 0 && b.contains(p) &&
            (!best || b.width * b.height < best->width * best->height))
            best = b;
    }
    return best;
}

// The text of that content on the same line as `row`, in the same column.
std::optional<gui::Rect> on_row(Sim& sim, std::string_view content, const gui::Rect& row) {
    // The 6 px are well under the 28 px from row to row, so a neighbour never matches. `row` is
    // only a place, not an identity: after a removal the same rectangle finds whatever moved
    // there. For a badge at x 20 the text must start between 20 and 460, which leaves out the
    // badge itself.
    for (const gui::Rect& r : find_all(sim.display(), content))
        if (std::abs(r.center().y - row.center().y) < 6 && r.x > row.x && r.x < row.x + 440)
            return r;
    return std::nullopt;
}

// Parameters are matched by address, so `param` must point to the parameter object itself and that
// address must equal the one base() gives. If the two ever differed, counts would be 0 and a check
// that expects no Set would pass without testing anything.
std::size_t calls_of(const testing::EditorFixture& f, const void* param, Step step) {
    std::size_t n = 0;
    for (const auto& c : f.context->calls())
        n += &c.param.base() == param && c.step == step;
    return n;
}

// The zoom here only picks the suffix, as the scale was set when the run was built. Everything but
// 1 is named "@1.25", so the caller's two zooms give two files.
void shoot(ModPageRun& run, const std::string& name, float zoom) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    const std::string file = name + (zoom == 1 ? "@1" : "@1.25") + ".png";
    EXPECT_TRUE(gui::testing::write_png(run.sim->render(), (dir / file).string())) << file;
}

// The pictures are written for looking at and compared with nothing; the only expectation is that
// each file could be written.
TEST(ModPagePictures, RoutedDraggingAndEmpty) {
    for (const float zoom : {1.0f, 1.25f}) {
        {
            ModPageRun run(zoom);
            // Slot 5 is the first one free after the five default routes. With the bypassed slot 3
            // and the synced LFO 2 one picture shows several row and knob states.
            run.route(5, lfo1, pitch, 0.05f);
            run.f.params().mod_matrix.slots[3].bypass.set_value(true);
            run.f.params().lfo2.sync.set_plain(5);
            run.refresh();
            shoot(run, "mod_page", zoom);
            run.sim->move_to(run.sim->find("LFO 1")->center());
            run.sim->press();
            // The button stays down until the picture is taken, since the ghost is drawn only
            // during a drag.
            run.sim->move_to({500, 500});
            run.sim->frame();
            shoot(run, "mod_page_drag", zoom);
            run.sim->release();
        }
        ModPageRun run(zoom);
        run.clear_all();
        run.refresh();
        shoot(run, "mod_page_empty", zoom);
    }
}

// Slot k routes source k (codes E1, E2, L1, L2, VL, KT, MW, PB) to target 10 + k.
TEST(ModPageLayout, ActiveSlotsFillTheFirstColumnThenTheSecond) {
    const char* codes[] = {"E1", "E2", "L1", "L2", "VL", "KT", "MW", "PB"};
    struct Case {
        std::vector<std::size_t> active;
        std::size_t first_column;
    };
    // Each case gives the active slots and how many of them stand in the first column. With {0, 1,
    // 2, 4, 6, 7} the gaps close: slots 6 and 7 are fifth and sixth in the list and open the
    // second column.
    const Case cases[] = {
        {{}, 0}, {{0, 2, 5}, 3}, {{0, 1, 2, 4, 6, 7}, 4}, {{0, 1, 2, 3, 4, 5, 6, 7}, 4}, {{3}, 1}};
    std::optional<float> card_height;
    for (const Case& c : cases) {
        ModPageRun run;
        run.clear_all();
        // Target Off is never listed, whatever its source and amount.
        platform::plugin::apply_param_changes(*run.f.context, {{run.slots.slots[6].amount, 0.7f}});
        for (const std::size_t k : c.active)
            run.route(k, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(10 + k), 0.3f);
        run.refresh();
        // A copy of one frame, so that all lookups of this case read the same picture.
        const gui::DisplayList shown = run.sim->display();
        const std::string count = std::to_string(c.active.size()) + " / 8 slots";
        // Must hold before going on, because the colour of the same text is dereferenced next.
        ASSERT_TRUE(find_in(shown, count)) << count;
        EXPECT_EQ(*text_colour(shown, count),
                  c.active.size() == 8 ? run.f.gui.mod_panel.accent : palette::subtle);

        // The first listed badge is the origin for all the others. With no active slot this looks
        // for "E1", which must be missing, and the position checks are then skipped.
        const auto first = find_in(shown, codes[c.active.empty() ? 0 : c.active[0]]);
        for (std::size_t n = 0; n < 8; ++n) {
            const bool listed = std::find(c.active.begin(), c.active.end(), n) != c.active.end();
            const auto badge = find_in(shown, codes[n]);
            EXPECT_EQ(badge.has_value(), listed) << codes[n] << " in " << count;
            if (!badge || !first)
                continue;
            const auto at = static_cast<std::size_t>(
                std::find(c.active.begin(), c.active.end(), n) - c.active.begin());
            // Slot 7 in {0, 1, 2, 4, 6, 7} is at 5, so it is in the second column, 28 * (5 - 4) =
            // 28 px below the first badge. Where first_column is under 4 it equals the number of
            // active slots, so `second` stays false and at - 4 cannot wrap below zero.
            const bool second = at >= c.first_column;
            EXPECT_EQ(badge->x > first->x + 100, second) << codes[n] << " in " << count;
            EXPECT_NEAR(badge->y - first->y, 28.0f * static_cast<float>(second ? at - 4 : at), 0.5f)
                << codes[n] << " in " << count;
        }
        if (c.active.empty()) {
            EXPECT_TRUE(find_in(
                shown,
                "Nothing routed. Drag a source onto a control, click one to arm it, or Add."));
        }
        // Both columns are 112 px high whatever their rows: the card never changes height.
        const auto card = bordered_around(shown, find_in(shown, "ROUTING")->center());
        ASSERT_TRUE(card);
        // The first case only sets the height; each later one is compared with the case before it.
        if (card_height) {
            EXPECT_FLOAT_EQ(card->height, *card_height) << count;
        }
        card_height = card->height;
    }
}

TEST(ModPageLayout, AddRoutesUntilTheTableIsFullThenDoesNothing) {
    ModPageRun run;
    // Slots 0 to 4 are taken by default, so three clicks fill 5, 6 and 7 in that order.
    for (std::size_t n = 5; n < 8; ++n) {
        ASSERT_TRUE(run.sim->click("+ Add"));
        run.sim->frame();
        EXPECT_NE(velmik::snapshot_route_table(run.slots)[n].target, 0) << n;
    }
    ASSERT_TRUE(run.sim->find("8 / 8 slots"));
    const std::size_t calls = run.f.context->calls().size();
    // Drops the messages of the three clicks that did add a route, so the loop below sees only
    // what the fourth one sends.
    run.sim->clear();
    // The result is not checked: whether the full table's button can still be hit does not matter,
    // only that no AddRoute and no parameter call follows. Other messages, such as hover, are
    // allowed.
    run.sim->click("+ Add");
    for (const auto& m : run.sim->messages()) {
        if (const auto* p = std::get_if<ModPanelMessage>(&m)) {
            EXPECT_FALSE(std::holds_alternative<velmik::mod_panel::AddRoute>(*p));
        }
    }
    EXPECT_EQ(run.f.context->calls().size(), calls);
}

// The page's plain buttons take their text colour from their style: muted, lit while hovered.
TEST(ModPageLayout, PlainButtonsLightTheirTextOnlyWhileHovered) {
    ModPageRun run;
    Sim& sim = *run.sim;
    for (const char* label : {"+ Add", "×"})
        EXPECT_EQ(text_colour(sim.display(), label), palette::muted) << label;
    sim.move_to(sim.find("+ Add")->center());
    sim.frame();
    EXPECT_EQ(text_colour(sim.display(), "+ Add"), palette::text);
}

// The default table: E1 > Amp, VL > Filter Cutoff, MW > Drive Depth, AT > Drive Depth,
// VL > Strike Width.
TEST(ModPageRows, BadgeBypassesPolarityFlipsAndRemoveLiftsTheRowsBelow) {
    ModPageRun run;
    Sim& sim = *run.sim;
    // "VL" also stands on slot 4's row, but find gives the upper badge, which belongs to this
    // slot.
    velmik::ModSlotParams& cutoff_slot = run.slots.slots[1];
    const gui::Rect vl = sim.find("VL").value();
    EXPECT_TRUE(on_row(sim, "+0.6 oct", vl));

    sim.click(vl.center());
    EXPECT_TRUE(cutoff_slot.bypass.value());
    // One click must reach the host as one complete gesture, not as a bare value change.
    EXPECT_EQ(calls_of(run.f, &cutoff_slot.bypass, Step::Begin), 1u);
    EXPECT_EQ(calls_of(run.f, &cutoff_slot.bypass, Step::End), 1u);
    // One pixel down is still on the badge, so its tooltip can be read in the state after the
    // click.
    sim.move_to({vl.center().x, vl.center().y + 1});
    sim.frame();
    EXPECT_TRUE(sim.find("Bypassed: click to turn on"));
    EXPECT_EQ(*text_colour(sim.display(), "+0.6 oct"), palette::disabled);
    // Both clicks hit the same point; the half second between them keeps them two single clicks.
    sim.advance(std::chrono::milliseconds(500));
    sim.click(vl.center());
    EXPECT_FALSE(cutoff_slot.bypass.value());

    // Env 1 swings one way: "+", and a flip makes it "±".
    const gui::Rect e1 = sim.find("E1").value();
    EXPECT_TRUE(on_row(sim, "gate", e1));
    EXPECT_FALSE(on_row(sim, "×", e1)) << "the protected route has no remove button";
    const gui::Rect plus = on_row(sim, "+", e1).value();
    sim.move_to(plus.center());
    sim.frame();
    EXPECT_TRUE(sim.find("Swings one way: click for both"));
    sim.click(plus.center());
    sim.frame();
    EXPECT_TRUE(run.slots.slots[0].flip.value());
    EXPECT_TRUE(on_row(sim, "±", e1));

    // Taken before the removal, as the row's old height is what the new one is measured against.
    const gui::Rect mw = sim.find("MW").value();
    sim.click(on_row(sim, "×", vl)->center());
    sim.frame();
    // Only the display closes the gap. The slot itself stays in the table with target 0, and the
    // later routes keep their slot numbers.
    EXPECT_EQ(velmik::snapshot_route_table(run.slots)[1].target, 0);
    EXPECT_FALSE(on_row(sim, "+0.6 oct", vl));
    EXPECT_NEAR(sim.find("MW")->y, mw.y - 28, 0.5f) << "the rows below move up";
    EXPECT_TRUE(sim.find("4 / 8 slots"));
    EXPECT_EQ(testing::gesture_fault(run.f.context->calls()), "");
}

TEST(ModPageRows, PickersAndTheSliderEditTheirSlot) {
    ModPageRun run;
    Sim& sim = *run.sim;
    ASSERT_TRUE(sim.click("Filter Cutoff"));
    sim.frame();
    // The click before opened the picker on its current value; its entries can be hit only once a
    // frame has shown them.
    ASSERT_TRUE(sim.click("Pitch"));
    sim.frame();
    EXPECT_EQ(run.slots.slots[1].target.value(), pitch);
    // Changing the target leaves the amount at 0.15, and only its unit follows the target: 0.15 *
    // 12 = 1.8.
    EXPECT_TRUE(on_row(sim, "+1.8 st", sim.find("VL").value())) << "0.15 of 12 semitones";

    const gui::Rect mw = sim.find("MW").value();
    const gui::Rect amount = on_row(sim, "+0.60", mw).value();
    const float before = run.slots.slots[2].amount.value();
    // The slider lies left of its readout, so the drag starts 50 px left of the text and goes 30
    // px further. Only the direction is checked, which does not depend on the slider's width.
    sim.drag({amount.x - 50, mw.center().y}, {amount.x - 80, mw.center().y});
    EXPECT_LT(run.slots.slots[2].amount.value(), before);
    EXPECT_GE(calls_of(run.f, &run.slots.slots[2].amount, Step::Set), 1u);
    EXPECT_EQ(testing::gesture_fault(run.f.context->calls()), "");
}

// The host clears the route above the row being dragged: the rows below move up, and the drag
// ends on its own slot instead of going on with the slot that moved into its place.
TEST(ModPageRows, ARouteRemovedAboveADraggedRowEndsTheDragOnItsOwnSlot) {
    ModPageRun run;
    Sim& sim = *run.sim;
    const gui::Rect mw = sim.find("MW").value();
    const gui::Rect amount = on_row(sim, "+0.60", mw).value();
    const float y = mw.center().y;
    sim.move_to({amount.x - 50, y});
    sim.press();
    sim.move_to({amount.x - 55, y});
    sim.frame();
    // Proves that the gesture is open before the host steps in; without it the rest would pass on
    // a drag that never began.
    ASSERT_GE(calls_of(run.f, &run.slots.slots[2].amount, Step::Set), 1u);
    // MW moves from the third row to the second, and AT from slot 3 takes its place under the
    // pointer. A drag that remembered the row's position would now write to slot 3.
    platform::plugin::apply_param_changes(*run.f.context, velmik::clear_route(run.slots.slots[1]));
    sim.frame();
    sim.move_to({amount.x - 65, y});
    sim.move_to({amount.x - 70, y});
    sim.release();
    sim.frame();
    // Exactly one End: neither the vanished row nor the later release may leave the gesture open
    // or close it twice.
    EXPECT_EQ(calls_of(run.f, &run.slots.slots[2].amount, Step::End), 1u);
    EXPECT_EQ(calls_of(run.f, &run.slots.slots[3].amount, Step::Set), 0u)
        << "the route that moved up was not edited";
    EXPECT_EQ(testing::gesture_fault(run.f.context->calls()), "");
}

TEST(ModPageRows, HoverLightsTheRowAndIndicesPastTheTableAreIgnored) {
    ModPageRun run;
    Sim& sim = *run.sim;
    const gui::Rect mw = sim.find("MW").value();
    sim.move_to({mw.x + 200, mw.center().y});
    sim.frame();
    EXPECT_EQ(run.f.gui.mod_panel.hovered_row, 2u);
    bool lit = false;
    // The height of 24 px tells the row's own highlight from other panel-coloured quads around the
    // same point.
    for (const auto* q : sim.display().all<gui::QuadCommand>())
        if (const auto* c = std::get_if<gui::Color>(&q->background))
            lit |= *c == palette::panel && q->quad.bounds.contains(mw.center()) &&
                   q->quad.bounds.height == 24;
    EXPECT_TRUE(lit);

    // Sent directly, since no row on the page could produce this index. The hover must stay on row
    // 2 rather than be cleared.
    run.f.send(wrap_as_modulation(velmik::mod_panel::RowEntered{9}));
    EXPECT_EQ(run.f.gui.mod_panel.hovered_row, 2u);
    const std::size_t calls = run.f.context->calls().size();
    // 8 is the first index past the eight slots, so it tests the limit itself.
    run.f.send(wrap_as_modulation(velmik::mod_panel::RemoveRoute{8}));
    EXPECT_EQ(run.f.context->calls().size(), calls);

    // Indices 9 and 200 are past the table and must give no row. "VL" then appears once, from slot
    // 1, because slot 4 is not listed.
    const std::uint64_t listed[] = {1, 9, 3, 200};
    gui::testing::Simulator<ModPanelMessage> rows(
        [&] {
            return gui::Element<ModPanelMessage>(build_route_rows(
                {}, {4, run.f.gui.mod_panel, run.slots}, std::span<const std::uint64_t>(listed)));
        },
        {}, {600, 200});
    EXPECT_EQ(find_all(rows.display(), "VL").size(), 1u) << "slot 1 only";
    EXPECT_TRUE(rows.find("AT"));
}

TEST(ModPageChips, HeadsArmOnClickDragTheirSourceAndListTheirTargets) {
    ModPageRun run;
    Sim& sim = *run.sim;
    EXPECT_TRUE(sim.find("→ Amp"));
    EXPECT_EQ(find_all(sim.display(), "→ Amp").size(), 1u);
    run.route(5, lfo1, pitch, 0.05f);
    run.refresh();
    EXPECT_TRUE(sim.find("→ Pitch"));
    // 0.05 of 12 semitones is 0.6 semitones, which is shown as 60 cents.
    EXPECT_TRUE(on_row(sim, "+60 ct", sim.find("L1").value()));

    // A plain click arms the source; the press with movement further down drags it instead. Both
    // start on the same kind of chip head.
    sim.click("ENV 2");
    sim.frame();
    EXPECT_EQ(run.f.gui.mod_panel.armed_source, env2);
    sim.key(gui::keyboard::Physical::Escape);
    sim.frame();
    EXPECT_EQ(run.f.gui.mod_panel.armed_source, velmik::no_source);

    const gui::Point head = sim.find("LFO 1")->center();
    sim.move_to(head);
    sim.press();
    sim.move_to({head.x + 40, head.y + 200});
    sim.move_to({500, 420});
    sim.frame();
    EXPECT_EQ(run.f.gui.mod_panel.dragged_source, lfo1);
    const auto ghost = find_all(sim.display(), "L1");
    ASSERT_EQ(ghost.size(), 2u) << "the row's badge and the ghost's";
    // The ghost follows the pointer at x 500, with its text 23 px to the right.
    EXPECT_NEAR(ghost[1].x, 500 + 12 + 8 + 3, 1.5f);
    // Counted while still dragging, so any call made by the drop itself would show.
    const std::size_t calls = run.f.context->calls().size();
    sim.release();
    sim.frame();
    EXPECT_EQ(run.f.gui.mod_panel.dragged_source, velmik::no_source);
    EXPECT_EQ(run.f.context->calls().size(), calls) << "dropped on nothing";
}

TEST(ModPageChips, TheLfoSyncToggleGoesThroughTheUpdate) {
    ModPageRun run;
    Sim& sim = *run.sim;
    tamsel::LfoParams& lfo = run.f.params().lfo1;
    // The boxes are kept for the second click too, which relies on the toggle staying in place
    // when the sync changes.
    const auto toggles = find_all(sim.display(), "Sync");
    ASSERT_EQ(toggles.size(), 2u);
    sim.click(toggles[0].center());
    sim.frame();
    // Turning sync on writes 5, shown as "1/4"; turning it off writes 0.
    EXPECT_EQ(lfo.sync.value(), 5);
    EXPECT_TRUE(sim.find("1/4")) << "the division knob";
    sim.advance(std::chrono::milliseconds(500));
    sim.click(toggles[0].center());
    EXPECT_EQ(lfo.sync.value(), 0);
    EXPECT_EQ(testing::gesture_fault(run.f.context->calls()), "");
}

// Painting only the damaged rectangles after each step equals a full repaint.
class ModPageDamage : public ::testing::TestWithParam<float> {};

TEST_P(ModPageDamage, PaintingOnlyTheDamageEqualsAFullRepaint) {
    const float zoom = GetParam();
    ModPageRun run(zoom);
    Sim& sim = *run.sim;
    // The buffer is in device pixels: at zoom 1.25 it is 1375 x 875.
    gui::BackBuffer buffer(static_cast<int>(std::lround(1100 * zoom)),
                           static_cast<int>(std::lround(700 * zoom)), zoom);
    // Both pictures come from the same list. The buffer keeps its pixels from step to step, so an
    // area missed once stays wrong and fails the comparison, with the step's name in the message.
    const auto check = [&](const char* step) {
        sim.frame();
        const gui::DisplayList list = sim.display();
        buffer.draw(list);
        EXPECT_EQ(buffer.raster().image(), gui::render_image(list, {1100, 700}, zoom)) << step;
    };
    check("first frame");
    const gui::Rect vl = sim.find("VL").value(), mw = sim.find("MW").value();
    sim.move_to({mw.x + 200, mw.center().y});
    check("a row hovered");
    sim.click(vl.center());
    check("a row bypassed");
    sim.move_to({vl.center().x, vl.center().y + 1});
    // Time must pass with the pointer at rest before the tooltip is painted.
    sim.advance(std::chrono::milliseconds(600));
    check("the badge's tooltip");
    const gui::Rect amount = on_row(sim, "+0.60", mw).value();
    sim.drag({amount.x - 50, mw.center().y}, {amount.x - 90, mw.center().y});
    check("an amount dragged");
    sim.click(sim.find("Drive Depth")->center());
    check("a picker open");
    sim.click(sim.find("Strike Width")->center());
    check("a picker chosen");
    sim.click(find_all(sim.display(), "Sync")[1].center());
    check("an LFO synced");
    const gui::Point head = sim.find("LFO 2")->center();
    sim.move_to(head);
    sim.press();
    // Each move must repaint the place the ghost left as well as the one it reaches, so several
    // moves are needed.
    for (const float x : {300.0f, 520.0f, 610.0f}) {
        sim.move_to({x, 480});
        check("a ghost moving");
    }
    sim.release();
    check("the ghost gone");
    sim.click(on_row(sim, "×", sim.find("AT").value())->center());
    check("a route removed");
}

// At 1.25 an edge at 10 falls on 12.5, between two device pixels, a case that zoom 1 never meets.
INSTANTIATE_TEST_SUITE_P(Zooms, ModPageDamage, ::testing::Values(1.0f, 1.25f));

} // namespace
} // namespace vorlane
