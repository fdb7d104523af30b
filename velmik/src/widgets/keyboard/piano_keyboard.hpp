#pragma once

#include "platform/gui/render/quad.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "velmik/src/widgets/palette.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmik {

namespace gui = platform::gui;

struct KeyboardLayout {
    gui::Rect bounds;
    float ww = 0, bw = 0, bh = 0;
    uint8_t lowest = 0, highest = 0;
};

struct PianoKeyboardState {
    bool pressed = false;
    uint8_t pressed_key = 0;
    bool hovered = false;
    uint8_t hovered_key = 0;
};

struct KeyLabel {
    uint8_t note;
    char character;
};

bool is_black_key(uint8_t note);
// A key range (a, b) counts as (min(a, b), min(max(a, b), 127)).
KeyboardLayout keyboard_geometry(const gui::Rect& bounds,
                                 std::optional<std::pair<uint8_t, uint8_t>> key_range);
// Left edge of a key: a white key's own, a black key's centred on the boundary it sits on.
float keyboard_key_left(const KeyboardLayout&, uint8_t note);
std::optional<uint8_t> keyboard_key_at(const KeyboardLayout&, float x, float y);
gui::Linear vertical_key_gradient(gui::Color top, gui::Color bottom);
void draw_key_label(gui::Renderer&, std::string_view text, float cx, float cy, gui::Color);

// What the keyboard shows and how it is sized; the message-free half of the control.
struct PianoKeys {
    std::vector<KeyLabel> key_labels;
    gui::Length width = gui::Length::fill();
    gui::Length height = gui::Length::fixed(64);
    std::bitset<128> lit;
    gui::Color accent = palette::accent;
    std::optional<std::pair<uint8_t, uint8_t>> key_range;

    void draw(const PianoKeyboardState&, gui::Renderer&, const gui::Rect& bounds,
              gui::Cursor) const;
    void hash_draw(const PianoKeyboardState&, gui::DrawHash&, const gui::Rect& bounds,
                   gui::Cursor) const;
};

// Note changes an event asks for, in order.
struct KeyNote {
    uint8_t note;
    bool on;
};
using KeyNotes = std::vector<KeyNote>;

// The press, glide and release machine. A press while a key is held lets that key go first, and a
// glide is the old key's note-off then the new key's note-on, so no note is ever left sounding.
KeyNotes update_piano_keyboard(const PianoKeys&, PianoKeyboardState&, const gui::Event&,
                               const gui::Rect& bounds, gui::Cursor, gui::ShellFlags&);
// The held key's note-off when the keyboard's state is discarded.
KeyNotes release_piano_keyboard(PianoKeyboardState&);

// Plays notes with the pointer; publishes the messages its closures build.
template <class Msg> class PianoKeyboard final : public gui::SizedLeaf<Msg> {
public:
    using NoteMessage = std::function<Msg(uint8_t)>;

    PianoKeys keys;
    NoteMessage note_on, note_off;

    gui::Axes<gui::Length> size() const override { return {keys.width, keys.height}; }
    void draw(const gui::Tree& t, gui::Renderer& r, const gui::Style&, gui::Layout l, gui::Cursor c,
              const gui::Rect&) const override {
        keys.draw(t.get<PianoKeyboardState>(), r, l.bounds(), c);
    }
    void hash_draw(const gui::Tree& t, gui::DrawHash& h, const gui::Style&, gui::Layout l,
                   gui::Cursor c, const gui::Rect&) const override {
        keys.hash_draw(t.get<PianoKeyboardState>(), h, l.bounds(), c);
    }
    gui::Tag tag() const override { return gui::Tag::of<PianoKeyboardState>(); }
    std::any state() const override { return PianoKeyboardState{}; }
    void update(gui::Tree& t, const gui::Event& e, gui::Layout l, gui::Cursor c,
                gui::Shell<Msg>& shell, const gui::Rect&) override {
        publish(shell, update_piano_keyboard(keys, t.get<PianoKeyboardState>(), e, l.bounds(), c,
                                             shell.flags()));
    }
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout l, gui::Cursor c,
                                       const gui::Rect&) const override {
        const auto p = c.position();
        return p && keyboard_key_at(keyboard_geometry(l.bounds(), keys.key_range), p->x, p->y)
                   ? gui::Interaction::Pointer
                   : gui::Interaction::None;
    }
    void dropped(gui::Tree& t, gui::Shell<Msg>& shell) override {
        publish(shell, release_piano_keyboard(t.get<PianoKeyboardState>()));
    }

private:
    void publish(gui::Shell<Msg>& shell, const KeyNotes& notes) const {
        for (const KeyNote& n : notes)
            if (const NoteMessage& make = n.on ? note_on : note_off)
                shell.publish(make(n.note));
    }
};

} // namespace velmik
