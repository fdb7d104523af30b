// How the editor's window ends, under a private X server: closed while a note is held on the
// screen, and through the built library's CLAP entry when its X connection dies.

#include "platform/gui/x11/embedded_window.hpp"
#include "src/editor/editor_program.hpp"
#include "src/lib/synth_plugin.hpp"
#include "tests/host/gui/clap_gui_host.hpp"
#include "tests/host/gui/editor_layout.hpp"
#include "tests/support/recording_param_context.hpp"
#include "tests/support/x_test_host.hpp"
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

#include <cairo.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vorlane::e2e {
namespace {

using platform::gui::test::TestHost;

// What reached the audio side's note queue so far, as "on 60" / "off 60".
std::vector<std::string> queued_notes(NoteQueue& queue) {
    const std::lock_guard lock(queue.lock);
    std::vector<std::string> notes;
    for (const std::uint64_t word : queue.entries) {
        const tamsel::QueuedNote n = tamsel::unpack_queued_note(word);
        notes.push_back((n.kind == tamsel::QueuedNoteKind::NoteOn ? "on " : "off ") +
                        std::to_string(n.key));
    }
    return notes;
}

// The widget releases its key when the window lets go of the button, the editor releases every
// note it started as it closes: between them the note ends exactly once.
TEST(EditorClose, AKeyHeldOnTheScreenEndsWithExactlyOneNoteOff) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    const auto key = find_screen_key();
    ASSERT_TRUE(key.has_value()) << "the editor shows no on-screen keyboard";
    TestHost x(1600, 1000);
    const std::unique_ptr<SynthPlugin> plugin = build_synth_plugin();
    auto opened = platform::gui::x11::EmbeddedWindow::open(
        x.parent(),
        open_editor_window(editor_inputs_of(*plugin),
                           std::make_shared<testing::RecordingParamContext>()),
        {}, {});
    ASSERT_TRUE(opened) << opened.error();
    const auto window = std::move(opened.value());
    x.move(static_cast<int>(key->at.x), static_cast<int>(key->at.y));
    x.press(1);
    ASSERT_TRUE(platform::gui::test::eventually([&] {
        return !queued_notes(*plugin->editor_channels.editor_to_audio.note_queue).empty();
    }));
    window->close();
    x.release(1);
    const std::string note = std::to_string(key->note);
    EXPECT_EQ(queued_notes(*plugin->editor_channels.editor_to_audio.note_queue),
              (std::vector<std::string>{"on " + note, "off " + note}));
}

// The window's thread finds its connection gone: it runs the close step on its own, and the
// host hears of it on its main thread, after a callback request, as closed(true).
TEST(ClapEditor, ALostXConnectionEndsTheGestureAndTellsTheHost) {
    const auto knob = find_knob("Gain");
    ASSERT_TRUE(knob.has_value()) << "the editor shows no knob";
    ClapGuiHost host;
    {
        auto doomed = std::make_unique<testing::Xvfb>(); // DISPLAY is its own meanwhile
        if (!doomed->running()) {
            GTEST_SKIP() << "no Xvfb: " << doomed->error();
        }
        TestHost x(1600, 1000);
        ASSERT_TRUE(host.open(x.parent()));
        x.move(static_cast<int>(knob->at.x), static_cast<int>(knob->at.y));
        x.press(1);
        for (int dy = 10; dy <= 40; dy += 10) {
            x.move(static_cast<int>(knob->at.x), static_cast<int>(knob->at.y) - dy);
        }
        ASSERT_TRUE(served_until(host, [&] {
            return gesture_steps(host.journal.edits(), knob->param_id).find('S') !=
                   std::string::npos;
        }));
        doomed.reset();
        ASSERT_TRUE(served_until(host, [&] { return host.closed_calls() == 1; }));
    }
    EXPECT_TRUE(host.closed_as_destroyed());
    host.serve(); // the flush the close step asked for, if it came after the callback
    const std::string steps = gesture_steps(host.journal.edits(), knob->param_id);
    EXPECT_EQ(steps.front(), 'B') << steps;
    EXPECT_EQ(steps.back(), 'E') << steps;
    host.close(); // the host destroys the gui it was told is gone
    EXPECT_EQ(host.closed_calls(), 1);
}

// A host may unload the library once its last instance is gone and go on drawing text with cairo
// itself: the editor's faces that cairo still caches must not call back into unmapped code when
// the host's own fonts push them out.
TEST(ClapEditor, AHostsOwnTextAfterTheLibraryWasUnloadedStillDraws) {
    testing::Xvfb xvfb;
    if (!xvfb.running()) {
        GTEST_SKIP() << "no Xvfb: " << xvfb.error();
    }
    {
        TestHost x(1600, 1000);
        ClapGuiHost host;
        ASSERT_TRUE(host.open(x.parent()));
        host.close();
    } // the instance goes, and with it the library's last holder
    cairo_font_face_t* face = cairo_user_font_face_create(); // no glyphs, and no fontconfig
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    for (int size = 1; size <= 1024; ++size) { // far more than cairo keeps of released fonts
        cairo_matrix_t scale;
        cairo_matrix_init_scale(&scale, size, size);
        cairo_scaled_font_destroy(cairo_scaled_font_create(face, &scale, &identity, options));
    }
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
}

} // namespace
} // namespace vorlane::e2e
