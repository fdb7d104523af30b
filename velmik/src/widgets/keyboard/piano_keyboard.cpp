/*
 * Turns a rectangle and an optional note range into piano keys, paints them, and converts pointer
 * events into lists of note-ons and note-offs. Drawing, hashing and event handling each rebuild
 * the layout with keyboard_geometry, so given the same bounds and range they agree on where a key
 * lies. Positions come from counting white-key slots, with black keys hung on the boundaries
 * between them. The held note lives in PianoKeyboardState: update_piano_keyboard sets it,
 * release_piano_keyboard clears it, and drawing shows it together with the lit set.
 */
#include "velmik/src/widgets/keyboard/piano_keyboard.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace velmik {

namespace {

// A black key shares the slot of the white key to its right, whose left edge is the boundary it
// straddles: classes 1 and 2 both give 1, classes 6 and 7 both give 4.
constexpr int slot_of_class[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};

// Counts white keys up from note 0, seven to an octave: note 60 gives 0 + 7 * 5 = 35, while 61 and
// 62 both give 36.
int absolute_slot(int note) {
    return slot_of_class[note % 12] + 7 * (note / 12);
}

gui::Color rgb(float r, float g, float b) {
    return {r, g, b, 1};
}
gui::Color scaled(gui::Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// The sum is not clamped; the brightest use here is 0.89 + 0.05 = 0.94, still below full.
gui::Color raised(gui::Color c, float d) {
    return {c.r + d, c.g + d, c.b + d, c.a};
}

void fill(gui::Renderer& r, const gui::Rect& b, gui::Radius radius, const gui::Background& bg) {
    r.fill_quad({b, {{0, 0, 0, 0}, 0, radius}}, bg);
}
gui::Radius bottom(float radius) {
    return {0, 0, radius, radius};
}

const KeyLabel* label_of(const std::vector<KeyLabel>& labels, int note) {
    for (const KeyLabel& l : labels)
        if (l.note == note)
            return &l;
    return nullptr;
}

// The key under the pointer, or -1 (plain ints keep g++ 12's optional warnings quiet).
int key_under(const KeyboardLayout& k, gui::Cursor c) {
    const auto p = c.position();
    if (!p)
        return -1;
    const auto key = keyboard_key_at(k, p->x, p->y);
    return key ? *key : -1;
}

} // namespace

bool is_black_key(uint8_t note) {
    // Bits 1, 3, 6, 8 and 10 are set, the black pitch classes counted from C. Note 61 has class 1
    // and tests true.
    return (0x54A >> (note % 12)) & 1;
}

KeyboardLayout keyboard_geometry(const gui::Rect& b,
                                 std::optional<std::pair<uint8_t, uint8_t>> range) {
    KeyboardLayout k{b};
    if (range) {
        k.lowest = std::min(range->first, range->second);
        // The cap applies to the upper end alone, so a range wholly above 127 leaves lowest above
        // highest; the key loops then do nothing and keyboard_key_at finds no key.
        k.highest = std::min<uint8_t>(std::max(range->first, range->second), 127);
    } else {
        // Aims at white keys about 20 px wide. A non-finite width counts as no keys, and the clamp
        // comes before the cast because converting an out-of-range float to int is undefined.
        const float keys = std::floor(b.width / 20);
        const int n = std::isfinite(keys) ? static_cast<int>(clamp_between(keys, 0, 1e6f)) : 0;
        // The n - 1 leaves room for the closing C. A width of 300 gives 15 keys, 14 / 7 = 2
        // octaves and notes 48 to 72, which hold exactly 15 white keys. Ten octaves start at 60 -
        // 60 = 0, so the subtraction cannot wrap.
        const int octaves = std::clamp((n - 1) / 7, 1, 10);
        k.lowest = static_cast<uint8_t>(60 - 12 * (octaves / 2));
        k.highest = static_cast<uint8_t>(std::min(k.lowest + 12 * octaves, 127));
    }
    int whites = 0;
    for (int note = k.lowest; note <= k.highest; ++note)
        whites += !is_black_key(static_cast<uint8_t>(note));
    // A range of one black key has no white key to divide by, so the full width stands in.
    k.ww = whites > 0 ? b.width / static_cast<float>(whites) : b.width;
    k.bw = 0.6f * k.ww;
    k.bh = 0.62f * b.height;
    return k;
}

float keyboard_key_left(const KeyboardLayout& k, uint8_t note) {
    const float boundary =
        k.bounds.x + static_cast<float>(absolute_slot(note) - absolute_slot(k.lowest)) * k.ww;
    return is_black_key(note) ? boundary - k.bw / 2 : boundary;
}

std::optional<uint8_t> keyboard_key_at(const KeyboardLayout& k, float x, float y) {
    if (!k.bounds.contains({x, y}) || k.lowest > k.highest)
        return std::nullopt;
    // Black keys overlap the white ones, so they are tested first, down to their own height; below
    // that the white keys own the full width.
    if (y < k.bounds.y + k.bh)
        for (int note = k.lowest; note <= k.highest; ++note) {
            const auto n = static_cast<uint8_t>(note);
            const float left = keyboard_key_left(k, n);
            if (is_black_key(n) && x >= left && x < left + k.bw)
                return n;
        }
    // Intervals are half-open, so a point on a shared edge belongs to the right-hand key. Rounding
    // can leave a sliver at the far right that matches nothing.
    for (int note = k.lowest; note <= k.highest; ++note) {
        const auto n = static_cast<uint8_t>(note);
        const float left = keyboard_key_left(k, n);
        if (!is_black_key(n) && x >= left && x < left + k.ww)
            return n;
    }
    return std::nullopt;
}

gui::Linear vertical_key_gradient(gui::Color top, gui::Color bottom_colour) {
    gui::Linear g;
    // Half a turn runs the gradient downwards, which puts stop 0 at the top.
    g.angle = 3.14159265f;
    g.add_stop(0, top).add_stop(1, bottom_colour);
    return g;
}

void draw_key_label(gui::Renderer& r, std::string_view text, float cx, float cy, gui::Color c) {
    draw_text_line(r, {text, {1e6f, 18}, 9, mono_font}, {cx, cy}, c, gui::unbounded_clip());
}

void PianoKeys::hash_draw(const PianoKeyboardState& st, gui::DrawHash& h, const gui::Rect& b,
                          gui::Cursor c) const {
    // The pointer matters only through the key it lifts.
    h.word(static_cast<uint64_t>(key_under(keyboard_geometry(b, key_range), c)));
    // to_ullong throws when a bit above 63 is set, so the 128 flags are hashed as two halves.
    h.word((lit >> 64).to_ullong()).word((lit & std::bitset<128>(~0ull)).to_ullong());
    h.flag(st.pressed).word(st.pressed_key).color(accent);
    // A packed pair is at most 0xFFFF, so all ones can mean that no range is set.
    h.word(key_range ? key_range->first << 8 | key_range->second : ~0ull);
    h.word(key_labels.size());
    for (const KeyLabel& l : key_labels)
        h.word(l.note).word(static_cast<uint8_t>(l.character));
}

void PianoKeys::draw(const PianoKeyboardState& st, gui::Renderer& r, const gui::Rect& b,
                     gui::Cursor c) const {
    const KeyboardLayout k = keyboard_geometry(b, key_range);
    fill(r, b, bottom(3), palette::background);
    const int pointed = key_under(k, c);
    const bool compact = k.ww < 15 || b.height < 44;
    // A key looks pressed if it is in the lit set or held by the pointer. Indexing the bitset is
    // unchecked and relies on keyboard_geometry capping highest at 127.
    auto active = [&](int n) { return lit[n] || (st.pressed && st.pressed_key == n); };

    // White keys go down first, then the top shade, then the black keys, because later fills cover
    // earlier ones.
    for (int n = k.lowest; n <= k.highest; ++n) {
        const auto note = static_cast<uint8_t>(n);
        if (is_black_key(note))
            continue;
        // Half a pixel is left free on both sides, so the background shows as a 1 px gap between
        // neighbours.
        const float x1 = keyboard_key_left(k, note) + 0.5f, w1 = std::fmax(k.ww - 1, 0.0f);
        const bool on = active(n);
        if (on) {
            fill(r, {x1, b.y, w1, b.height - 1}, bottom(3),
                 vertical_key_gradient(scaled(accent, 0.78f), accent));
        } else {
            // A resting key is a dark full-height base under a face 4 px shorter, which leaves a
            // front lip. An active key has no lip and so looks pushed down.
            const float lift = pointed == note ? 0.05f : 0;
            fill(r, {x1, b.y, w1, b.height}, bottom(3), rgb(0.62f, 0.65f, 0.69f));
            fill(r, {x1, b.y, w1, b.height - 4}, bottom(1),
                 vertical_key_gradient(raised(rgb(0.74f, 0.76f, 0.79f), lift),
                                       raised(rgb(0.86f, 0.875f, 0.89f), lift)));
        }
        if (compact)
            continue;
        const float cx = x1 + w1 / 2, cy = b.y + b.height - 11.2f;
        if (const KeyLabel* l = label_of(key_labels, n)) {
            draw_key_label(r, std::string(1, l->character), cx, cy,
                           on ? scaled(accent, 0.28f) : rgb(0.329f, 0.35f, 0.378f));
        } else if (n % 12 == 0) {
            // Without a label of its own, a C shows its octave, with note 60 as C4 and note 0 as
            // C-1.
            char name[16];
            std::snprintf(name, sizeof name, "C%d", n / 12 - 1);
            draw_key_label(r, name, cx, cy, on ? scaled(accent, 0.4f) : rgb(0.47f, 0.5f, 0.54f));
        }
    }

    // Drawn before the black keys so that the shade falls on the white ones alone.
    fill(r, {b.x, b.y, b.width, 7}, gui::Radius(0),
         vertical_key_gradient({0, 0, 0, 0.45f}, {0, 0, 0, 0}));

    for (int n = k.lowest; n <= k.highest; ++n) {
        const auto note = static_cast<uint8_t>(n);
        if (!is_black_key(note))
            continue;
        const float x = keyboard_key_left(k, note);
        const bool on = active(n);
        // A backing 1 px larger at the sides and bottom separates the black key from the white
        // keys beneath it.
        fill(r, {x - 1, b.y, k.bw + 2, k.bh + 1}, bottom(3), palette::background);
        fill(r, {x, b.y, k.bw, k.bh}, bottom(2.5f),
             on ? vertical_key_gradient(scaled(accent, 0.35f), scaled(accent, 0.5f))
                : vertical_key_gradient(rgb(0.06f, 0.065f, 0.075f), rgb(0.1f, 0.11f, 0.12f)));
        const float inset = std::fmax(0.12f * k.bw, 1.5f);
        // The face stops 6 px above the key's end at rest and 2.5 px when active, so it seems to
        // tip down. The fmax calls keep very small keys from getting negative sizes.
        const gui::Rect face{x + inset, b.y, std::fmax(k.bw - 2 * inset, 0.0f),
                             std::fmax(k.bh - (on ? 2.5f : 6.0f), 0.0f)};
        const float lift = pointed == note ? 0.06f : 0;
        fill(r, face, bottom(2),
             on ? vertical_key_gradient(scaled(accent, 0.75f), accent)
                : vertical_key_gradient(raised(rgb(0.12f, 0.13f, 0.15f), lift),
                                        raised(rgb(0.2f, 0.215f, 0.235f), lift)));
        if (compact)
            continue;
        if (const KeyLabel* l = label_of(key_labels, n))
            draw_key_label(r, std::string(1, l->character), face.x + face.width / 2,
                           b.y + face.height - 7.2f,
                           on ? scaled(accent, 0.35f) : rgb(0.55f, 0.58f, 0.62f));
    }

    // One bar spans from the leftmost to the rightmost labelled key in range. Labels may come in
    // any order, and with none in range the bar is skipped.
    std::optional<float> bar_left, bar_right;
    for (const KeyLabel& l : key_labels) {
        if (l.note < k.lowest || l.note > k.highest)
            continue;
        const float left = keyboard_key_left(k, l.note);
        const float right = left + (is_black_key(l.note) ? k.bw : k.ww);
        bar_left = std::fmin(bar_left.value_or(left), left);
        bar_right = std::fmax(bar_right.value_or(right), right);
    }
    if (bar_left)
        fill_rect(r, {*bar_left + 0.5f, b.y, *bar_right - *bar_left - 1, 2},
                  accent.with_alpha(0.8f));
}

KeyNotes update_piano_keyboard(const PianoKeys& keys, PianoKeyboardState& st, const gui::Event& e,
                               const gui::Rect& b, gui::Cursor c, gui::ShellFlags& flags) {
    const KeyboardLayout k = keyboard_geometry(b, keys.key_range);
    const int under = key_under(k, c);
    KeyNotes notes;
    if (is_left_press(e) || gui::event_as<gui::touch::FingerPressed>(e)) {
        if (under < 0)
            return notes;
        // Releasing first puts the old note-off ahead of the new note-on; with nothing held the
        // list starts empty.
        notes = release_piano_keyboard(st);
        st.pressed = true;
        st.pressed_key = static_cast<uint8_t>(under);
        notes.push_back({st.pressed_key, true});
        flags.captured = true;
    } else if (is_left_release(e) || is_finger_end(e) || gui::event_as<gui::mouse::CursorLeft>(e)) {
        if (!st.pressed)
            return notes;
        notes = release_piano_keyboard(st);
        // The pointer leaving ends the note too, but that event is not captured.
        if (!gui::event_as<gui::mouse::CursorLeft>(e))
            flags.captured = true;
    } else if (gui::event_as<gui::mouse::CursorMoved>(e)) {
        // Gliding from 60 to 62 yields 60 off, then 62 on. Gliding off the keys yields the
        // note-off alone and clears pressed, so coming back needs a new press to sound.
        if (st.pressed && under != st.pressed_key) {
            notes = release_piano_keyboard(st);
            if (under >= 0) {
                st.pressed = true;
                st.pressed_key = static_cast<uint8_t>(under);
                notes.push_back({st.pressed_key, true});
            }
        }
        const bool hovered = under >= 0;
        // A redraw is requested when the hovered key changes, not on every move. The max below
        // keeps -1 from wrapping to 255 when stored.
        if (st.hovered != hovered || (hovered && st.hovered_key != under)) {
            st.hovered = hovered;
            st.hovered_key = static_cast<uint8_t>(std::max(under, 0));
            flags.redraw = true;
        }
    }
    return notes;
}

KeyNotes release_piano_keyboard(PianoKeyboardState& st) {
    if (!st.pressed)
        return {};
    // Clearing the flag before returning makes a second call yield nothing, so a note-off is not
    // sent twice.
    st.pressed = false;
    return {{st.pressed_key, false}};
}

} // namespace velmik
