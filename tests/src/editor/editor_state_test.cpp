/*
 * Checks what a newly created editor state holds and what it takes over from the plugin it is
 * created for. The tests build an EditorFixture, whose gui is the state under test, and read its
 * fields. One varies the SYNTH_PAGE environment variable, one the host kind, and one creates a
 * second state on the same plugin to act as a reopened window.
 */
#include "src/editor/synth_page.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace vorlane {
namespace {

using platform::plugin::EditorApi;
using testing::EditorFixture;

TEST(SynthPage, OnlyAWholeUnsignedDecimalNamesAPage) {
    struct Case {
        std::optional<const char*> value; // absent: unset
        EditorPage page;
    };
    // Anything but an optional plus and digits gives page 0, and so does 18446744073709551616,
    // which is 2 to the 64th and one too many for 64 bits. The largest value that fits is
    // accepted, leading zeros included.
    const Case cases[] = {
        {std::nullopt, 0},
        {"", 0},
        {"+", 0},
        {"-1", 0},
        {" 1", 0},
        {"1 ", 0},
        {"1a", 0},
        {"0x2", 0},
        {"18446744073709551616", 0},
        {"+1", 1},
        {"2", 2},
        {"7", 7},
        {"0018446744073709551615", 18446744073709551615u},
    };
    for (const Case& c : cases) {
        if (c.value) {
            setenv("SYNTH_PAGE", *c.value, 1);
        } else {
            unsetenv("SYNTH_PAGE");
        }
        // The variable has to be set before this point, because the page is settled while the
        // temporary fixture is being built.
        EXPECT_EQ(EditorFixture().gui.page, c.page) << c.value.value_or("(unset)");
    }
    // The environment belongs to the whole process, so a leftover value would change the starting
    // page of later tests.
    unsetenv("SYNTH_PAGE");
}

TEST(EditorCreation, AFreshStateHasNothingPendingHoveredOrHeld) {
    EditorFixture f;
    const VorlaneGui& g = f.gui;
    EXPECT_FALSE(g.link.typing_keyboard);
    EXPECT_FALSE(g.link.browser.open);
    EXPECT_EQ(g.link.browser.all.size(), 86u);
    EXPECT_EQ(g.link.pending_preset, no_preset);
    EXPECT_EQ(g.link.keyboard_height, 56.0f);
    EXPECT_EQ(g.active_section, EditorSection::None);
    EXPECT_EQ(g.hovered_section, EditorSection::None);
    EXPECT_EQ(g.rack.selected, 1);
    EXPECT_EQ(g.mod_panel.armed_source, velmik::no_source);
    EXPECT_EQ(g.mod_panel.source_values, f.plugin->editor_channels.audio_to_editor.source_values);
    EXPECT_EQ(g.mod_panel.protected_route.target, 3);
    // A tick on an untouched state must neither edit a parameter nor report the preset as
    // modified.
    f.send_link(FrameTick{});
    EXPECT_TRUE(f.context->calls().empty());
    EXPECT_FALSE(f.gui.preset_modified);
}

TEST(EditorCreation, OnlyAStandaloneHostGetsATypingKeyboard) {
    for (const EditorApi api : {EditorApi::Clap, EditorApi::Vst3}) {
        EXPECT_FALSE(EditorFixture(api).gui.link.typing_keyboard);
    }
    const EditorFixture standalone(EditorApi::Standalone);
    ASSERT_TRUE(standalone.gui.link.typing_keyboard);
    EXPECT_EQ(standalone.gui.link.typing_keyboard->octave, 4);
}

TEST(EditorCreation, AReopenedWindowKeepsTheZoomButStartsAfresh) {
    EditorFixture f;
    f.send_link(SetZoom{0.75f});
    f.send(SetPage{fx_page});
    f.send(velmik::ModPanelMessage{velmik::mod_panel::SourcePressed{2}});
    f.plugin->editor_channels.editor_state->set_scale_factor(
        1.0f); // a host may reset its own idea of it
    const VorlaneGui reopened =
        create_editor_state(editor_inputs_of(*f.plugin), f.context, f.clock);
    // The scale factor was just put back to 1.0, so creating the state must have restored 0.75
    // from another place; SetZoom also stores it in params().zoom.
    EXPECT_EQ(f.plugin->editor_channels.editor_state->scale_factor(), 0.75f);
    EXPECT_EQ(reopened.page, main_page);
    EXPECT_EQ(reopened.mod_panel.dragged_source, velmik::no_source);
}

} // namespace
} // namespace vorlane
