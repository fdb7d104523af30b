/*
 * Tests the piano keyboard from its geometry up to the whole widget. Layout and hit tests call the
 * geometry functions directly, a small player sends mouse events to the keyboard's core and logs
 * the notes, and the drawing tests inspect recorded quads and labels by their order. The last test
 * runs the complete widget in a simulator with random input. The rule behind most of it is that a
 * started note ends exactly once, whether by release, glide, second press, leave, removal or
 * close.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "velmik/src/widgets/keyboard/piano_keyboard.hpp"

#include <gtest/gtest.h>

#include <random>

namespace velmik {
namespace {

namespace gui = platform::gui;
using Notes = std::vector<std::string>;

// 1100 x 64 at the origin: 24..108, white keys 22 wide; C4 (60) covers 462..484, D4 484..506.
constexpr gui::Rect bounds{0, 0, 1100, 64};

// Presses, moves and releases straight on the keyboard's core, as "on 60" / "off 60".
struct Player {
    PianoKeys keys;
    // Kept from event to event: the held and hovered keys live here, so each script needs a new
    // player.
    PianoKeyboardState state;
    gui::ShellFlags flags;
    gui::Cursor cursor = gui::Cursor::unavailable();
    Notes notes;

    void send(const gui::Event& e) {
        flags = {};
        // One event can yield two notes. A glide from 60 to 62 returns the off before the on, and
        // the log keeps that order.
        for (const KeyNote& n : update_piano_keyboard(keys, state, e, bounds, cursor, flags))
            notes.push_back((n.on ? "on " : "off ") + std::to_string(n.note));
    }
    void move(gui::Point p) {
        cursor = gui::Cursor::available(p);
        send(gui::mouse::Event{gui::mouse::CursorMoved{p}});
    }
    // Presses at the current cursor, which a script may have changed without a move event.
    void press() { send(gui::mouse::Event{gui::mouse::ButtonPressed{}}); }
    void release() { send(gui::mouse::Event{gui::mouse::ButtonReleased{}}); }
};

TEST(PianoKeyboard, TheRangeGrowsAroundMiddleCWithTheWidth) {
    struct Case {
        float width;
        uint8_t lowest, highest;
    };
    // The range gains an octave when the white keys stay at least 20 px wide. Two octaves have 15
    // white keys, so 300 is just enough and 299 is not; ten octaves have 71 and need 1420. Beyond
    // that the range stops at 0..120, and a NaN width gets the smallest one.
    for (const Case c : {Case{299, 60, 72}, Case{300, 48, 72}, Case{1100, 24, 108},
                         Case{1420, 0, 120}, Case{5000, 0, 120}, Case{NAN, 60, 72}}) {
        const KeyboardLayout k = keyboard_geometry({0, 0, c.width, 64}, std::nullopt);
        EXPECT_EQ(k.lowest, c.lowest) << c.width;
        EXPECT_EQ(k.highest, c.highest) << c.width;
    }
    const KeyboardLayout k = keyboard_geometry(bounds, std::nullopt);
    EXPECT_FLOAT_EQ(k.ww, 22);
    // A black key is 0.6 of a white key's width: 0.6 x 22 = 13.2.
    EXPECT_FLOAT_EQ(k.bw, 13.2f);
    // x = 484 is the border between C4 and D4, with the black key centred on it. High up the black
    // key wins; lower down the point belongs to D4, because a key includes its left edge. The
    // keyboard's right edge, 1100, belongs to no key.
    EXPECT_EQ(keyboard_key_at(k, 484, 10), 61) << "the black key in its band";
    EXPECT_EQ(keyboard_key_at(k, 484, 50), 62) << "the white key beneath it";
    EXPECT_EQ(keyboard_key_at(k, 1100, 50), std::nullopt);
    // The ends are given in reverse order and one is out of range, so they are both sorted and
    // limited.
    const KeyboardLayout given = keyboard_geometry(bounds, {{200, 80}});
    EXPECT_EQ(given.lowest, 80) << "a range counts in order";
    EXPECT_EQ(given.highest, 127) << "and no higher than the last MIDI key";
}

TEST(PianoKeyboard, PressesAndGlidesNeverLeaveANoteSounding) {
    struct Case {
        const char* name;
        void (*script)(Player&);
        Notes notes;
    };
    const Case cases[] = {
        {"press and release one key",
         [](Player& p) {
             p.move({470, 50});
             p.press();
             p.release();
         },
         {"on 60", "off 60"}},
        {"glide 60 to 62, then off the keyboard",
         [](Player& p) {
             p.move({470, 50});
             p.press();
             p.move({495, 50});
             // y = 80 is below the 64 px high keyboard, so the note ends while the button is still
             // down. Coming back over a key starts nothing, and the release has nothing left to
             // end.
             p.move({495, 80});
             p.move({470, 50});
             p.release();
         },
         {"on 60", "off 60", "on 62", "off 62"}},
        {"a second press lets the held key go first",
         [](Player& p) {
             p.move({470, 50});
             p.press();
             // Assigned directly to skip the move event, so the second press arrives while 60 is
             // still held instead of after a glide.
             p.cursor = gui::Cursor::available({495, 50});
             p.press();
             p.release();
         },
         {"on 60", "off 60", "on 62", "off 62"}},
        {"a window leave lets the held key go",
         [](Player& p) {
             p.move({470, 50});
             p.press();
             // The note ends on the leave itself; the release that follows must not send a second
             // off.
             p.send(gui::mouse::Event{gui::mouse::CursorLeft{}});
             p.release();
         },
         {"on 60", "off 60"}},
    };
    for (const Case& c : cases) {
        Player p;
        c.script(p);
        EXPECT_EQ(p.notes, c.notes) << c.name;
    }
}

TEST(PianoKeyboard, OnlyPressesOnKeysAndHeldReleasesAreCaptured) {
    Player p;
    p.move({470, 50});
    EXPECT_FALSE(p.flags.captured);
    EXPECT_TRUE(p.flags.redraw) << "a new hovered key";
    // One pixel further is still the same key, so the hover does not change and no redraw is asked
    // for.
    p.move({471, 50});
    EXPECT_FALSE(p.flags.redraw);
    p.press();
    EXPECT_TRUE(p.flags.captured);
    p.release();
    EXPECT_TRUE(p.flags.captured);
    // Nothing is held any more, so this release is left for others to handle.
    p.release();
    EXPECT_FALSE(p.flags.captured);
    // Below the keyboard: a press that hits no key is not captured.
    p.move({470, 90});
    p.press();
    EXPECT_FALSE(p.flags.captured);
}

struct Drawn {
    gui::DisplayList list;
    // The pointers lead into list, so the Drawn they come from must be kept in a variable while
    // they are used.
    std::vector<const gui::QuadCommand*> quads() const { return list.all<gui::QuadCommand>(); }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto* t : list.all<gui::TextCommand>())
            out.emplace_back(t->content());
        return out;
    }
};

Drawn draw(const PianoKeys& keys, const gui::Rect& b, gui::Cursor c = gui::Cursor::unavailable(),
           PianoKeyboardState st = {}) {
    gui::testing::FakeTextEngine text;
    gui::Renderer r(text);
    keys.draw(st, r, b, c);
    return {r.take()};
}

// Throws if the quad has a plain colour as its background, which makes the test fail at that
// point.
const gui::Linear& gradient(const gui::QuadCommand* q) {
    return std::get<gui::Linear>(q->background);
}

TEST(PianoKeyboard, KeysShadowAndGradientsStackInOrder) {
    PianoKeys keys;
    keys.key_range = {{60, 72}}; // eight white keys, five black ones
    const Drawn d = draw(keys, {0, 0, 400, 64});
    const auto q = d.quads();
    // backdrop, 8 x (body + face), shadow, 5 x (outline + body + face)
    ASSERT_EQ(q.size(), 1u + 16u + 1u + 15u);
    // Index 0 is the backdrop and 1 the first white key's body, so 2 is that key's face.
    const gui::Linear& face = gradient(q[2]);
    EXPECT_FLOAT_EQ(face.angle, 3.14159265f);
    EXPECT_EQ(face.stops[0].color, (gui::Color{0.74f, 0.76f, 0.79f, 1}));
    EXPECT_EQ(face.stops[1].color, (gui::Color{0.86f, 0.875f, 0.89f, 1}));
    // Index 17 comes after the backdrop and the 16 white key quads. The shadow is thus drawn over
    // the white keys but beneath the black ones.
    const gui::Linear& shadow = gradient(q[17]);
    EXPECT_EQ(q[17]->quad.bounds, (gui::Rect{0, 0, 400, 7}));
    EXPECT_EQ(shadow.stops[0].color, (gui::Color{0, 0, 0, 0.45f}));
    EXPECT_EQ(shadow.stops[1].color, (gui::Color{0, 0, 0, 0}));
    EXPECT_EQ(d.labels(), (std::vector<std::string>{"C4", "C5"})) << "no letters: no bar either";
}

TEST(PianoKeyboard, ALitHoveredKeyIsDrawnActiveWithoutTheHoverLift) {
    PianoKeys keys;
    keys.key_range = {{60, 72}};
    keys.lit[60] = true;
    const gui::Rect b{0, 0, 400, 64};
    // Eight white keys share 400 px, so x = 20 is on the first one, key 60, and y = 50 is below
    // the black keys.
    const Drawn lit = draw(keys, b, gui::Cursor::available({20, 50}));
    const gui::Linear& active = gradient(lit.quads()[1]);
    EXPECT_EQ(active.stops[1].color, keys.accent);
    keys.lit[60] = false;
    const Drawn hovered = draw(keys, b, gui::Cursor::available({20, 50}));
    // Without the light, hovering raises the face's first red value from 0.74 to 0.79.
    EXPECT_NEAR(gradient(hovered.quads()[2]).stops[0].color.r, 0.79f, 1e-6f);
}

TEST(PianoKeyboard, LettersAndTheirBarOnlyOnRoomyKeys) {
    PianoKeys keys;
    keys.key_labels = {{60, 'A'}, {61, 'W'}, {62, 'S'}};
    const Drawn roomy = draw(keys, bounds);
    const auto labels = roomy.labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "W"), labels.end());
    const auto q = roomy.quads();
    // The bar spans the lettered keys, from C4's left edge at 462 to D4's right edge at 506, drawn
    // in by half a pixel at each end. It is the last quad, on top of the keys.
    EXPECT_EQ(q.back()->quad.bounds, (gui::Rect{462.5f, 0, 43, 2})) << "the letter range bar";
    EXPECT_TRUE(draw(keys, {0, 0, 1100, 43}).labels().empty()) << "too low";
    // The range is fixed here because an automatic one would keep the keys at 20 px or more. Fifty
    // white keys in 700 px are 14 px wide, too narrow for labels.
    keys.key_range = {{24, 108}};
    EXPECT_TRUE(draw(keys, {0, 0, 700, 64}).labels().empty()) << "keys under 15 px";
}

TEST(PianoKeyboard, NotesBalanceOverRandomScriptsAndClose) {
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        bool shown = true;
        gui::testing::Simulator<std::string> sim(
            [&]() -> gui::Element<std::string> {
                gui::Column<std::string> col;
                // The empty column takes the keyboard out of the view, often while a key is held,
                // and the note must end then too.
                if (!shown)
                    return col;
                PianoKeyboard<std::string> kb;
                // This width gives the automatic range of two octaves, so random points often hit
                // the same keys again.
                kb.keys.width = gui::Length::fixed(300);
                kb.note_on = [](uint8_t n) { return "on " + std::to_string(n); };
                kb.note_off = [](uint8_t n) { return "off " + std::to_string(n); };
                return std::move(col).push(std::move(kb));
            },
            {}, {400, 100}, 1, std::make_unique<gui::testing::FakeTextEngine>());
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(-20, 320), y(-20, 84);
        for (int i = 0; i < 3000; ++i) {
            const int k = static_cast<int>(rng() % 100);
            if (k < 50)
                sim.move_to({x(rng), y(rng)});
            else if (k < 65)
                sim.press();
            else if (k < 78)
                sim.release();
            else if (k < 84)
                sim.finger(gui::touch::FingerPressed{1, {x(rng), y(rng)}});
            else if (k < 88)
                sim.finger(gui::touch::FingerLifted{1, {x(rng), y(rng)}});
            else if (k < 92)
                sim.leave(k % 2 == 0);
            else if (k < 96) {
                shown = !shown;
                // The size does not change; the call makes the view rebuild so that the toggle
                // takes effect.
                sim.resize({400, 100});
            } else
                sim.advance(std::chrono::milliseconds(50));
        }
        // Ends a note still held after the last random step; the final balance check depends on
        // it.
        sim.close();
        std::map<std::string, int> held;
        int ons = 0;
        for (const std::string& m : sim.messages()) {
            const bool on = m.rfind("on ", 0) == 0;
            // Skips the prefix, 3 characters for "on " and 4 for "off ", which leaves the note
            // number as the key.
            const std::string note = m.substr(on ? 3 : 4);
            ons += on;
            // The running count per note may only be 0 or 1. Checking it after each message also
            // catches a wrong order that a final sum would hide, such as an off before its on.
            held[note] += on ? 1 : -1;
            ASSERT_GE(held[note], 0) << "note-off without its note-on: " << m;
            ASSERT_LE(held[note], 1) << "a note started twice: " << m;
        }
        for (const auto& [note, count] : held)
            EXPECT_EQ(count, 0) << "note " << note << " left sounding, seed " << seed;
        // Shows that the script really played notes, since an empty log would balance too.
        EXPECT_GT(ons, 50);
    }
}

} // namespace
} // namespace velmik
