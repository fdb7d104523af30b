/*
 * Checks the answers EditorProgram gives about a state: whether its external revision moved,
 * whether it needs frames and whether the window wants the keyboard. Each test builds one fixture
 * and one program over the fixture's parameters. It then changes shared channels or f.gui
 * directly, without sending a message, and asks again.
 */
#include "src/editor/editor_program.hpp"
#include "tests/src/editor/editor_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace vorlane {
namespace {

// Every shared input the view reads moves the revision; a scope that only runs on in silence
// does not.
TEST(EditorProgram, TheRevisionFollowsWhatTheViewReadsAndNothingElse) {
    testing::EditorFixture f;
    EditorProgram program{f.params()};
    const SynthPlugin& synth = *f.plugin;
    struct Change {
        const char* what;
        std::function<void()> make;
        bool moves;
    };
    // The changes run in order on one fixture and add up, so each is judged against a revision
    // taken just before it.
    const Change changes[] = {
        {"silence pushed into the scope",
         [&] {
             tamsel::push_scope_samples(*synth.editor_channels.audio_to_editor.osc_buffer, 0.0f,
                                        3000);
         },
         false},
        {"a sound in the scope",
         [&] {
             // A sawtooth of 50 samples a period, from -0.3 up to 0.68, so the scope holds
             // something other than silence.
             for (int i = 0; i < 2048; ++i)
                 tamsel::push_scope_sample(*synth.editor_channels.audio_to_editor.osc_buffer,
                                           (i % 50) / 50.0f - 0.3f);
         },
         true},
        {"a parameter", [&] { f.params().stiffness.set_normalized(0.9f); }, true},
        {"a lit key", [&] { light_key(*synth.editor_channels.editor_to_audio.note_queue, 60); },
         true},
        {"a modulation value",
         [&] { synth.editor_channels.audio_to_editor.target_values->store(14, 0.25f); }, true},
        {"the string",
         [&] { synth.editor_channels.audio_to_editor.string_snapshot->arrays[0][3].store(0.1f); },
         true},
    };
    for (const Change& c : changes) {
        const std::uint64_t before = program.external_revision(f.gui);
        c.make();
        EXPECT_EQ(program.external_revision(f.gui) != before, c.moves) << c.what;
    }
}

TEST(EditorProgram, FramesAndKeysAreWantedOnlyWhileSomethingIsTimedOrFollowsThePointer) {
    testing::EditorFixture f;
    EditorProgram program{f.params()};
    EXPECT_FALSE(program.needs_frames(f.gui));
    EXPECT_FALSE(program.window(f.gui).keyboard);
    f.gui.mod_panel.armed_source = 2;
    EXPECT_TRUE(program.needs_frames(f.gui));
    EXPECT_TRUE(program.window(f.gui).keyboard);
    // Disarming first leaves the flash as the one possible reason for frames below.
    f.gui.mod_panel.armed_source = velmik::no_source;
    f.gui.mod_panel.target_flash = {14, f.clock.now() + std::chrono::milliseconds(300)};
    EXPECT_TRUE(program.needs_frames(f.gui));
    // Now equals the deadline exactly, and that already counts as over.
    f.clock.advance(std::chrono::milliseconds(300));
    EXPECT_FALSE(program.needs_frames(f.gui)) << "the flash is over at its deadline";
    // The flash has ended by here, so the pending preset alone has to ask for frames.
    f.gui.link.pending_preset = 4;
    EXPECT_TRUE(program.needs_frames(f.gui));
}

} // namespace
} // namespace vorlane
