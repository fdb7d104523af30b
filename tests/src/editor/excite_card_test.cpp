/*
 * Drives the excite card's view in a simulator and judges it by the messages it emits and the
 * parameter values that result. The Card harness rebuilds the view from the parameters, feeds Set
 * and SetOnce edits back into them, and leaves Begin and End for gesture_fault, which replays the
 * message log. Tests set up or flip a parameter directly, which leaves no message behind. The
 * shape preview test needs no view and compares preview functions by value.
 */
#include "platform/gui/layout/space.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "src/dsp/excitation.hpp"
#include "src/editor/excite_card.hpp"
#include "velmik/src/fx_rack/lfo_wave_view.hpp"
#include "velmik/src/widgets/knob/knob.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using velmik::ParamEdit;
using velmik::ParamEditStep;

// std::get throws if the option holds something other than a shape function, so a preview of the
// wrong kind fails the test too.
float shape_at(const velmik::SegmentOption& o, float t) {
    return std::get<velmik::ShapeFunction>(o)(t);
}

TEST(ExciteCard, ShapePreviewsFollowTheEngineAndFallBackToTheFirstShape) {
    const auto strike = strike_shape_previews(0, 7);
    ASSERT_EQ(strike.size(), 7u);
    for (std::uint8_t k = 0; k < 7; ++k)
        EXPECT_FLOAT_EQ(shape_at(strike[k], 0.3f), strike_shape_preview(k, 0.3f)) << int(k);
    // The arguments are a half-open index range: 4 to 8 gives four entries, so lfo[0] is index 4
    // and lfo[2] is index 6.
    const auto lfo = lfo_panel_shape_previews(4, 8);
    ASSERT_EQ(lfo.size(), 4u);
    EXPECT_FLOAT_EQ(shape_at(lfo[0], 0.2f), velmik::lfo_shape_value(4, 0.2f, 0));
    EXPECT_FLOAT_EQ(shape_at(lfo[2], 0.2f), velmik::lfo_shape_value(0, 0.2f, 0)) << "index 6";
    // Index 9 has no strike shape of its own, so its preview must equal that of shape 0.
    EXPECT_FLOAT_EQ(shape_at(strike_shape_previews(9, 10)[0], 0.4f), strike_shape_preview(0, 0.4f));
}

// The card with plain knobs standing in for the modulatable ones; edits reach the parameters.
struct Card {
    // Declared before sim, whose callbacks read params and parts through this. Those callbacks
    // hold the address of this Card, so it must stay where it was built.
    std::shared_ptr<SynthParams> params = new_synth_params();
    ExciteCardParts parts{[](FloatParameter& p, std::string_view caption, std::uint8_t) {
                              return gui::Element<ParamEdit>(
                                         velmik::Knob(p, std::string(caption), 30))
                                  .map([](ParamEdit&& e) { return wrap_param_edit_message(e); });
                          },
                          [](ChoiceParameter&) -> gui::Element<EditorMessage> {
                              // The choice controls become blank 30 by 20 spaces: they take up
                              // room in the layout but emit nothing into the message log.
                              return gui::Space(gui::Length::fixed(30), gui::Length::fixed(20));
                          }};
    gui::testing::Simulator<EditorMessage> sim{
        [this] { return gui::Element<EditorMessage>(build_excite_content(*params, parts)); },
        [](EditorMessage m) {
            // Begin and End carry no value to apply. They stay in the simulator's log, where
            // gesture_fault reads them.
            const auto* e = std::get_if<ParamEdit>(&m);
            if (!e || (e->step != ParamEditStep::Set && e->step != ParamEditStep::SetOnce))
                return;
            // Edit values are normalized, so they go through set_normalized; an edit of a
            // parameter that is neither float nor int is dropped.
            if (auto* f = e->param.as_float())
                f->set_normalized(e->value);
            else if (auto* i = e->param.as_int())
                i->set_normalized(e->value);
        },
        gui::Size{330, 200}};
    gui::Point centre_of(std::string_view text) {
        // Finds the caption and aims 18 px above its top edge, where the knob sits. A missing
        // caption records a failure but does not stop the test, which goes on with the point at
        // the origin.
        const auto box = sim.find(text);
        EXPECT_TRUE(box) << text;
        return box ? gui::Point{box->x + box->width / 2, box->y - 18} : gui::Point{};
    }
    // Open Begins per parameter; an End without its Begin is a fault.
    std::string gesture_fault() const {
        // Keyed by parameter address, so gestures on two different parameters may overlap without
        // counting as a fault.
        std::map<const void*, int> open;
        for (const auto& m : sim.messages())
            if (const auto* e = std::get_if<ParamEdit>(&m)) {
                int& n = open[&e->param.base()];
                if (e->step == ParamEditStep::Begin && n++ > 0)
                    return "two Begins for " + std::string(e->param.base().name());
                // The count is tested before it drops: Begin then End goes 1, 0 and passes, while
                // a second End finds 0 and is reported.
                if (e->step == ParamEditStep::End && n-- == 0)
                    return "an End without Begin for " + std::string(e->param.base().name());
            }
        // What is still open at the end of the log counts as a fault, so call this after the
        // button is released.
        for (const auto& [p, n] : open)
            if (n != 0)
                return "a Begin without End";
        return "";
    }
};

TEST(ExciteCard, SyncedRateDragStaysOnTheDivisions) {
    Card card;
    // Set before the first frame so that the knob under the pointer is already the one for
    // divisions.
    card.params->drive_sync.set_plain(3);
    card.sim.frame();
    const gui::Point rate = card.centre_of("Rate");
    card.sim.drag(rate, {rate.x, rate.y + 600}, 20);
    card.sim.release();
    EXPECT_EQ(card.params->drive_sync.value(), 1) << "the first division, not free running";
    EXPECT_EQ(card.gesture_fault(), "");
    // The value already rests on the first division; further wheel steps down must not carry it to
    // 0, which means free running.
    for (int i = 0; i < 5; ++i)
        card.sim.scroll(gui::mouse::Lines{0, -1});
    EXPECT_EQ(card.params->drive_sync.value(), 1);
    EXPECT_EQ(card.gesture_fault(), "");
}

TEST(ExciteCard, RateKnobDroppedMidDragEndsTheGestureItBegan) {
    // Starting at 0 swaps the free knob for the synced one in mid-drag, and starting at 6 does the
    // reverse.
    for (const std::int32_t from : {0, 6}) {
        Card card;
        card.params->drive_sync.set_plain(from);
        card.sim.frame();
        const gui::Point rate = card.centre_of("Rate");
        card.sim.move_to(rate);
        card.sim.press();
        card.sim.move_to({rate.x, rate.y - 10});
        card.params->drive_sync.set_plain(from == 0 ? 6 : 0); // the host flips sync mid-drag
        card.sim.move_to({rate.x, rate.y - 20});
        card.sim.move_to({rate.x, rate.y - 30});
        card.sim.release();
        EXPECT_EQ(card.gesture_fault(), "") << from;
        const auto& m = card.sim.messages();
        const ParamEdit* begin = nullptr;
        for (const auto& msg : m)
            if (!begin)
                begin = std::get_if<ParamEdit>(&msg);
        // Fatal on failure, because begin is dereferenced in the loop below.
        ASSERT_TRUE(begin && begin->step == ParamEditStep::Begin);
        int ends = 0;
        // Compares parameter addresses, so an End sent for the knob that replaced the pressed one
        // adds nothing and the count stays at 0.
        for (const auto& msg : m)
            if (const auto* e = std::get_if<ParamEdit>(&msg); e && e->step == ParamEditStep::End)
                ends += &e->param.base() == &begin->param.base();
        EXPECT_EQ(ends, 1) << "the End of the parameter the drag began on";
    }
}

TEST(ExciteCard, GroupsAreHoverAreasLeftBeforeTheNextIsEntered) {
    Card card;
    card.sim.move_to(card.centre_of("Position"));
    card.sim.move_to(card.centre_of("Depth"));
    std::vector<std::pair<bool, EditorSection>> hovers;
    // Enters and leaves go into one list in message order; separate lists would not show that
    // Strike is left before Drive is entered. Drive has no leave because the pointer comes to rest
    // there.
    for (const auto& m : card.sim.messages()) {
        if (const auto* e = std::get_if<HoverEnter>(&m))
            hovers.emplace_back(true, e->section);
        if (const auto* l = std::get_if<HoverLeave>(&m))
            hovers.emplace_back(false, l->section);
    }
    EXPECT_EQ(hovers, (std::vector<std::pair<bool, EditorSection>>{{true, EditorSection::Strike},
                                                                   {false, EditorSection::Strike},
                                                                   {true, EditorSection::Drive}}));
}

} // namespace
} // namespace vorlane
