/*
 * Runs the effects page with its real knobs against an editor fixture and checks recorded
 * parameter calls, rack state and drawn quads. Input enters through the simulator, the editor's
 * update turns it into calls on the recording context, and the next frame draws the outcome. Tests
 * therefore note the call count before an action, read the calls after it, and call frame before
 * they look up positions. Simulated time is advanced between presses that must not pair up as a
 * double click. Separate tests compare partial with full repaints and write pictures.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/testing/png.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/container_styles.hpp"
#include "src/editor/fx_page.hpp"
#include "src/editor/mod_knob_view.hpp"
#include "src/editor/palette.hpp"
#include "tamsel/src/effects/chain_config.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_program.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using Step = testing::RecordingParamContext::Step;
using velmik::EffectKind;

// The effects page with the real modulatable knobs, on the window's backdrop.
gui::Element<EditorMessage> fx_page_view(const VorlaneGui& s, const gui::Clock& clock) {
    SynthParams& params = *s.inputs.params;
    // Read once per view, so the knobs built for one view share the same instant.
    const gui::Instant now = clock.now();
    // Holds references to the editor state and its parameters, so the builder must not be used
    // after they are gone.
    FxKnobBuilder knob_builder = [&s, &params, now](std::uint8_t index, velmik::Knob knob) {
        return build_fx_mod_knob(s.mod_panel, std::move(knob), params.mod_matrix, params.fx, index,
                                 now)
            .map(wrap_as_modulation);
    };
    return gui::Container<EditorMessage>(build_fx_page(s.rack, params.fx, wrap_fx_rack_message,
                                                       knob_builder, wrap_param_edit_message))
        .width(gui::Length::fill())
        .height(gui::Length::fill())
        .style(tinted_background_style(palette::background));
}

testing::PageProgram fx_page_program(const gui::Clock& clock) {
    // The program keeps a reference to the clock, which must outlive it. The callers pass the
    // clock of a fixture that they create first.
    return testing::PageProgram([&clock](const VorlaneGui& s) { return fx_page_view(s, clock); });
}

// The base PageRun supplies the fixture f and the simulator sim. Bases are built before members,
// so the reference fx below can bind to the fixture's parameters.
class FxPage : public ::testing::Test, protected testing::PageRun {
protected:
    FxPage() : PageRun(fx_page_program) {}
    tamsel::FxParams& fx = f.params().fx;

    gui::Rect box_of(std::string_view text) {
        // Lays out the page again first, so the box reflects changes made since the last frame. An
        // unknown text records a failure and yields an empty rectangle at the origin.
        sim->frame();
        const auto box = sim->find(text);
        EXPECT_TRUE(box) << text;
        return box.value_or(gui::Rect{});
    }
    // Takes a call count noted earlier and returns a copy of what was recorded since, which later
    // calls can't disturb. With no new calls it returns an empty list.
    std::vector<testing::RecordingParamContext::Call> calls_after(std::size_t before) const {
        const auto& all = f.context->calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

constexpr float slider_centre_x = 220;    // rack padding 12 + row padding 8 + the slider's 96 px
constexpr float knob_above_label = 47.5f; // a 44-px knob's centre above its caption's centre

TEST_F(FxPage, ASwitchPressFlipsTheEffectWithoutSelectingOrDragging) {
    const gui::Rect name = box_of("Chorus");
    // The switch sits left of the name, so this point lies 6 + 15 = 21 px left of the name's edge,
    // at the same height.
    const gui::Point toggle{name.x - 6 - 15, name.center().y};
    sim->move_to(toggle);
    sim->frame();
    EXPECT_EQ(sim->cursor(), gui::Interaction::Pointer) << "the switch's hand inside a grab row";
    // The order matters: Chorus starts switched on, so the first press turns it off and the second
    // turns it on again.
    for (const bool expected : {false, true}) { // an effect that is off still switches on
        const std::size_t before = f.context->calls().size();
        sim->press();
        sim->release();
        sim->frame();
        const auto calls = calls_after(before);
        // Fatal on a wrong count, since the three calls are indexed next.
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].step, Step::Begin);
        EXPECT_EQ(calls[1].step, Step::Set);
        EXPECT_EQ(calls[2].step, Step::End);
        for (const auto& c : calls)
            EXPECT_EQ(c.param, platform::plugin::ParamRef(fx.chorus.on));
        EXPECT_EQ(fx.chorus.on.value(), expected);
        // Lets enough time pass that the next press is not taken as the second half of a double
        // click.
        sim->advance(std::chrono::milliseconds(500));
    }
    // The switch must consume the press: a RowPressed message would mean that the row beneath had
    // seen it as well.
    for (const auto& m : sim->messages()) {
        const auto* rack = std::get_if<velmik::FxRackMessage>(&m);
        EXPECT_FALSE(rack && std::holds_alternative<velmik::fx_rack::RowPressed>(*rack));
    }
    // Still Distortion, the effect selected at the start, although the press was on the Chorus
    // row.
    EXPECT_EQ(f.gui.rack.selected, 1);
    EXPECT_EQ(f.gui.rack.dragged, velmik::no_effect);
    sim->move_to(name.center());
    sim->frame();
    EXPECT_EQ(sim->cursor(), gui::Interaction::Grab);
}

TEST_F(FxPage, DraggingARowMovesItsEffectToTheRowItIsDroppedOn) {
    // Both points are taken before the drag, because the rows change places afterwards.
    const gui::Point reverb = box_of("Reverb").center();
    const gui::Point distortion = box_of("Distortion").center();
    const std::size_t before = f.context->calls().size();
    sim->move_to(reverb);
    sim->press();
    // Rows are 34 px apart, so 40 px up is already over Delay. The drop must count where the
    // button is released, not at the first row crossed.
    sim->move_to({reverb.x, reverb.y - 40});
    sim->move_to(distortion);
    sim->release();
    sim->frame();
    // Reverb is inserted at Distortion's place, not swapped with it: the effects from Distortion
    // to Delay each move down by one.
    EXPECT_EQ(tamsel::chain_order_from_params(fx),
              (tamsel::EffectOrder{EffectKind::Filter, EffectKind::Reverb, EffectKind::Distortion,
                                   EffectKind::Chorus, EffectKind::Flanger, EffectKind::Delay,
                                   EffectKind::Eq}));
    std::size_t sets = 0;
    for (const auto& c : calls_after(before))
        sets += c.step == Step::Set;
    EXPECT_EQ(sets, 8u) << "the eight order slots";
    EXPECT_EQ(testing::gesture_fault(calls_after(before)), "");
    // The selection names the effect, not the row: Reverb now stands in row 1, yet its number is
    // still 5.
    EXPECT_EQ(f.gui.rack.selected, 5);
    EXPECT_EQ(f.gui.rack.dragged, velmik::no_effect);
    // The rows follow the new order: Reverb now sits where Distortion was.
    EXPECT_NEAR(box_of("Reverb").center().y, distortion.y, 0.5f);
    // One row further down: 30 px of row height plus the 4 px gap.
    EXPECT_NEAR(box_of("Distortion").center().y, distortion.y + 34, 0.5f);

    // Released outside every row: nothing moves.
    const gui::Point eq = box_of("EQ").center();
    sim->move_to(eq);
    sim->press();
    // The pointer ends below the rows, so there is no target and EQ keeps the last place.
    sim->move_to({eq.x, 600});
    sim->release();
    sim->frame();
    EXPECT_EQ(tamsel::chain_order_from_params(fx)[6], EffectKind::Eq);
}

TEST_F(FxPage, APressOnADisabledMixSliderSelectsTheRowAndAnEnabledOneEditsTheMix) {
    const float flanger_y = box_of("Flanger").center().y; // off by default
    ASSERT_FALSE(fx.flanger.on.value());
    std::size_t before = f.context->calls().size();
    // The slider of an effect that is off does not take the press, so it reaches the row, which
    // selects Flanger without recording a parameter call.
    sim->click({slider_centre_x, flanger_y});
    sim->frame();
    EXPECT_EQ(f.gui.rack.selected, 3);
    EXPECT_TRUE(calls_after(before).empty());

    // Chorus is on, so here the same spot on the slider starts an edit, and the selection stays on
    // Flanger.
    const float chorus_y = box_of("Chorus").center().y;
    before = f.context->calls().size();
    sim->advance(std::chrono::milliseconds(500));
    sim->drag({slider_centre_x, chorus_y}, {slider_centre_x + 30, chorus_y});
    sim->frame();
    EXPECT_EQ(f.gui.rack.selected, 3) << "the slider took the press";
    const auto calls = calls_after(before);
    // A complete gesture needs at least a Begin, a Set and an End; the number of Sets depends on
    // the moves.
    ASSERT_GE(calls.size(), 3u);
    for (const auto& c : calls)
        EXPECT_EQ(c.param, platform::plugin::ParamRef(fx.chorus.mix));
    EXPECT_EQ(testing::gesture_fault(calls), "");
    EXPECT_GT(fx.chorus.mix.value(), 0.4f);
}

// The accent-bordered row quads of the last frame.
std::vector<gui::Rect> drop_frames(gui::testing::Simulator<EditorMessage>& sim, gui::Color accent) {
    // Matches on a border exactly 1 px wide in exactly the accent colour, so a change to either in
    // the row style must be made here too.
    std::vector<gui::Rect> out;
    for (const auto* q : sim.display().all<gui::QuadCommand>())
        if (q->quad.border.width == 1 && q->quad.border.color == accent)
            out.push_back(q->quad.bounds);
    return out;
}

TEST_F(FxPage, OnlyAnotherEffectsDragFramesTheHoveredRowInTheAccent) {
    const gui::Point delay = box_of("Delay").center();
    const gui::Point eq = box_of("EQ").center();
    sim->move_to(delay);
    sim->frame();
    EXPECT_TRUE(drop_frames(*sim, f.gui.rack.accent).empty()) << "hover alone";
    sim->move_to(eq);
    sim->press();
    // Moves 3 px with the button held, which stays inside EQ's own 30 px row, so it is not a
    // target for itself.
    sim->move_to({eq.x, eq.y - 3});
    sim->frame();
    EXPECT_TRUE(drop_frames(*sim, f.gui.rack.accent).empty()) << "over its own row";
    sim->move_to(delay);
    sim->frame();
    const auto frames = drop_frames(*sim, f.gui.rack.accent);
    ASSERT_EQ(frames.size(), 1u);
    // The frame belongs to the row under the pointer, not to the dragged row.
    EXPECT_TRUE(frames[0].contains(delay));
    EXPECT_FLOAT_EQ(frames[0].height, 30);
    sim->release();
    sim->frame();
    EXPECT_TRUE(drop_frames(*sim, f.gui.rack.accent).empty());
}

TEST_F(FxPage, LayoutAt1100By700) {
    sim->frame();
    // Quads carry no names, so they are told apart by fill and corner radius: field with radius 12
    // is a column, panel with radius 6 is the selected row.
    std::vector<gui::Rect> columns, selected_rows;
    for (const auto* q : sim->display().all<gui::QuadCommand>()) {
        const auto* fill = std::get_if<gui::Color>(&q->background);
        if (fill && *fill == palette::field && q->quad.border.radius == gui::Radius(12))
            columns.push_back(q->quad.bounds);
        if (fill && *fill == palette::panel && q->quad.border.radius == gui::Radius(6))
            selected_rows.push_back(q->quad.bounds);
    }
    // Fatal, because both entries are indexed below. The widths add up to the window: 330 + 12 gap
    // + 758 = 1100.
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0], (gui::Rect{0, 0, 330, 700})) << "the rack";
    EXPECT_EQ(columns[1], (gui::Rect{342, 0, 758, 700})) << "the selected effect's panel";
    ASSERT_EQ(selected_rows.size(), 1u);
    const gui::Rect row = selected_rows[0]; // Distortion, at position 1
    EXPECT_FLOAT_EQ(row.x, 12);
    // The rack's width less its padding on both sides: 330 - 2 * 12 = 306.
    EXPECT_FLOAT_EQ(row.width, 306);
    EXPECT_FLOAT_EQ(row.height, 30);
    EXPECT_TRUE(row.contains(box_of("Distortion").center()));
    EXPECT_NEAR(box_of("Filter").center().y + 34, row.center().y, 0.5f) << "rows 4 px apart";
    EXPECT_GT(box_of("Drag to reorder").y, 660) << "the hint at the bottom";
}

class FxPageRateCell : public FxPage {
protected:
    // Brings up the Chorus panel if another effect is selected, then returns the centre of its
    // Rate knob. Set the sync parameter before calling this, as the frame decides which of the two
    // knobs is drawn.
    gui::Point rate_knob() {
        sim->frame();
        if (f.gui.rack.selected != 2) {
            EXPECT_TRUE(sim->click("Chorus"));
            // Separates the selecting click from the press that the test makes next.
            sim->advance(std::chrono::milliseconds(500));
        }
        const gui::Rect label = box_of("Rate");
        return {label.center().x, label.center().y - knob_above_label};
    }
};

TEST_F(FxPageRateCell, FreeRunningIsTheModulatableRateKnobAndSyncedTheDivisionKnob) {
    const gui::Point knob = rate_knob();
    sim->move_to(knob);
    sim->frame();
    EXPECT_EQ(f.gui.mod_panel.hovered_target, velmik::first_fx_target + 6);
    // The pointer leaves the knob before the flip, so that coming back is a fresh entry onto the
    // knob that replaced it.
    sim->move_to({knob.x, knob.y + 200});
    fx.chorus.sync.set_plain(5);
    sim->frame();
    sim->move_to(knob);
    sim->frame();
    // The division knob is not a modulation target, so hovering over it must leave none set.
    EXPECT_EQ(f.gui.mod_panel.hovered_target, velmik::no_target);
    EXPECT_TRUE(sim->find("1/4"));
}

TEST_F(FxPageRateCell, ASyncedDragStaysOnTheDivisions) {
    fx.chorus.sync.set_plain(3);
    const gui::Point knob = rate_knob();
    // Counted after rate_knob, so the calls examined below are those of the drag and the wheel.
    const std::size_t before = f.context->calls().size();
    sim->drag(knob, {knob.x, knob.y + 600}, 20);
    // The drag has already reached the first division; five wheel steps down must not pass it to
    // 0.
    for (int i = 0; i < 5; ++i)
        sim->scroll(gui::mouse::Lines{0, -1});
    sim->frame();
    EXPECT_EQ(fx.chorus.sync.value(), 1) << "the first division, never free running";
    EXPECT_EQ(testing::gesture_fault(calls_after(before)), "");
}

TEST_F(FxPageRateCell, ASyncFlipMidDragEndsTheGestureTheDroppedKnobBegan) {
    // Covers both swaps: from 0 the modulatable rate knob is dropped, from 6 the division knob.
    for (const std::int32_t from : {0, 6}) {
        fx.chorus.sync.set_plain(from);
        const gui::Point knob = rate_knob();
        const std::size_t before = f.context->calls().size();
        sim->move_to(knob);
        sim->press();
        sim->move_to({knob.x, knob.y - 10});
        // Written straight to the parameter and not through the context, so the recorded calls
        // come from the pointer alone.
        fx.chorus.sync.set_plain(from == 0 ? 6 : 0); // the host or a preset flips sync
        sim->move_to({knob.x, knob.y - 20});
        sim->move_to({knob.x, knob.y - 30});
        sim->release();
        sim->frame();
        const auto calls = calls_after(before);
        EXPECT_EQ(testing::gesture_fault(calls), "") << from;
        ASSERT_FALSE(calls.empty());
        // The knob under the press decides the parameter: rate when free running, sync when a
        // division is set. The first recorded call must name it, whatever sync has become since.
        const platform::plugin::ParamRef began = from == 0
                                                     ? platform::plugin::ParamRef(fx.chorus.rate)
                                                     : platform::plugin::ParamRef(fx.chorus.sync);
        EXPECT_EQ(calls.front().param, began) << from;
        sim->advance(std::chrono::milliseconds(500));
    }
}

TEST_F(FxPage, AChainReorderedMidDragEndsTheMixGestureOnItsOwnEffect) {
    const float chorus_y = box_of("Chorus").center().y;
    const std::size_t before = f.context->calls().size();
    sim->move_to({slider_centre_x, chorus_y});
    sim->press();
    sim->move_to({slider_centre_x + 10, chorus_y});
    // The host moves Chorus to the end of the chain while the slider is held.
    platform::plugin::apply_param_changes(
        *f.context,
        tamsel::order_to_param_changes(
            fx, tamsel::EffectOrder{EffectKind::Filter, EffectKind::Distortion, EffectKind::Flanger,
                                    EffectKind::Delay, EffectKind::Reverb, EffectKind::Eq,
                                    EffectKind::Chorus}));
    // The pointer stays at the height of row 2, where Flanger now sits. The held slider must go on
    // editing Chorus, which has moved to row 6.
    sim->move_to({slider_centre_x + 20, chorus_y});
    sim->move_to({slider_centre_x + 30, chorus_y});
    sim->release();
    sim->frame();
    std::vector<testing::RecordingParamContext::Call> calls;
    // The reorder goes through the same context, so its calls are mixed in with the slider's.
    // Order slots are Int parameters and the mix is not, which lets the kind separate them.
    for (const auto& c : calls_after(before))
        if (c.param.kind() != platform::plugin::ParamKind::Int) // not the host's order slots
            calls.push_back(c);
    EXPECT_EQ(testing::gesture_fault(calls), "");
    for (const auto& c : calls)
        EXPECT_EQ(c.param, platform::plugin::ParamRef(fx.chorus.mix)) << c.param.base().name();
}

// Echo dots (6 x 6) of the delay display, left to right, the dry impulse first.
std::vector<float> tap_dots(gui::testing::Simulator<EditorMessage>& sim) {
    std::vector<float> xs;
    for (const auto* q : sim.display().all<gui::QuadCommand>())
        if (q->quad.bounds.width == 6 && q->quad.bounds.height == 6 &&
            q->quad.border.radius == gui::Radius(3))
            xs.push_back(q->quad.bounds.x + 3);
    // Sorting makes the order independent of the order of drawing; the 3 added above turns a dot's
    // left edge into its centre.
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST_F(FxPage, TheDelayDisplaySpacesItsEchoesByTheSyncedTimeAt120Bpm) {
    // Enough feedback for at least two echoes after the dry impulse, as the spacing is measured
    // between dots 1 and 2.
    fx.delay.feedback.set_plain(0.5f);
    fx.delay.time.set_plain(0.05f);
    sim->frame();
    ASSERT_TRUE(sim->click("Delay"));
    sim->frame();
    // 758 - 24 - 16 = 718 px. At 0.05 s of 0.6 s shown, the echoes stand about 59.8 px apart.
    const float plot = 758 - 24 - 16; // the panel's display, inside its frame
    auto dots = tap_dots(*sim);
    ASSERT_GE(dots.size(), 3u);
    EXPECT_NEAR(dots[2] - dots[1], 0.05f / 0.6f * plot, 0.05f) << "free: the time, 0.6 s shown";
    fx.delay.sync.set_plain(8); // "1/8": a quarter second at 120 bpm, 1.625 s shown
    sim->move_to({600, 300});   // any message brings the next view
    sim->frame();
    dots = tap_dots(*sim);
    ASSERT_GE(dots.size(), 3u);
    // The time parameter is still 0.05 s, so a gap of about 110.5 px (0.25 / 1.625 * 718) shows
    // that the division has taken over.
    EXPECT_NEAR(dots[2] - dots[1], 0.25f / 1.625f * plot, 0.05f);
}

// Whole cycles of the longest stroked line (the LFO display's wave): rising crossings of the
// line through its own middle, plus the first cycle, which starts on it.
int wave_cycles(const gui::DisplayList& list) {
    std::vector<gui::Point> wave;
    for (const auto* g : list.all<gui::GeometryCommand>()) {
        // Looks at the first operation of each geometry and takes it only if it is a stroke; at(0)
        // throws if a geometry has none.
        const auto* stroke = std::get_if<gui::StrokeOp>(&g->geometry.ops().at(0));
        if (stroke && stroke->path.segments().size() > wave.size()) {
            wave.clear();
            for (const auto& segment : stroke->path.segments())
                wave.push_back(segment.point);
        }
    }
    if (wave.empty())
        return 0;
    // The wave starts on its middle line, so the first point gives the level to compare with.
    const float middle = wave.front().y;
    int crossings = 0;
    // Screen y grows downwards, so a rise goes from a larger y to a smaller one. Heights 50, 30,
    // 70, 30 cross 50 upwards once, at 70 to 30; with the first cycle added that makes 2.
    for (std::size_t i = 1; i < wave.size(); ++i)
        crossings += wave[i - 1].y > middle && wave[i].y <= middle;
    return crossings + 1;
}

TEST_F(FxPage, TheChorusDisplayRunsAtTheDivisionsRateWhileSynced) {
    fx.chorus.rate.set_plain(8); // free: 6 cycles shown
    sim->frame();
    ASSERT_TRUE(sim->click("Chorus"));
    sim->frame();
    EXPECT_EQ(wave_cycles(sim->display()), 6);
    // The rate parameter keeps its value of 8, so the fall from 6 cycles to 4 comes from the
    // division alone.
    fx.chorus.sync.set_plain(5); // "1/4" at 120 bpm: 2 Hz, 4 cycles
    sim->move_to({600, 300});
    sim->frame();
    EXPECT_EQ(wave_cycles(sim->display()), 4);
}

class FxPageDamage : public ::testing::TestWithParam<float> {};

// One back buffer lives through the whole sequence and is repainted only where the display list
// changed. After each step its image must equal one rendered from nothing, so pixels left over
// from an earlier step show up as a difference.
TEST_P(FxPageDamage, PaintingOnlyTheDamageEqualsAFullRepaint) {
    const float zoom = GetParam();
    const gui::Size logical{1100, 700};
    testing::EditorFixture f;
    testing::PageProgram page = fx_page_program(f.clock);
    auto sim = gui::testing::Simulator<EditorMessage>::of(page, f.gui, nullptr, zoom);
    // Sized in device pixels: at zoom 1.25 that is 1375 by 875.
    gui::BackBuffer buffer(static_cast<int>(std::lround(logical.width * zoom)),
                           static_cast<int>(std::lround(logical.height * zoom)), zoom);
    const auto check = [&](const char* step) {
        sim->frame();
        const gui::DisplayList list = sim->display();
        buffer.draw(list);
        EXPECT_EQ(buffer.raster().image(), gui::render_image(list, logical, zoom)) << step;
    };
    // value() throws when the text is not on the page, which ends the test at the step that lost
    // it.
    const auto centre = [&](std::string_view text) {
        sim->frame();
        return sim->find(text).value().center();
    };
    check("first frame");
    sim->click(centre("Chorus"));
    check("chorus selected");
    const gui::Point chorus = centre("Chorus");
    sim->click({chorus.x - 60, chorus.y}); // its switch
    check("chorus switched off");
    sim->advance(std::chrono::milliseconds(500));
    sim->drag({slider_centre_x, centre("Reverb").y}, {slider_centre_x + 25, centre("Reverb").y});
    check("reverb mix dragged");
    // Both points are taken before the press; once Reverb is dropped the rows have moved.
    const gui::Point reverb = centre("Reverb"), filter = centre("Filter");
    sim->move_to(reverb);
    sim->press();
    sim->move_to(filter);
    // Checked with the button still down, while the drop frame is drawn. The check after the
    // release then covers its removal as well as the moved rows.
    check("a drop target framed");
    sim->release();
    check("reverb moved to the top");
    sim->click(centre("Delay"));
    sim->advance(std::chrono::milliseconds(500));
    sim->click(centre("Sync"));
    check("delay selected and synced");
    sim->click(centre("EQ"));
    check("eq selected");
    check("an unchanged frame");
    // The images would also match if a click had missed its target, so the final state confirms
    // that the steps took effect.
    EXPECT_FALSE(f.params().fx.chorus.on.value());
    EXPECT_EQ(f.params().fx.delay.sync.value(), 5);
    EXPECT_EQ(tamsel::chain_order_from_params(f.params().fx)[0], EffectKind::Reverb);
    EXPECT_EQ(f.gui.rack.selected, 6);
    EXPECT_TRUE(buffer.draw(sim->display()).empty()) << "nothing changed: nothing painted";
}

// At 1.25 a 30 px row becomes 37.5 device pixels, so edges fall between pixels and the damage has
// to cover partly filled ones.
INSTANTIATE_TEST_SUITE_P(Zooms, FxPageDamage, ::testing::Values(1.0f, 1.25f));

void shoot(gui::testing::Simulator<EditorMessage>& sim, const std::string& name, float zoom) {
    const std::filesystem::path dir = VORLANE_EDITOR_GALLERY_DIR;
    std::filesystem::create_directories(dir);
    sim.frame();
    const std::string file = name + (zoom == 1 ? "@1" : "@1.25") + ".png";
    EXPECT_TRUE(gui::testing::write_png(sim.render(), (dir / file).string())) << file;
}

std::string to_lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares no pixels: it fails only if a row can't be clicked or a picture can't be written. The
// pictures are for looking at.
TEST(FxPagePictures, EveryEffectSelectedAndARowMidDrag) {
    const char* rows[] = {"Filter", "Distortion", "Chorus", "Flanger", "Delay", "Reverb", "EQ"};
    for (const float zoom : {1.0f, 1.25f}) {
        testing::EditorFixture f;
        testing::PageProgram page = fx_page_program(f.clock);
        auto sim = gui::testing::Simulator<EditorMessage>::of(page, f.gui, nullptr, zoom);
        // Gives the pictures some variety: one effect that is off and one that is synced.
        f.params().fx.delay.on.set_value(false);
        f.params().fx.chorus.sync.set_plain(5);
        sim->frame();
        for (const char* row : rows) {
            ASSERT_TRUE(sim->click(row)) << row;
            sim->advance(std::chrono::milliseconds(400));
            shoot(*sim, "fx_page_" + to_lower(row), zoom);
        }
        const gui::Point reverb = sim->find("Reverb")->center();
        const gui::Point chorus = sim->find("Chorus")->center();
        sim->move_to(reverb);
        sim->press();
        sim->move_to({reverb.x, (reverb.y + chorus.y) / 2});
        sim->move_to(chorus);
        // Taken before the release, so the drag is still in progress in the picture.
        shoot(*sim, "fx_page_dragging", zoom);
        sim->release();
    }
}

} // namespace
} // namespace vorlane
