// The whole editor under a long seeded random walk of pointer, wheel and key input; shorter under
// the sanitizers, which slow every pass down many times.
#include "src/editor/layout_helpers.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tests/src/editor/page_program.hpp"
#include "tests/src/editor/window_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>

namespace vorlane {
namespace {

namespace gui = platform::gui;
using gui::keyboard::Physical;
using Step = testing::RecordingParamContext::Step;

#if defined(__SANITIZE_ADDRESS__)
// Each of the two seeds gets half: 150 events make three scenes, just enough for each tab, one
// browser opening and one zoom change. The full 3000 give 30 scenes per seed.
constexpr int walk_events = 300;
#else
constexpr int walk_events = 3000;
#endif

// The physical key and the text sent with its press; the text is empty for keys that print
// nothing.
struct Key {
    Physical physical;
    const char* text;
};
constexpr std::array<Key, 12> keys = {{{Physical::Escape, ""},
                                       {Physical::Enter, ""},
                                       {Physical::ArrowUp, ""},
                                       {Physical::ArrowDown, ""},
                                       {Physical::Backspace, ""},
                                       {Physical::KeyA, "a"},
                                       {Physical::KeyW, "w"},
                                       {Physical::KeyK, "k"},
                                       {Physical::KeyZ, "z"},
                                       {Physical::KeyX, "x"},
                                       {Physical::Semicolon, ";"},
                                       {Physical::KeyP, "p"}}};

// Tabs and zoom steps are found by the text on screen, so these must match what the editor shows.
constexpr std::array<const char*, 3> tab_labels = {"Main", "Mod", "FX"};
constexpr std::array<const char*, 5> zoom_labels = {"50%", "75%", "90%", "100%", "125%"};

// Drives one editor window with random input and keeps the tallies that the test reads afterwards.
// Parameter calls are checked after each event, while notes are counted as they leave the queue.
// The balance of notes and gestures means something only once run has closed the editor.
class Walk {
public:
    explicit Walk(std::uint32_t seed) : rng_(seed) {}

    void run(int events) {
        for (int i = 0; i < events; ++i) {
            if (i % scene_length == 0)
                change_scene(i / scene_length);
            step();
            check_values();
        }
        // The simulator closes first, then the editor ends what is still open, and the last
        // take_notes collects those note-offs. Without it, notes held at the end would look stuck.
        w_.sim->close();
        close_editor(w_.f.gui);
        take_notes();
    }

    std::string gesture_fault() const { return testing::gesture_fault(w_.f.context->calls()); }
    void expect_no_note_left_on() const {
        for (std::size_t note = 0; note < sounding_.size(); ++note)
            EXPECT_EQ(sounding_[note], 0) << "note " << note;
    }
    std::size_t calls() const { return w_.f.context->calls().size(); }
    std::size_t notes() const { return notes_seen_; }
    std::size_t pages_seen() const { return pages_.size(); }
    int browser_openings() const { return browser_openings_; }
    int zooms() const { return zooms_; }

private:
    float uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    // Both bounds are included, so pick(3) gives 0, 1 or 2.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    void click_text(std::string_view text) {
        // Text that is not on screen is skipped without a failure; the coverage counts show
        // whether enough clicks landed.
        if (const auto box = w_.sim->find(text))
            w_.sim->click(box->center());
    }
    void frame(std::chrono::milliseconds d) {
        // The simulator and the fixture have separate clocks. Both move by the same amount, so
        // that deadlines in the state agree with the time the window sees.
        w_.sim->advance(d);
        w_.f.clock.advance(d);
        w_.sim->frame();
        take_notes();
    }
    void take_notes() {
        for (const tamsel::QueuedNote& n : w_.f.take_notes()) {
            ++notes_seen_;
            // A running balance per key: two note-ons and one note-off leave 1, which
            // expect_no_note_left_on reports.
            sounding_[n.key] += n.kind == tamsel::QueuedNoteKind::NoteOn ? 1 : -1;
        }
    }

    // Whatever the walk did so far, each page, the browser and every zoom get their turn.
    static constexpr int scene_length = 50;
    // Starts from a known footing by letting go of both buttons, dropping the modifiers and
    // pressing Escape. Otherwise a drag or menu left by the random steps could swallow the clicks
    // that follow.
    void change_scene(int scene) {
        auto& sim = *w_.sim;
        const float zoom = w_.f.gui.inputs.editor_state->scale_factor();
        sim.release(gui::mouse::Button::Left);
        sim.release(gui::mouse::Button::Right);
        sim.modifiers({});
        sim.key(Physical::Escape);
        sim.move_to({550, 690});
        sim.click({550, 690}); // on a key, away from any open menu
        frame(std::chrono::milliseconds(17));
        // Read after the Escape, so a browser that Escape closed and this scene opens again counts
        // as an opening.
        const bool was_open = w_.f.gui.link.browser.open;
        click_text(tab_labels[static_cast<std::size_t>(scene % 3)]);
        if (scene % 4 == 1)
            click_preset_name();
        // Scenes 2, 5, 8, 11 and 14 pick labels 2, 0, 3, 1 and 4, so each zoom gets its turn
        // within 15 scenes.
        if (scene % 3 == 2) {
            // The first click is on the current percentage, which opens the list of zooms; the
            // second picks from it.
            click_text(format_zoom_percent(w_.f.gui.inputs.editor_state->scale_factor()));
            click_text(zoom_labels[static_cast<std::size_t>(scene % 5)]);
        }
        record_coverage(was_open, zoom);
    }
    void click_preset_name() {
        std::string name;
        tamsel::write_factory_preset_name(current_preset_index(*w_.f.gui.inputs.params), name);
        click_text(name);
    }
    void record_coverage(bool was_open, float zoom) {
        pages_[w_.f.gui.page] = true;
        // Counts a change from closed to open, so a browser that stays open over many steps adds
        // nothing.
        browser_openings_ += !was_open && w_.f.gui.link.browser.open;
        zooms_ += w_.f.gui.inputs.editor_state->scale_factor() != zoom;
    }

    void step() {
        auto& sim = *w_.sim;
        const bool was_open = w_.f.gui.link.browser.open;
        const float zoom = w_.f.gui.inputs.editor_state->scale_factor();
        // One draw out of 100 picks the action, so the width of each range is its share in
        // percent: 40 for moves, 12 each for presses and releases, 1 for a zoom change.
        const int r = pick(100);
        if (r < 40) {
            // The range starts below zero, so some moves land outside the window.
            sim.move_to({uniform(-10, 1110), uniform(-10, 710)});
        } else if (r < 52) {
            sim.press(pick(8) == 0 ? gui::mouse::Button::Right : gui::mouse::Button::Left);
        } else if (r < 64) {
            // Both buttons go up whether or not they were down, so releases without a press occur
            // too.
            sim.release(gui::mouse::Button::Left);
            sim.release(gui::mouse::Button::Right);
        } else if (r < 71) {
            if (pick(2) == 0)
                sim.scroll(gui::mouse::Lines{0, static_cast<float>(pick(7) - 3)});
            else
                sim.scroll(gui::mouse::Pixels{0, uniform(-40, 40)});
        } else if (r < 80) {
            const Key& k = keys[static_cast<std::size_t>(pick(keys.size()))];
            sim.key(k.physical, {}, k.text);
            // Half of the keys stay down, which gives repeats and notes that are still held when
            // the editor closes.
            if (pick(2) == 0)
                sim.key_release(k.physical);
        } else if (r < 84) {
            sim.modifiers({.shift = pick(3) == 0, .control = pick(4) == 0});
        } else if (r < 94) {
            // About one frame in six comes after a gap of 400 ms instead of 17, so timed states
            // also expire in one jump.
            frame(std::chrono::milliseconds(pick(6) == 0 ? 400 : 17));
        } else if (r < 97) {
            click_text(tab_labels[static_cast<std::size_t>(pick(3))]);
        } else if (r < 98) {
            click_text(format_zoom_percent(zoom));
            click_text(zoom_labels[static_cast<std::size_t>(pick(5))]);
        } else if (r < 99) {
            click_preset_name();
        } else {
            sim.leave(pick(2) == 0);
        }
        record_coverage(was_open, zoom);
    }

    void check_values() {
        const auto& calls = w_.f.context->calls();
        // checked_ carries on from the last call looked at, so each recorded call is checked once,
        // however long the list grows.
        for (; checked_ < calls.size(); ++checked_) {
            const auto& c = calls[checked_];
            if (c.step == Step::Set) {
                EXPECT_TRUE(std::isfinite(c.value) && c.value >= 0 && c.value <= 1)
                    << c.value << " for " << c.param.base().name();
            }
        }
    }

    // A seed repeats its walk with the same standard library; the distributions may draw
    // differently in another one.
    std::mt19937 rng_;
    // A standalone host, because the letter keys play notes only there.
    testing::EditorWindow w_{fx_page, 1, platform::plugin::EditorApi::Standalone};
    std::size_t checked_ = 0;
    std::array<int, 128> sounding_{};
    std::size_t notes_seen_ = 0;
    std::map<EditorPage, bool> pages_;
    int browser_openings_ = 0, zooms_ = 0;
};

TEST(EditorWalk, ThousandsOfRandomEventsLeaveGesturesBalancedNotesOffAndValuesInRange) {
    for (const std::uint32_t seed : {7u, 1234u}) {
        Walk walk(seed);
        walk.run(walk_events / 2);
        SCOPED_TRACE(seed);
        EXPECT_EQ(walk.gesture_fault(), "");
        walk.expect_no_note_left_on();
        // The walk reached what it is meant to cover.
        EXPECT_GT(walk.calls(), 0u);
        EXPECT_GT(walk.notes(), 0u);
        // One for each tab label.
        EXPECT_EQ(walk.pages_seen(), 3u);
        EXPECT_GT(walk.browser_openings(), 0);
        EXPECT_GT(walk.zooms(), 0);
    }
}

} // namespace
} // namespace vorlane
