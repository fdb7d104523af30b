/*
 * Runs the whole main page in a simulator, with no window, and checks its layout, preview,
 * highlights, routing and repainting. The tests find things the way a user would, by drawn text
 * and by the look of quads, then point, click or drag there. A message from the page goes to the
 * fixture's update, which changes the parameters and the editor's state, and the next frame draws
 * the result. So a test that changes state runs a frame before it reads the display again. Card
 * positions in the list are fixed: 1 is the string view, 2 the Scan card, 6 the Out card.
 */
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/dsp/scan.hpp"
#include "src/editor/palette.hpp"
#include "src/editor/scan_card.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_frame.hpp"
#include "velmik/src/modulation/route_snapshot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace vorlane {
namespace {

namespace gui = platform::gui;

// The source number these tests arm, and the one they look for in the route table afterwards.
constexpr std::uint8_t lfo1 = 2;

// The page where the window places it, over one instance, run through the editor's update.
struct Page {
    // Both lambdas hold this, so a Page has to stay where it was built: a copy or a move would
    // leave the simulator calling into the old object.
    explicit Page(gui::Size window = {1100, 700}, float zoom = 1)
        : sim([this] { return testing::main_page_in_window(f.gui); },
              [this](EditorMessage m) { f.send(std::move(m)); }, window, zoom) {
        // The first frame is run here so that a test can look up texts and cards straight away.
        sim.frame();
    }
    // Declared before the simulator, whose view and update use it: members are built in this order
    // and destroyed in the reverse one, so the fixture outlives its user.
    testing::EditorFixture f;
    gui::testing::Simulator<EditorMessage> sim;

    // The n-th text drawn with this content.
    const gui::TextCommand* text(std::string_view content, int n = 0) {
        // The count goes down on matches alone, because the content is compared first. With n = 1
        // the first match lowers it to 0 and is passed over, and the second is returned.
        for (const auto* t : sim.display().all<gui::TextCommand>())
            if (t->content() == content && n-- == 0)
                return t;
        // A missing text fails the test without ending it. The caller gets null, which box() turns
        // into an empty rectangle, so later geometry works on zeros instead of reading through a
        // null pointer.
        ADD_FAILURE() << "no text " << content;
        return nullptr;
    }
    gui::Rect box(std::string_view content, int n = 0) {
        const auto* t = text(content, n);
        return t ? gui::testing::text_box(*t) : gui::Rect{};
    }
    // A point on a captioned knob: on its value line, above the caption.
    gui::Point knob(std::string_view caption, int n = 0) {
        // With a caption at x 200, y 100 and 40 wide, the point is 220, 92. The knobs of the page
        // have no text of their own to search for, so they are reached from their captions.
        const gui::Rect b = box(caption, n);
        return {b.x + b.width / 2, b.y - 8};
    }
    // The amount knob of a material row, under the AMOUNT head and level with the row's name.
    gui::Point amount(std::string_view row) {
        // These knobs carry no caption, so the point is a crossing: x from the column's head, y
        // from the row's name.
        const gui::Rect head = box("AMOUNT"), name = box(row);
        return {head.x + head.width / 2, name.y + name.height / 2};
    }
    // The first text that starts with this prefix, if any.
    const gui::TextCommand* text_starting(std::string_view prefix) {
        // Unlike text(), this reports no failure when nothing matches, so a test can use the null
        // result as its own condition.
        for (const auto* t : sim.display().all<gui::TextCommand>())
            if (t->content().starts_with(prefix))
                return t;
        return nullptr;
    }
    // The seven cards in page order: rounded, framed quads above the source strip.
    std::vector<gui::Rect> cards() {
        // Cards are known by their look alone: a corner radius of 12 with a 1-px border. The list
        // follows drawing order and stops growing at seven, so later quads of the same look are
        // left out. A change of card style has to be repeated here.
        std::vector<gui::Rect> out;
        for (const auto* q : sim.display().all<gui::QuadCommand>())
            if (q->quad.border.radius.tl == 12 && q->quad.border.width == 1 && out.size() < 7)
                out.push_back(q->quad.bounds);
        return out;
    }
};

// Takes the margin off both sides: a width of 100 with x = 12 starts 12 further right and is 76
// wide. Nothing is clamped, so a margin above half the size gives a negative one.
gui::Rect inset(gui::Rect r, float x, float y) {
    return {r.x + x, r.y + y, r.width - 2 * x, r.height - 2 * y};
}
// Touching edges count as inside. A rectangle of zero size makes this a test for a point.
bool inside(const gui::Rect& inner, const gui::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}
// For text, the bounds are worked out from the placed run, its anchor and its alignment; other
// commands are taken at the bounds they carry.
gui::Rect drawn_bounds(const gui::Command& c) {
    if (const auto* t = std::get_if<gui::TextCommand>(&c.draw))
        return t->run->placed_bounds(t->anchor, t->align_x, t->align_y, t->line_height);
    return c.bounds;
}

TEST(MainPage, CardsKeepTheirContentInsideTheirPaddingAtTheDefaultSize) {
    Page page;
    const auto cards = page.cards();
    // An assertion that ends the test, since the cards are indexed by number from here on.
    ASSERT_EQ(cards.size(), 7u);
    EXPECT_FLOAT_EQ(cards[0].height, 254);
    // The Scan card is 224 wide, so 7 px on each side leave exactly the 210 its path row needs; 12
    // would leave 200.
    const float side_padding[7] = {12, 12, 7, 12, 12, 12, 12}; // Scan: its path row is 210 wide
    const auto& list = page.sim.display();
    for (size_t k = 0; k < cards.size(); ++k) {
        // Drawn bounds reach 1 px past a shape for its edge's smoothing.
        const gui::Rect room = inset(cards[k], side_padding[k] - 1, 12 - 1);
        for (const auto& c : list.commands) {
            const gui::Rect b = drawn_bounds(c);
            const gui::Point centre = b.center();
            // A command belongs to the card that holds its centre. One as wide as the card or
            // wider, such as the card's own quad, is not content and would fail the padding check.
            if (b.width >= cards[k].width || !inside({centre.x, centre.y, 0, 0}, cards[k]))
                continue;
            EXPECT_TRUE(inside(b, room)) << "card " << k << ": " << b.x << ", " << b.y << " "
                                         << b.width << " x " << b.height;
        }
    }
    // The fixed-width cards' section columns take the card's whole inner width: each subtitle
    // ends at the inner right edge.
    const std::pair<const char*, size_t> subtitles[] = {
        {"how energy gets in", 0},
        {"reads it as a wave", 2},
        {"what the string is made of, per mass", 3}};
    for (const auto& [subtitle, k] : subtitles) {
        const gui::Rect b = page.box(subtitle);
        EXPECT_NEAR(b.x + b.width, cards[k].x + cards[k].width - side_padding[k], 0.01f)
            << subtitle;
    }
    // Nothing had to give way to fit: the Scan card's fields and selectors keep their sizes,
    // the material rows and the Out card's knobs their even steps.
    std::vector<gui::Rect> scan_fields;
    // The fields are told from other quads by a radius of 8 and a height of at most 28. They come
    // in drawing order, so the two pick lists are 0 and 1 and the two selectors 2 and 3.
    for (const auto* q : list.all<gui::QuadCommand>())
        if (inside(q->quad.bounds, cards[2]) && q->quad.border.radius.tl == 8 &&
            q->quad.bounds.height <= 28)
            scan_fields.push_back(q->quad.bounds);
    ASSERT_EQ(scan_fields.size(), 4u) << "two pick lists, two selectors";
    EXPECT_FLOAT_EQ(scan_fields[0].width, 104);
    EXPECT_FLOAT_EQ(scan_fields[1].width, 60);
    EXPECT_FLOAT_EQ(scan_fields[2].height, 28);
    EXPECT_FLOAT_EQ(scan_fields[3].height, 28);
    // The step from the first row to the second must equal the step from the third to the fourth;
    // rows squeezed at one end would break this.
    const float stiffness = page.box("Stiffness").y, tension = page.box("Tension").y;
    EXPECT_NEAR(page.box("Weight").y - page.box("Damping").y, tension - stiffness, 0.01f);
    const float detune = page.box("Detune").y, level = page.box("Level comp").y;
    EXPECT_NEAR(page.box("Gain").y - level, level - detune, 0.01f);
}

TEST(MainPage, ResizingMovesOnlyTheStringCardAndTheBottomSplit) {
    for (const float width : {1100.0f, 1400.0f}) {
        Page page({width, 700});
        const auto c = page.cards();
        ASSERT_EQ(c.size(), 7u);
        // 32 px of the window's width lie outside the cards. At 1100 that leaves 1068, and the
        // string card gets 1068 - 330 - 224 - 24 = 490; at 1400 it gets 790.
        const float inner = width - 32;
        EXPECT_FLOAT_EQ(c[0].width, 330);
        EXPECT_FLOAT_EQ(c[2].width, 224);
        EXPECT_NEAR(c[1].width, inner - 330 - 224 - 24, 0.01f);
        EXPECT_FLOAT_EQ(c[6].width, 96);
        // What the three cards left of Out share once Out and the gaps are taken off: 1068 - 96 -
        // 36 = 936 at a width of 1100. Split 135 : 100 : 100, that is about 377.2, 279.4 and
        // 279.4.
        const float shared = inner - 96 - 12 - 24;
        EXPECT_NEAR(c[3].width, shared * 135 / 335, 0.5f) << width;
        EXPECT_NEAR(c[4].width, shared * 100 / 335, 0.5f) << width;
        EXPECT_NEAR(c[5].width, shared * 100 / 335, 0.5f) << width;
        EXPECT_FLOAT_EQ(c[4].x - (c[3].x + c[3].width), 12) << "a gap, not an arrow";
    }
}

TEST(MainPage, OutKnobsStayCentredInTheirCard) {
    // Two heights, because knobs pinned at a fixed distance from the top could look centred at one
    // of them but not at both.
    for (const float height : {700.0f, 900.0f}) {
        Page page({1100, height});
        const gui::Rect out = page.cards()[6];
        const gui::Rect caption = page.box("OUT");
        // From the knob's top (its value line sits 30 + 3 below it) to the Gain caption's foot.
        const float top = page.box("0.40").y - 33;
        const gui::Rect gain = page.box("Gain");
        // Below the caption and its 6-px gap, the room is split evenly above and below.
        const float above = top - (caption.y + caption.height + 6);
        // The room ends 12 px above the card's lower edge, at its padding, so that much comes off
        // before the two sides are compared.
        const float below = out.y + out.height - 12 - (gain.y + gain.height);
        EXPECT_NEAR(above, below, 1.0f) << height;
    }
}

TEST(MainPage, ScanPreviewFollowsPathStrideAndOctaveMix) {
    auto params = new_synth_params();
    tamsel::SnapshotArray wave;
    // Squaring the index makes the values irregular along the chain, so a wrong path or stride
    // gives visibly different samples. A smooth wave could hide such a mistake.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = std::sin(0.7f * static_cast<float>(i * i));
    struct Case {
        std::int32_t path, stride;
        float octave;
        std::uint8_t order_path;
        unsigned order_stride;
    };
    // The stride parameter n stands for a stride of 2n + 1 in the scan order: 7 gives 15, 0 gives
    // 1 and 2 gives 5. The path number goes through unchanged.
    for (const Case c : {Case{0, 7, 0.0f, 0, 15}, Case{3, 0, 0.0f, 3, 1}, Case{1, 2, 0.6f, 1, 5}}) {
        params->scan_path.set_plain(c.path);
        params->scan_stride.set_plain(c.stride);
        params->octave_mix.set_plain(c.octave);
        const auto samples = scan_preview_samples(*params, wave);
        // The size is asserted first because the loop below reads up to index 511.
        ASSERT_EQ(samples.size(), 512u);
        EXPECT_EQ(samples,
                  read_scan_for_display(512, 64, wave,
                                        build_scan_order(c.order_path, c.order_stride), c.octave));
        if (c.octave == 0) { // two plain passes of the main head
            for (size_t i = 0; i < 256; ++i)
                ASSERT_FLOAT_EQ(samples[i], samples[i + 256]);
        }
    }
    // Path and stride keep the values of the last case, so the two previews compared here differ
    // in the octave mix alone.
    params->octave_mix.set_plain(0);
    const auto plain = scan_preview_samples(*params, wave);
    params->octave_mix.set_plain(1);
    EXPECT_NE(scan_preview_samples(*params, wave), plain) << "the octave head adds on top";
    // The octave mix is still 1 here, so the flat line is checked with both heads reading.
    for (const float s : scan_preview_samples(*params, tamsel::SnapshotArray{}))
        ASSERT_EQ(s, 0.0f) << "a silent string: a flat line";
}

// The height the scan preview's curve spans for a sine of this amplitude along the chain.
float preview_swing(float amplitude) {
    // Builds a page, feeds it one snapshot and measures the drawn curve. A new page for each call
    // keeps an earlier snapshot out of the result.
    Page page;
    std::array<float, 64> wave;
    // One full cycle over the 64 masses: the peak is at mass 16 and the trough at 48, so the curve
    // spans twice the amplitude before it is scaled.
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = amplitude * std::sin(2 * 3.14159265f * static_cast<float>(i) / 64);
    tamsel::StringSnapshotSource source;
    source.arrays[0] = wave;
    tamsel::write_string_snapshot(*page.f.gui.inputs.snapshot, source);
    page.sim.resize({1100, 700}); // a pass: this view has no fingerprint to see the snapshot by
    page.sim.frame();
    const gui::Rect scan = page.cards()[2];
    // The second Rate caption is the scan's; the first belongs to the drive.
    const gui::Rect field = page.box("Rate", 1); // the preview stands above the scan knobs
    // Starting at opposite extremes lets the first matching command set both ends. If none
    // matched, the result would be about -2e9 and the check for a full swing would fail.
    float top = 1e9f, bottom = -1e9f;
    // The curve is picked out by kind and place: geometry right of the card's left edge, more than
    // 30 px below its top and ending more than 40 px above the Rate caption, which keeps the
    // knobs' own shapes out.
    for (const auto& c : page.sim.display().commands)
        if (std::holds_alternative<gui::GeometryCommand>(c.draw) && c.bounds.x > scan.x &&
            c.bounds.y > scan.y + 30 && c.bounds.y + c.bounds.height < field.y - 40) {
            top = std::min(top, c.bounds.y);
            bottom = std::max(bottom, c.bounds.y + c.bounds.height);
        }
    return bottom - top;
}

TEST(MainPage, ScanPreviewScalesAQuietStringBelowTheFloor) {
    // The curve's room is 20 px high; a full swing fills it, a tenth of the floor stays small.
    const float full = preview_swing(1.0f), quiet = preview_swing(0.05f), silent = preview_swing(0);
    EXPECT_GT(full, 19);
    // The quiet wave is scaled against the floor and not against its own peak. Scaled by its peak
    // it would fill the room just as the full one does, and this check would fail.
    EXPECT_LT(quiet, full / 3);
    EXPECT_GT(quiet, silent);
    // Not zero, because a flat line still has its thickness and smoothed edges.
    EXPECT_LT(silent, 4) << "a flat line";
}

// The string view's material caption and the material rows' names show the same section.
struct Highlight {
    std::string caption; // empty: none
    std::string lit_row; // empty: none
    bool operator==(const Highlight&) const = default;
};
// The test library prints a value through this operator when a comparison fails, so the message
// shows both names instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Highlight& h) {
    return os << "caption '" << h.caption << "', row '" << h.lit_row << "'";
}
// Runs a frame before reading, so a pointer move made just before the call is already handled and
// drawn.
Highlight highlight_of(Page& page) {
    page.sim.frame();
    const gui::DisplayList list = page.sim.display(); // one pass, read once
    Highlight h;
    for (const auto* t : list.all<gui::TextCommand>()) {
        // The material caption is the name in capitals, a space and a middle dot. Asking for the
        // whole prefix keeps a heading that merely holds the same word from counting.
        for (const char* c : {"STIFFNESS", "TENSION", "DAMPING", "WEIGHT"})
            if (t->content().starts_with(std::string(c) + " \u00B7"))
                h.caption = c;
        // A lit row is told by colour: its name is drawn in the full text colour, and an unlit one
        // in another.
        for (const char* row : {"Stiffness", "Tension", "Damping", "Weight"})
            if (t->content() == row && t->color == palette::text)
                h.lit_row = row;
    }
    return h;
}
// The alpha is what tells a lit marker from a dim one. For a missing marker text() has already
// recorded the failure, and -1 is outside the range of real alphas.
float marker_alpha(Page& page, std::string_view marker) {
    const auto* t = page.text(marker);
    return t ? t->color.a : -1;
}

TEST(MainPage, StringViewHighlightsTheDraggedSectionElseTheHoveredCard) {
    Page page;
    EXPECT_EQ(highlight_of(page), (Highlight{"", ""}));

    const gui::Rect tension = page.box("Tension");
    page.sim.move_to(tension.center());
    EXPECT_EQ(highlight_of(page), (Highlight{"TENSION", "Tension"}));

    // A drag of the stiffness amount wins over every hover it passes.
    const gui::Point stiffness = page.amount("Stiffness");
    page.sim.move_to(stiffness);
    page.sim.press();
    // The drag passes another row, a knob in a different card and the first row again; the section
    // being dragged must stay lit throughout.
    for (const gui::Point p : {tension.center(), page.knob("Cutoff"), tension.center()}) {
        page.sim.move_to(p);
        EXPECT_EQ(highlight_of(page), (Highlight{"STIFFNESS", "Stiffness"}));
    }
    page.sim.release();
    page.sim.move_to({tension.center().x + 1, tension.center().y}); // hover is seen on moves
    EXPECT_EQ(highlight_of(page), (Highlight{"TENSION", "Tension"}))
        << "after the drag the hover decides";

    // The excitation groups light their markers the same way.
    page.sim.move_to(page.knob("Position"));
    page.sim.frame();
    // 0.95 is the alpha of a lit marker. The first Position knob belongs to the strike group and
    // Depth to the drive group.
    EXPECT_FLOAT_EQ(marker_alpha(page, "STRIKE"), 0.95f);
    // The button goes down on Position and stays down over Depth, so the strike marker keeps its
    // light until the release and the next move.
    page.sim.press();
    const gui::Point depth = page.knob("Depth");
    page.sim.move_to(depth);
    page.sim.frame();
    EXPECT_FLOAT_EQ(marker_alpha(page, "STRIKE"), 0.95f);
    EXPECT_LT(marker_alpha(page, "DRIVE"), 0.95f);
    page.sim.release();
    page.sim.move_to({depth.x + 1, depth.y});
    page.sim.frame();
    EXPECT_FLOAT_EQ(marker_alpha(page, "DRIVE"), 0.95f);
    EXPECT_LT(marker_alpha(page, "STRIKE"), 0.95f);
    page.sim.leave();
    EXPECT_EQ(highlight_of(page), (Highlight{"", ""}));
}

TEST(MainPage, ModulatableControlsStandForTheirTargets) {
    struct Control {
        const char* caption;
        int occurrence;
        std::uint8_t target; // 0: a plain control that takes no route
    };
    // Captions repeat on the page, so each entry gives its place in drawing order: the first Rate
    // is target 15, the drive's, and the second is 14, the scan's.
    const Control controls[] = {
        {"Position", 0, 6},  {"Width", 0, 7},  {"Strike", 1, 8},    {"Pluck", 0, 9},
        {"Bow", 0, 18},      {"Speed", 0, 19}, {"Rate", 0, 15},     {"Depth", 0, 17},
        {"Position", 1, 16}, {"Rate", 1, 14},  {"Cutoff", 0, 4},    {"Resonance", 0, 5},
        {"Width", 1, 0},     {"Octave", 0, 0}, {"Key track", 0, 0}, {"Gain", 0, 0},
        {"Amp", 0, 3},       {"Pitch", 0, 1},  {"Pan", 0, 2},
    };
    // A target of 0 marks a slot without a route, so such slots are skipped even if their source
    // matches.
    const auto routes_from_lfo = [](Page& page) {
        std::vector<std::uint8_t> targets;
        for (const auto& r : velmik::snapshot_route_table(page.f.params().mod_matrix))
            if (r.source == lfo1 && r.target != 0)
                targets.push_back(r.target);
        return targets;
    };
    // Arms the source in the editor's state, clicks, and returns the targets that are new. The
    // frame before the click lets the page be built with the source armed; the one after it
    // completes the update.
    const auto armed_click = [&](Page& page, gui::Point at) {
        const auto before = routes_from_lfo(page);
        page.f.gui.mod_panel.armed_source = lfo1;
        page.sim.frame();
        page.sim.click(at);
        page.sim.frame();
        auto after = routes_from_lfo(page);
        // Comparing with the earlier table leaves out routes a new record may already hold. A
        // route that the click removed would not show up here.
        std::vector<std::uint8_t> added;
        for (const std::uint8_t t : after)
            if (std::find(before.begin(), before.end(), t) == before.end())
                added.push_back(t);
        return added;
    };
    for (const Control& c : controls) {
        // A new page for each control: a click uses up a slot of a table that holds eight, so a
        // shared page would fill up before the list ends.
        Page page;
        // Targets 1 to 3 are chips, clicked on their own text; the others are knobs, clicked above
        // their caption.
        const bool chip = c.target >= 1 && c.target <= 3;
        const gui::Point at =
            chip ? page.box(c.caption).center() : page.knob(c.caption, c.occurrence);
        const auto added = armed_click(page, at);
        if (c.target == 0)
            EXPECT_TRUE(added.empty()) << c.caption;
        else
            EXPECT_EQ(added, std::vector<std::uint8_t>{c.target}) << c.caption;
    }
    const std::pair<const char*, std::uint8_t> rows[] = {
        {"Stiffness", 11}, {"Tension", 10}, {"Damping", 12}, {"Weight", 13}};
    for (const auto& [row, target] : rows) {
        Page page;
        EXPECT_EQ(armed_click(page, page.amount(row)), std::vector<std::uint8_t>{target}) << row;
    }
}

TEST(MainPage, SyncToggleSwapsTheDriveRateAndLeavesItsRoutes) {
    Page page;
    // Taken before the first click, so the comparison at the end spans both switches.
    const auto routes = velmik::snapshot_route_table(page.f.params().mod_matrix);
    ASSERT_TRUE(page.sim.click("Sync"));
    page.sim.frame();
    // Value 5 is the division whose knob reads 1/4. Value 0 turns the sync off and brings back the
    // free rate in Hz.
    EXPECT_EQ(page.f.params().drive_sync.value(), 5);
    EXPECT_TRUE(page.text_starting("1/4")) << "the division knob in the rate's place";
    ASSERT_TRUE(page.sim.click("Sync"));
    page.sim.frame();
    EXPECT_EQ(page.f.params().drive_sync.value(), 0);
    EXPECT_TRUE(page.text_starting("1.50 Hz"));
    const auto after = velmik::snapshot_route_table(page.f.params().mod_matrix);
    // Compared slot by slot, so a route that moved to another slot would fail as well as one that
    // was lost.
    for (size_t k = 0; k < routes.size(); ++k) {
        EXPECT_EQ(after[k].source, routes[k].source) << k;
        EXPECT_EQ(after[k].target, routes[k].target) << k;
        EXPECT_EQ(after[k].amount, routes[k].amount) << k;
    }
}

TEST(MainPage, AmpEnvelopeKnobsEditTheAmplitudeEnvelope) {
    Page page;
    const float before = page.f.params().env1.attack.unmodulated_value();
    // One wheel line up over the knob must raise the attack; the second envelope is then checked
    // to be still at its default, as a knob bound to the wrong one would change it.
    page.sim.move_to(page.knob("Attack"));
    page.sim.scroll(gui::mouse::Lines{0, 1});
    page.sim.frame();
    EXPECT_GT(page.f.params().env1.attack.unmodulated_value(), before);
    EXPECT_FLOAT_EQ(page.f.params().env2.attack.unmodulated_value(),
                    page.f.params().env2.attack.default_value());
}

// The parameter is the zoom, the number of device pixels to one logical pixel.
class MainPageDamage : public ::testing::TestWithParam<float> {};

TEST_P(MainPageDamage, PaintingOnlyTheDamageEqualsAFullRepaint) {
    const float zoom = GetParam();
    const gui::Size logical{1100, 700};
    Page page(logical, zoom);
    auto& sim = page.sim;
    // The buffer is sized in device pixels: at a zoom of 1.25, 1100 x 700 becomes 1375 x 875.
    gui::BackBuffer buffer(static_cast<int>(std::lround(logical.width * zoom)),
                           static_cast<int>(std::lround(logical.height * zoom)), zoom);
    // The buffer keeps its picture from step to step and paints what changed, while the reference
    // is painted from nothing. Both use one copy of the list, so a difference comes from the
    // damage. A stale pixel from one step can show up in later ones, so the first failing step is
    // the one to look at.
    const auto check = [&](const char* step) {
        sim.frame();
        const gui::DisplayList list = sim.display();
        buffer.draw(list);
        EXPECT_EQ(buffer.raster().image(), gui::render_image(list, logical, zoom)) << step;
    };
    check("first frame");
    sim.move_to(page.box("Damping").center());
    check("a row hovered");
    const gui::Point cutoff = page.knob("Cutoff");
    sim.drag(cutoff, {cutoff.x, cutoff.y - 60}, 6);
    check("the cutoff dragged");
    sim.click(page.box("Notch").center());
    check("a filter mode chosen");
    sim.click(page.box("Fixed ends").center());
    check("the boundary switched");
    sim.click(page.box("Ring", 1).center()); // the scan path's field
    check("the path menu open");
    // The entry is picked from the menu opened in the step before, so these two steps have to stay
    // in this order.
    sim.click(page.box("Scramble").center());
    check("a path chosen");
    sim.click(page.box("Sync").center());
    check("the drive synced");
    sim.move_to(page.knob("Speed"));
    sim.scroll(gui::mouse::Lines{0, 2});
    check("a wheel on the bow speed");
    sim.move_to(page.amount("Weight"));
    check("the weight row hovered");
    sim.leave();
    check("the pointer gone");
    // These values prove that the clicks landed. Had they missed, the pictures would still match
    // at every step and the test would show nothing.
    EXPECT_EQ(page.f.params().filter_mode.value(), 3);
    EXPECT_EQ(page.f.params().boundary.value(), 1);
    EXPECT_EQ(page.f.params().scan_path.value(), 3);
    EXPECT_EQ(page.f.params().drive_sync.value(), 5);
    EXPECT_TRUE(buffer.draw(sim.display()).empty()) << "nothing changed: nothing painted";
}

// At 1.25 many edges fall between device pixels, so damage has to cover partly filled pixels too;
// at 1 whole coordinates stay whole.
INSTANTIATE_TEST_SUITE_P(Zooms, MainPageDamage, ::testing::Values(1.0f, 1.25f));

} // namespace
} // namespace vorlane
