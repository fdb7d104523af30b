/*
 * Tests the LFO rate controls at three levels. The sync toggle runs alone in a simulator without
 * an update, so its published edit is read from the message. The division rates are checked as
 * plain numbers. The LfoRate fixture runs the whole control through the editor's update, where a
 * recording context keeps the calls that the drag and wheel tests examine.
 */
#include "platform/gui/testing/simulator.hpp"
#include "src/editor/lfo_controls.hpp"
#include "src/editor/palette.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/src/editor/page_program.hpp"

#include <gtest/gtest.h>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using velmik::ParamEditStep;
using Step = testing::RecordingParamContext::Step;

// True if any quad of exactly this colour covers the text's centre. Drawing order is ignored, so a
// quad hidden by a later one counts too.
bool has_background_under(const gui::DisplayList& display, gui::Rect text, gui::Color colour) {
    for (const auto* q : display.all<gui::QuadCommand>())
        if (const auto* c = std::get_if<gui::Color>(&q->background);
            c && *c == colour && q->quad.bounds.contains(text.center()))
            return true;
    return false;
}

TEST(SyncToggle, TurnsADivisionOffAndFreeRunningIntoQuarterNotesLitWhileSynced) {
    struct Case {
        std::int32_t from, published;
        bool lit;
    };
    // Takes in both ends of the divisions, 1 and 12: any division turns to 0, while 0 turns to 5,
    // a quarter note.
    for (const Case c :
         {Case{8, 0, true}, Case{0, 5, false}, Case{12, 0, true}, Case{1, 0, true}}) {
        auto params = new_synth_params();
        ChoiceParameter& sync = params->lfo1.sync;
        sync.set_plain(c.from);
        // The empty update leaves sync at its starting value, so the new value can be read only
        // from the message.
        gui::testing::Simulator<ParamEdit> sim([&] { return build_sync_rate_row(sync); }, {},
                                               {80, 40});
        const auto box = sim.find("Sync");
        ASSERT_TRUE(box);
        EXPECT_EQ(has_background_under(sim.display(), *box, palette::track), c.lit) << c.from;
        sim.click(box->center());
        ASSERT_EQ(sim.messages().size(), 1u) << c.from;
        const ParamEdit& e = sim.messages()[0];
        // A click is a single SetOnce, with no Begin and End around it.
        EXPECT_EQ(e.step, ParamEditStep::SetOnce);
        EXPECT_EQ(&e.param.base(), &sync);
        // The edit carries a normalized value; plain_of turns it back into the division's index.
        EXPECT_EQ(sync.plain_of(e.value), c.published) << c.from;
    }
}

// A quarter note lasts 0.5 s at 120 bpm, hence 2 Hz. 4/1 is 16 quarters or 8 s, hence 0.125 Hz;
// 1/32 is an eighth of a quarter or 0.0625 s, hence 16 Hz. Index 0 is no division and gives 0.
TEST(SyncedRate, DivisionRatesAtOneHundredTwentyBeatsPerMinute) {
    EXPECT_FLOAT_EQ(synced_rate_hz(5), 2.0f);   // 1/4
    EXPECT_FLOAT_EQ(synced_rate_hz(1), 0.125f); // 4/1
    EXPECT_FLOAT_EQ(synced_rate_hz(12), 16.0f); // 1/32
    EXPECT_FLOAT_EQ(synced_rate_hz(0), 0.0f);
}

// LFO 1's rate control through the editor's update and a recording context.
class LfoRate : public ::testing::Test {
protected:
    // Must come first: lfo refers into it, the program's view reads lfo, and sim is built from the
    // program and the fixture's state.
    testing::EditorFixture f;
    tamsel::LfoParams& lfo = f.params().lfo1;
    testing::PageProgram program{[this](const VorlaneGui&) {
        return build_lfo_controls(lfo, &lfo.sync, "Rate", 36).map(wrap_param_edit_message);
    }};
    std::unique_ptr<gui::testing::Simulator<EditorMessage>> sim =
        gui::testing::Simulator<EditorMessage>::of(program, f.gui);

    gui::Point knob_centre() {
        // The view is laid out in a small window, and the knob is then taken to be 20 px above the
        // top of its caption.
        sim->resize({200, 100});
        sim->frame();
        const auto label = sim->find("Rate");
        EXPECT_TRUE(label);
        return label ? gui::Point{label->center().x, label->y - 20} : gui::Point{};
    }
    // Lists the parameters whose gestures began, in order and with repeats, by address.
    std::vector<const void*> began() const {
        std::vector<const void*> out;
        for (const auto& c : f.context->calls())
            if (c.step == Step::Begin)
                out.push_back(&c.param.base());
        return out;
    }
};

TEST_F(LfoRate, ADragOrTheWheelOnTheDivisionKnobNeverReachesFreeRunning) {
    lfo.sync.set_plain(3);
    const gui::Point knob = knob_centre();
    sim->drag(knob, {knob.x, knob.y + 600}, 20);
    EXPECT_EQ(lfo.sync.value(), 1) << "the first division, not Hz";
    for (int i = 0; i < 5; ++i)
        sim->scroll(gui::mouse::Lines{0, -1});
    EXPECT_EQ(lfo.sync.value(), 1);
    // Looks at every Set and not just the final value, so a brief visit to 0 that is corrected
    // later would still fail.
    for (const auto& c : f.context->calls()) {
        if (c.step == Step::Set) {
            EXPECT_GE(lfo.sync.plain_of(c.value), 1);
        }
    }
    // Compares with a list of the same length filled with sync's address: whatever the number of
    // gestures, they must all have begun on sync.
    EXPECT_EQ(began(), std::vector<const void*>(began().size(), &lfo.sync));
    EXPECT_EQ(testing::gesture_fault(f.context->calls()), "");
    sim->advance(std::chrono::milliseconds(500)); // not a double click
    sim->drag(knob, {knob.x, knob.y - 600}, 20);
    EXPECT_EQ(lfo.sync.value(), 12) << "and up to the last";
}

TEST_F(LfoRate, SyncFlippedMidDragEndsTheGestureOfTheDroppedKnob) {
    for (const std::int32_t from : {0, 6}) {
        lfo.sync.set_plain(from);
        // The context keeps the calls of the earlier round, so this marks where the current one
        // starts.
        const std::size_t first = f.context->calls().size();
        const gui::Point knob = knob_centre();
        sim->move_to(knob);
        sim->press();
        sim->move_to({knob.x, knob.y - 10});
        lfo.sync.set_plain(from == 0 ? 6 : 0); // a preset or the host flips sync mid-drag
        sim->move_to({knob.x, knob.y - 20});
        // Draws the view for the new sync state while the button is held, so the pressed knob is
        // replaced before the last move and the release.
        sim->frame();
        sim->move_to({knob.x, knob.y - 30});
        sim->release();
        const std::vector<testing::RecordingParamContext::Call> calls(
            f.context->calls().begin() + static_cast<std::ptrdiff_t>(first),
            f.context->calls().end());
        EXPECT_EQ(testing::gesture_fault(calls), "") << from;
        ASSERT_FALSE(calls.empty());
        // The cast gives both branches of the conditional the common type const void*.
        const void* param = from == 0 ? static_cast<const void*>(&lfo.rate) : &lfo.sync;
        EXPECT_EQ(&calls.front().param.base(), param) << from;
        EXPECT_EQ(calls.front().step, Step::Begin);
    }
}

TEST_F(LfoRate, FreeRunningShowsTheRateKnobAndWithoutSyncNoToggle) {
    lfo.sync.set_plain(0);
    const gui::Point knob = knob_centre();
    sim->drag(knob, {knob.x, knob.y - 30}, 4);
    // Exactly one gesture, and on rate: sync must not be touched while free running.
    EXPECT_EQ(began(), std::vector<const void*>{&lfo.rate});
    EXPECT_TRUE(sim->find("Sync"));
    EXPECT_FALSE(has_background_under(sim->display(), *sim->find("Sync"), palette::track));

    // A null sync pointer means an LFO without sync: the rate knob is still built, but the toggle
    // is left out.
    gui::testing::Simulator<ParamEdit> alone(
        [&] { return build_lfo_controls(lfo, nullptr, "Rate", 36); }, {}, {100, 80});
    EXPECT_TRUE(alone.find("Rate"));
    EXPECT_FALSE(alone.find("Sync"));
}

} // namespace
} // namespace vorlane
