/*
 * Checks what update_editor and close_editor do to the parameters, the shared channels and the
 * editor's own state. Messages go in through send or send_link, and the fixture's context records
 * each begin, set and end, so tests can compare whole sequences of gestures. Notes are read with
 * take_notes, and time-bound behaviour is driven by sending FrameTick messages. EditorUpdate adds
 * a shell that collects parameter edits until perform_published sends them. Tests that need
 * another host kind or their own clipboard functions build an EditorFixture themselves.
 */
#include "platform/plugin/logger.hpp"
#include "src/presets/preset_to_param_changes.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tests/src/editor/editor_fixture.hpp"
#include "tests/support/allocation_counter.hpp"
#include "velmik/src/modulation/mod_panel_update.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace vorlane {
namespace {

using platform::plugin::ParamRef;
using testing::EditorFixture;
using Call = testing::RecordingParamContext::Call;
using Step = testing::RecordingParamContext::Step;
using K = tamsel::PresetBrowserMessageKind;
using velmik::ParamEditShell;

// Keeps the order of the steps and drops parameter and value, for tests that care about the shape
// of a gesture alone.
std::vector<Step> steps_of(const std::vector<Call>& calls) {
    std::vector<Step> steps;
    for (const Call& c : calls) {
        steps.push_back(c.step);
    }
    return steps;
}

// Each entry as its own begin, set, end, in order.
bool calls_are_gestures_of(const std::vector<Call>& calls,
                           const platform::plugin::ParamChangeList& list) {
    // The count is checked first, so a surplus or missing call fails here and the indexing below
    // stays within the list.
    if (calls.size() != 3 * list.size()) {
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Entry i owns three calls in a row: entry 0 has calls 0 to 2, entry 1 has calls 3 to 5.
        const Call* c = &calls[3 * i];
        // The value is compared for the Set alone; Begin and End are matched by step and
        // parameter.
        if (c[0].step != Step::Begin || c[1].step != Step::Set || c[2].step != Step::End ||
            !(c[0].param == list[i].param && c[1].param == list[i].param &&
              c[2].param == list[i].param) ||
            c[1].value != list[i].value) {
            return false;
        }
    }
    return true;
}

class EditorUpdate : public ::testing::Test, public EditorFixture {
protected:
    platform::gui::ShellFlags flags;
    std::vector<velmik::ParamEdit> published;
    // Initialised from the two members above, so it must stay declared after them. The clock comes
    // from the EditorFixture base, which is built before any member.
    ParamEditShell shell = ParamEditShell::recording(published, flags, clock);

    // Publishing to the shell only collects edits; this sends them as editor messages in the same
    // order. Clearing the list keeps a second call from sending them again.
    void perform_published() {
        for (const auto& e : published) {
            send(wrap_param_edit_message(e));
        }
        published.clear();
    }
    void browse(K kind, std::uint8_t value = 0) {
        send_link(tamsel::PresetBrowserMessage{kind, value});
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            send_link(FrameTick{});
        }
    }
};

TEST_F(EditorUpdate, ControlEditsReachTheContextInOrderWithSetsOnlyForNewValues) {
    IntParameter& bend = params().bend_range;
    shell.publish(velmik::begin_edit(bend));
    velmik::set_int_param_from_normalized(shell, bend, 2.2f / 24.0f); // still 2
    // 7 of 24 differs from the current 2 and gives a Set, whereas 2.2 of 24 rounds to the value
    // already there and gives none.
    velmik::set_int_param_from_normalized(shell, bend, 7.0f / 24.0f);
    shell.publish(velmik::end_edit(bend));
    shell.publish(velmik::set_once_edit(bend, 1.0f));
    perform_published();
    // The first three steps are the drag with its single Set. The last three are the one set_once
    // edit, which expands to a whole gesture.
    EXPECT_EQ(steps_of(context->calls()),
              (std::vector{Step::Begin, Step::Set, Step::End, Step::Begin, Step::Set, Step::End}));
    // The first Set carries 7/24, which shows that it was the 2.2 edit that was left out.
    EXPECT_EQ(context->calls()[1].value, 7.0f / 24.0f);
    EXPECT_EQ(bend.value(), 24);
}

TEST_F(EditorUpdate, PickListPublishesItsOptionEvenWhenCurrent) {
    ChoiceParameter& mode = params().filter_mode;
    // Choosing the option that is already current still gives a full gesture, unlike the drag
    // above, where an unchanged value gives no Set.
    send(pick_option_as_editor_message(mode, static_cast<std::uint8_t>(mode.value())));
    EXPECT_EQ(steps_of(context->calls()), (std::vector{Step::Begin, Step::Set, Step::End}));
    EXPECT_EQ(gui.active_section, EditorSection::None);
}

TEST_F(EditorUpdate, ABeginMarksTheSectionOfItsParameterAndOnlyThat) {
    SynthParams& p = params();
    struct Case {
        ParamRef param;
        EditorSection section;
    };
    const Case cases[] = {
        {p.stiffness_scatter, EditorSection::Stiffness},
        {p.tension_slope, EditorSection::Tension},
        {p.damping, EditorSection::Damping},
        {p.damping_highs, EditorSection::None},
        {p.weight_scatter, EditorSection::Weight},
        {p.pluck_amount, EditorSection::Strike},
        {p.strike_shape, EditorSection::Strike},
        {static_cast<IntParameter&>(p.strike_shape), EditorSection::None}, // kind differs
        {p.drive_width, EditorSection::Drive},
        {p.drive_shape, EditorSection::Drive},
        {p.gain, EditorSection::None},
    };
    for (const Case& c : cases) {
        // Starting from Weight shows that a begin on a parameter without a section clears the
        // mark, and that a SetOnce does not touch it.
        gui.active_section = EditorSection::Weight;
        send(wrap_param_edit_message(velmik::set_once_edit(c.param, 0.5f)));
        EXPECT_EQ(gui.active_section, EditorSection::Weight) << "a SetOnce leaves it";
        send(wrap_param_edit_message(velmik::begin_edit(c.param)));
        EXPECT_EQ(gui.active_section, c.section) << c.param.base().name();
        // The end clears the mark whichever section the begin had set.
        send(wrap_param_edit_message(velmik::end_edit(c.param)));
        EXPECT_EQ(gui.active_section, EditorSection::None);
    }
}

TEST_F(EditorUpdate, ChoosingAPresetAppliesItWithThePresetLastThenAsksForAReset) {
    browse(K::Select, 12);
    const auto expected =
        preset_to_param_changes(tamsel::factory_preset_with_default_routes(12), params(), 12);
    EXPECT_TRUE(calls_are_gestures_of(context->calls(), expected));
    // With the preset parameter last, the gesture that names the preset comes after the values
    // belonging to it.
    EXPECT_TRUE(context->calls().back().param == ParamRef(params().preset));
    EXPECT_TRUE(take_sound_reset_request(params()));
    // The choice stays pending until a tick finds that the preset parameter reports the same
    // index.
    EXPECT_EQ(gui.link.pending_preset, 12);
    ticks(1); // the parameter reports it at once
    EXPECT_EQ(gui.link.pending_preset, no_preset);
}

TEST_F(EditorUpdate, APendingPresetTheParameterNeverReportsLastsThirtyTicks) {
    browse(K::Select, 12);
    params().preset.set_plain(0); // as if the host had not taken the value
    // The thirtieth tick still keeps the pending preset; the thirty-first drops it.
    ticks(30);
    EXPECT_EQ(gui.link.pending_preset, 12);
    ticks(1);
    EXPECT_EQ(gui.link.pending_preset, no_preset);
}

TEST_F(EditorUpdate, StepContinuesFromThePendingPreset) {
    // The list gives the browser's own order, so the successor of 12 is looked up there and not
    // assumed to be 13.
    const tamsel::PresetList order = tamsel::new_preset_browser_state().all;
    const auto at = std::find(order.begin(), order.end(), std::uint8_t{12});
    // Preset 12 must not be the last in the list, since the entry after it is read below.
    ASSERT_NE(at + 1, order.end());
    browse(K::Select, 12);
    // The parameter says 0 while 12 is pending. A step counted from the parameter would start at
    // the wrong place in the list.
    params().preset.set_plain(0);
    browse(K::Step, 1);
    EXPECT_EQ(gui.link.pending_preset, *(at + 1));
    EXPECT_EQ(params().preset.value(), *(at + 1));
}

TEST_F(EditorUpdate, CancelReturnsToThePresetOfTheOpening) {
    params().preset.set_plain(7);
    // The message that opens the browser carries the current preset, 7, and that is what Cancel
    // goes back to after 30 was applied.
    browse(K::Toggle, current_preset_index(params()));
    browse(K::Select, 30);
    ASSERT_EQ(params().preset.value(), 30);
    browse(K::Cancel);
    EXPECT_EQ(params().preset.value(), 7);
    EXPECT_FALSE(gui.link.browser.open);
}

using PastedPreset = platform::base::Result<tamsel::PresetRecord>;

// Used as the fixture's paste function, so the test decides what the clipboard yields: the record
// of factory preset 5.
PastedPreset paste_preset_five() {
    return PastedPreset::success(tamsel::factory_preset_with_default_routes(5));
}
PastedPreset paste_fails() {
    return PastedPreset::failure("clipboard read failed: empty");
}
platform::base::Result<> copy_fails(const SynthParams&) {
    return platform::base::Result<>::failure("clipboard open failed: no display");
}

TEST(EditorPresetText, PasteAppliesEverythingButThePresetThenAsksForAReset) {
    EditorFixture f(platform::plugin::EditorApi::Clap,
                    {.copy = copy_fails, .paste = paste_preset_five});
    f.send(PastePreset{});
    const auto expected = preset_to_param_changes(paste_preset_five().value(), f.params(), 255);
    EXPECT_TRUE(calls_are_gestures_of(f.context->calls(), expected));
    // The values come from factory preset 5, but the preset parameter keeps its 0.
    EXPECT_EQ(f.params().preset.value(), 0);
    EXPECT_TRUE(take_sound_reset_request(f.params()));
    // The modified mark is worked out on a frame tick, so it has to be asked for after one.
    f.send_link(FrameTick{});
    EXPECT_TRUE(f.gui.preset_modified); // still named Init, which it no longer is
}

TEST(EditorPresetText, AFailedCopyOrPastePrintsOneLineAndChangesNothing) {
    EditorFixture f(platform::plugin::EditorApi::Clap, {.copy = copy_fails, .paste = paste_fails});
    ::testing::internal::CaptureStderr();
    f.send(CopyPreset{});
    f.send(PastePreset{});
    // Each line is a fixed lead-in followed by the error text that the failing function returned.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[vorlane] preset copy failed: clipboard open failed: no display\n"
              "[vorlane] preset paste failed: clipboard read failed: empty\n");
    // A failed paste must stop before the first gesture and before asking for a reset, or the
    // sound would be cut for nothing.
    EXPECT_TRUE(f.context->calls().empty());
    EXPECT_FALSE(take_sound_reset_request(f.params()));
}

TEST_F(EditorUpdate, FrameTicksTellWhetherTheParametersLeftTheirPresetWithoutAllocating) {
    // This tick gives the unmodified answer to compare with, and it keeps anything done on a first
    // tick out of the counted one.
    ticks(1);
    EXPECT_FALSE(gui.preset_modified);
    params().tension.set_plain(params().tension.value() + 0.1f);
    std::size_t allocations = 0;
    {
        // The counter lives in its own block and the result is copied out, so that allocations
        // made by the test macros are not counted.
        testing::AllocationCounter counter;
        ticks(1);
        allocations = counter.allocations();
    }
    EXPECT_TRUE(gui.preset_modified);
    EXPECT_EQ(allocations, 0u);
}

TEST_F(EditorUpdate, HoverFollowsTheCardsEntered) {
    send(HoverEnter{EditorSection::Strike});
    send(HoverEnter{EditorSection::Drive});
    // This leave arrives after Drive was entered. It names a card that is no longer the hovered
    // one, so it must not clear Drive.
    send(HoverLeave{EditorSection::Strike});
    EXPECT_EQ(gui.hovered_section, EditorSection::Drive);
    send(HoverLeave{EditorSection::Drive});
    EXPECT_EQ(gui.hovered_section, EditorSection::None);
}

TEST_F(EditorUpdate, OnScreenKeysPlayAtSevenTenthsAndWithoutATypingKeyboardLettersDoNothing) {
    gui.link.typing_keyboard.emplace();
    // Set to 0.2 so that a note at 0.7 proves the on-screen keys do not use the typing velocity.
    gui.link.typing_keyboard->velocity = 0.2f;
    send_link(KeyNoteOn{60});
    send_link(KeyNoteOff{60});
    EXPECT_EQ(take_notes(),
              (std::vector{tamsel::queued_note_on(60, 0.7f), tamsel::queued_note_off(60)}));
    gui.link.typing_keyboard.reset();
    send_link(ComputerKey{ComputerKeyAction::Press, 'a'});
    EXPECT_TRUE(take_notes().empty());
}

TEST(EditorTyping, ReleaseAllLetsTheHeldKeysGoInSlotOrder) {
    EditorFixture f(platform::plugin::EditorApi::Standalone);
    // Pressed as 64, 60, 72. The releases are expected as 60, 64, 72, so they do not follow the
    // order of pressing.
    for (const char key : {'d', 'a', 'k'}) {
        f.send_link(ComputerKey{ComputerKeyAction::Press, static_cast<char32_t>(key)});
    }
    // Takes the note-ons out of the queue, leaving the releases alone for the comparison below.
    f.take_notes();
    f.send_link(ComputerKey{ComputerKeyAction::ReleaseAll});
    EXPECT_EQ(f.take_notes(), (std::vector{tamsel::queued_note_off(60), tamsel::queued_note_off(64),
                                           tamsel::queued_note_off(72)}));
    // The key going up after ReleaseAll finds nothing held, so it must not send a second note-off.
    f.send_link(ComputerKey{ComputerKeyAction::Release, 'a'});
    EXPECT_TRUE(f.take_notes().empty());
}

TEST_F(EditorUpdate, ShowingTheModPageClearsHoverAndFlashAsATabDoes) {
    gui.mod_panel.status_note.text = "All 8 slots are in use: clear one first";
    send(velmik::ModPanelMessage{velmik::mod_panel::RowEntered{2}});
    send(velmik::ModPanelMessage{velmik::mod_panel::TargetEntered{3}});
    // The deadline lies three seconds ahead and the clock does not move, so the flash can only
    // vanish by being cleared.
    gui.mod_panel.target_flash = {3, clock.now() + std::chrono::seconds(3)};
    send(velmik::ModPanelMessage{velmik::mod_panel::OpenModPage{}});
    EXPECT_EQ(gui.page, mod_page);
    EXPECT_FALSE(gui.mod_panel.hovered_row);
    EXPECT_EQ(gui.mod_panel.hovered_target, velmik::no_target);
    EXPECT_FALSE(gui.mod_panel.target_flash.deadline);
    EXPECT_FALSE(gui.mod_panel.status_note.text);
}

TEST_F(EditorUpdate, PanelOutcomesArePerformedThroughTheContext) {
    send(velmik::ModPanelMessage{velmik::mod_panel::RemoveRoute{1}});
    // Pressing row 5, entering row 0 and releasing is a drag of the sixth effect to the front.
    send(velmik::FxRackMessage{velmik::fx_rack::RowPressed{5}});
    send(velmik::FxRackMessage{velmik::fx_rack::RowEntered{0}});
    send(velmik::FxRackMessage{velmik::fx_rack::Released{}});
    EXPECT_EQ(params().mod_matrix.slots[1].target.value(), 0);
    EXPECT_EQ(params().fx.order[0].value(), 6); // reverb first
    // One gesture for the removed route and eight for the effect order, with three calls each: 27
    // in all.
    EXPECT_EQ(context->calls().size(), 3u * (1 + 8));
    EXPECT_FALSE(take_sound_reset_request(params()));
}

TEST_F(EditorUpdate, ZoomIsStoredOnlyWhenFiniteAndAboveZero) {
    int log_lines = 0;
    // Counts log lines while it is in scope, so the test can tell that each rejected zoom is
    // reported.
    const platform::plugin::ScopedLogSink sink(
        [&](platform::plugin::LogLevel, std::string_view, std::string_view) { ++log_lines; });
    send_link(SetZoom{1.25f});
    EXPECT_EQ(plugin->editor_channels.editor_state->scale_factor(), 1.25f);
    EXPECT_EQ(params().zoom->load(), 1.25f);
    // NaN compares false with everything, so a check written as "zero or less" would let it
    // through, and infinity passes a plain "above zero" check.
    for (const float bad : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()}) {
        send_link(SetZoom{bad});
    }
    EXPECT_EQ(plugin->editor_channels.editor_state->scale_factor(), 1.25f);
    EXPECT_EQ(params().zoom->load(), 1.25f);
    // One line for each of the four bad values and none for the accepted 1.25.
    EXPECT_EQ(log_lines, 4);

    send_link(WindowResized{{1375, 875}, 2.0f});
    const EditorWindowSize size = plugin->editor_channels.editor_state->window_size();
    EXPECT_EQ(size.width, 1375.0);
    EXPECT_EQ(size.system_scale, 2.0f);
}

TEST(EditorClose, EndsTheOpenGestureAndEveryNoteTheEditorStarted) {
    EditorFixture f(platform::plugin::EditorApi::Standalone);
    FloatParameter& tension = f.params().tension;
    // These two keys play notes 60 and 61; the on-screen key below adds 72, so both ways of
    // starting a note are covered.
    for (const char key : {'a', 'w'}) {
        f.send_link(ComputerKey{ComputerKeyAction::Press, static_cast<char32_t>(key)});
    }
    f.send_link(KeyNoteOn{72});
    f.send(wrap_param_edit_message(velmik::begin_edit(f.params().gain)));
    // This gesture is complete, so closing must not end it again; the one on tension is left open
    // on purpose.
    f.send(wrap_param_edit_message(velmik::end_edit(f.params().gain)));
    f.send(wrap_param_edit_message(velmik::begin_edit(tension)));
    f.send(wrap_param_edit_message(velmik::set_edit(tension, 0.3f)));
    f.take_notes();
    // Marks where the calls made by close_editor begin, so that the earlier gestures stay out of
    // the comparison.
    const std::size_t calls_before = f.context->calls().size();

    close_editor(f.gui);

    const std::vector<Call> calls(f.context->calls().begin() + calls_before,
                                  f.context->calls().end());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].step, Step::End);
    EXPECT_TRUE(calls[0].param == ParamRef(tension));
    EXPECT_EQ(f.take_notes(), (std::vector{tamsel::queued_note_off(60), tamsel::queued_note_off(61),
                                           tamsel::queued_note_off(72)}));
    // Closing must clear its record of open gestures and held notes, or a second call would send
    // the same ends again.
    close_editor(f.gui); // nothing is left to end twice
    EXPECT_EQ(f.context->calls().size(), calls_before + 1);
    EXPECT_TRUE(f.take_notes().empty());
}

} // namespace
} // namespace vorlane
