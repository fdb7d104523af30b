/*
 * Edits, lays out and draws a single line of UTF-8 text. The value stays with the caller: an edit
 * returns the whole new string in the outcome, while the caret and anchor, byte offsets with the
 * selection between them in either order, move at once. Layout measures each prefix of the value
 * into two parallel lists, boundaries and stops. Drawing and pointer handling convert between
 * offsets and x positions through these lists, so they rely on the last layout.
 */
#include "platform/gui/widgets/text_input.hpp"

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/clipboard.hpp"
#include "platform/gui/widgets/pointer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace platform::gui {

namespace {

constexpr float line_height = 1.3f;

// UTF-8 continuation bytes have the form 10xxxxxx. In the two bytes C3 A9 of an accented e, A9 &
// C0 is 80 and continues, while C3 & C0 is C0 and starts a character.
bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Skips continuation bytes back to the start of the character before. With a one-byte character
// followed by a two-byte one, offset 3 goes to 1, then to 0.
size_t previous_boundary(const std::string& s, size_t at) {
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && continuation(s[at]))
        --at;
    return at;
}

size_t next_boundary(const std::string& s, size_t at) {
    if (at >= s.size())
        return s.size();
    ++at;
    while (at < s.size() && continuation(s[at]))
        ++at;
    return at;
}

// Makes any offset usable: past the end becomes the end, and inside a character becomes its start.
// The end itself is a boundary and has no byte to test.
size_t snap_back(const std::string& s, size_t at) {
    at = std::min(at, s.size());
    while (at > 0 && at < s.size() && continuation(s[at]))
        --at;
    return at;
}

bool blank(char c) {
    return c == ' ';
}

// The run of blanks or of non-blanks around a byte offset.
std::pair<size_t, size_t> word_at(const std::string& s, size_t at) {
    if (s.empty())
        return {0, 0};
    // At the end of the text the last byte decides, so offset 5 in "ab cd" selects "cd", from 3 to
    // 5.
    const size_t probe = std::min(at, s.size() - 1);
    const bool kind = blank(s[probe]);
    // Every byte of a multi-byte character counts as non-blank, so the run cannot split one.
    size_t from = probe, to = probe;
    while (from > 0 && blank(s[from - 1]) == kind)
        --from;
    while (to < s.size() && blank(s[to]) == kind)
        ++to;
    return {from, to};
}

// One line of typed or pasted text: line breaks and tabs read as spaces, other controls go.
std::string single_line(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Unsigned, because where char is signed the UTF-8 bytes from 0x80 up would be negative
        // and be dropped as controls.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (u >= 0x20 && u != 0x7F)
            out += c;
    }
    return out;
}

float text_size(const TextInputLook& look, const TextEngine& text) {
    return look.size.value_or(text.default_text_size());
}

TextSpec spec(const TextInputLook& look, const TextEngine& text, std::string_view content,
              Size bounds) {
    return {content,
            bounds,
            text_size(look, text),
            line_height,
            look.font.value_or(text.default_font()),
            Align::Start,
            Align::Center};
}

size_t selection_start(const TextInputState& s) {
    return std::min(s.caret, s.anchor);
}
size_t selection_end(const TextInputState& s) {
    return std::max(s.caret, s.anchor);
}

float stop_at(const TextInputState& s, size_t offset) {
    // An offset inside a character takes the next boundary's stop. One past the laid out value, as
    // after typing at the end, takes the last stop until the next layout.
    const auto at = std::lower_bound(s.boundaries.begin(), s.boundaries.end(), offset);
    if (at == s.boundaries.end())
        return s.stops.back();
    return s.stops[static_cast<size_t>(at - s.boundaries.begin())];
}

// The boundary nearest to a window x.
size_t offset_at(const TextInputState& s, float x, float inner_x) {
    const float local = x - inner_x + s.scroll;
    size_t best = 0;
    // With stops 0, 10 and 20, a local x of 14 picks 10. A tie keeps the earlier boundary, and an
    // x outside the text ends at the first or last one.
    for (size_t i = 1; i < s.stops.size(); ++i)
        if (std::fabs(s.stops[i] - local) < std::fabs(s.stops[best] - local))
            best = i;
    return s.boundaries[best];
}

// Scrolls no further than needed. With an inner width of 100 and no scroll, a caret at 130 scrolls
// to 30; moving it back to 20 then scrolls to 20.
void reveal_caret(TextInputState& s) {
    const float x = stop_at(s, s.caret);
    if (x - s.scroll > s.inner_width)
        s.scroll = x - s.inner_width;
    if (x < s.scroll)
        s.scroll = x;
    // Takes back scroll left over from longer text: 120 px of text in a width of 100 allows at
    // most 20.
    s.scroll =
        std::fmax(0.0f, std::fmin(s.scroll, std::fmax(0.0f, s.stops.back() - s.inner_width)));
}

// Replaces the selection (or inserts at the caret) and returns the new value.
std::string replace_selection(TextInputState& s, const std::string& value, std::string_view with) {
    // Both ends are read before the caret and anchor change, and must lie within the value, or
    // substr and append throw. Replacing 1 to 3 of "abcd" with "X" gives "aXd" and a caret at 2.
    const size_t from = selection_start(s), to = selection_end(s);
    std::string next = value.substr(0, from);
    next.append(with);
    next.append(value, to, std::string::npos);
    s.caret = s.anchor = from + with.size();
    return next;
}

// The letter must be given in lower case; the key matches in either case, so Shift and Caps Lock
// make no difference. Named keys hold no string and do not match.
bool is_control_letter(const keyboard::KeyPressed& k, char letter) {
    const auto* text = std::get_if<std::string>(&k.key);
    return text && text->size() == 1 &&
           (std::tolower(static_cast<unsigned char>((*text)[0])) == letter);
}

// Keys while focused; none of the outcome when the key is not the field's.
bool apply_key(TextInputState& s, const TextInputLook& look, const keyboard::KeyPressed& k,
               Clipboard* clipboard, TextInputOutcome& out) {
    using keyboard::Named;
    const std::string& value = look.value;
    const bool selected = s.caret != s.anchor;
    // Without Shift the anchor follows and the selection collapses; with Shift it stays, and the
    // selection stretches to the caret.
    const auto move = [&](size_t to) {
        s.caret = to;
        if (!k.modifiers.shift)
            s.anchor = to;
    };
    if (k.modifiers.control && !k.modifiers.alt) {
        if (is_control_letter(k, 'a')) {
            s.anchor = 0;
            s.caret = value.size();
        } else if (is_control_letter(k, 'c') || is_control_letter(k, 'x')) {
            if (selected && clipboard)
                clipboard->write(
                    value.substr(selection_start(s), selection_end(s) - selection_start(s)));
            if (selected && is_control_letter(k, 'x'))
                out.input = replace_selection(s, value, "");
        } else if (is_control_letter(k, 'v')) {
            if (auto pasted = clipboard ? clipboard->read() : std::nullopt)
                out.input = replace_selection(s, value, single_line(*pasted));
        } else {
            // Other keys with Control, arrows and Backspace included, are left for someone else
            // and do not reach the cases below.
            return false;
        }
        return true;
    }
    if (const auto* named = std::get_if<Named>(&k.key)) {
        switch (*named) {
        case Named::Enter:
            out.submit = true;
            return true;
        case Named::Backspace:
        case Named::Delete: // the selection, else the character before or after the caret
            // Selecting the one neighbouring character lets both keys share the replacement below.
            // At the end of the text they delete towards, anchor and caret stay equal and nothing
            // is edited, yet the key is still consumed.
            if (!selected)
                s.anchor = *named == Named::Backspace ? previous_boundary(value, s.caret)
                                                      : next_boundary(value, s.caret);
            if (s.caret != s.anchor)
                out.input = replace_selection(s, value, "");
            return true;
        case Named::ArrowLeft:
            // Without Shift, an arrow on a selection only collapses it to that side: from 2 to 5,
            // left goes to 2 and right to 5.
            move(selected && !k.modifiers.shift ? selection_start(s)
                                                : previous_boundary(value, s.caret));
            return true;
        case Named::ArrowRight:
            move(selected && !k.modifiers.shift ? selection_end(s) : next_boundary(value, s.caret));
            return true;
        case Named::Home:
            move(0);
            return true;
        case Named::End:
            move(value.size());
            return true;
        default:
            break;
        }
    }
    // Named keys not handled above also arrive here and type their text if they carry any.
    if (k.modifiers.alt || k.text.empty())
        return false;
    const std::string typed = single_line(k.text);
    // A key whose text was nothing but dropped controls must not delete the selection.
    if (typed.empty())
        return false;
    out.input = replace_selection(s, value, typed);
    return true;
}

void press(TextInputState& s, const TextInputLook& look, const Rect& bounds, Point p, Instant now) {
    const Click click = Click::classify(p, mouse::Button::Left, now, s.last_click);
    // Kept for the next press, which is classified as single, double or triple against it.
    s.last_click = click;
    const size_t at = offset_at(s, p.x, bounds.x + look.padding.left);
    switch (click.kind) {
    case Click::Kind::Single:
        s.caret = s.anchor = at;
        // Only a single click starts a drag, so moving the pointer after a double click leaves the
        // word selected.
        s.selecting = true;
        break;
    case Click::Kind::Double: {
        const auto [from, to] = word_at(look.value, at);
        s.anchor = from;
        s.caret = to;
        break;
    }
    case Click::Kind::Triple:
        s.anchor = 0;
        s.caret = look.value.size();
        break;
    }
}

} // namespace

TextInputStyle default_text_input_style(TextInputStatus status) {
    TextInputStyle s;
    if (status == TextInputStatus::Focused)
        s.border.color = {0.45f, 0.45f, 0.45f, 1};
    if (status == TextInputStatus::Disabled)
        s.value = {0.5f, 0.5f, 0.5f, 1};
    return s;
}

// Puts the caret at the end only when focus is gained, so a repeated call keeps the caret and
// selection. The end is that of the value last laid out.
void TextInputState::focus() {
    if (!focused)
        caret = anchor = boundaries.back();
    focused = true;
}

// The caret and anchor are kept; drawing shows neither caret nor selection without focus.
void TextInputState::unfocus() {
    focused = false;
    selecting = false;
}

// The value may have been replaced since the offsets were set. Afterwards both lie within it and
// on character boundaries, as the slicing in replace_selection needs.
void clamp_to_value(TextInputState& s, const std::string& value) {
    s.caret = snap_back(value, s.caret);
    s.anchor = snap_back(value, s.anchor);
}

Node layout_text_input(TextInputState& s, const TextInputLook& look, const TextEngine& text,
                       const Limits& limits) {
    const float size = text_size(look, text);
    s.boundaries.clear();
    s.stops.clear();
    // Runs once even for an empty value, so both lists hold at least a 0 and back() is valid. A
    // one-byte character followed by a two-byte one gives the boundaries 0, 1 and 3.
    for (size_t at = 0;; at = next_boundary(look.value, at)) {
        s.boundaries.push_back(at);
        const std::string_view prefix(look.value.data(), at);
        // Whole prefixes are measured instead of adding up single characters, so kerning counts;
        // the cost is one measurement per character.
        s.stops.push_back(
            at == 0 ? 0 : text.measure(spec(look, text, prefix, {Limits::inf, Limits::inf})).width);
        if (at >= look.value.size())
            break;
    }
    const Size intrinsic{look.padding.horizontal() + s.stops.back(),
                         look.padding.vertical() + size * line_height};
    const Size box = limits.resolve(look.width, Length::shrink(), intrinsic);
    s.inner_width = std::fmax(0.0f, box.width - look.padding.horizontal());
    // Focus is dropped here because update_text_input returns early for a disabled field.
    if (!look.enabled)
        s.focused = false;
    reveal_caret(s);
    return Node::leaf(box);
}

// The caret and focus are included because layout also scrolls to the caret and may drop the
// focus. The placeholder is not, since it does not affect the size.
void hash_text_input(const TextInputState& s, const TextInputLook& look, LayoutHash& h) {
    h.text(look.value).word(look.enabled).padding(look.padding).number(look.size);
    h.font(look.font).length(look.width).word(s.caret).word(s.focused);
}

void draw_text_input(const TextInputState& s, const TextInputLook& look, Renderer& r,
                     const Rect& bounds, Cursor cursor, const Rect& viewport) {
    // The order ranks the states: disabled wins over focused, and focused over hovered.
    const TextInputStatus status = !look.enabled            ? TextInputStatus::Disabled
                                   : s.focused              ? TextInputStatus::Focused
                                   : cursor.is_over(bounds) ? TextInputStatus::Hovered
                                                            : TextInputStatus::Active;
    const TextInputStyle style = look.style(status);
    r.fill_quad(Quad{bounds, style.border}, style.background);
    const Rect inner = bounds.shrink(look.padding);
    const Rect clip = inner.intersect(viewport);
    // Scrolling shifts the text left. The y is the middle of the field because the spec centres
    // text vertically on its anchor.
    const Point anchor{inner.x - s.scroll, inner.y + inner.height / 2};
    // Wide enough for the whole text, so that the clip alone decides which scrolled part shows.
    const Size box{std::fmax(inner.width, s.stops.back()), inner.height};
    if (look.value.empty()) {
        r.fill_text(spec(look, r.text(), look.placeholder, box), anchor, style.placeholder, clip);
    } else {
        // Drawn before the text so that it lies behind it.
        if (s.focused && s.caret != s.anchor) {
            const float from = stop_at(s, selection_start(s)), to = stop_at(s, selection_end(s));
            r.with_clip(clip, [&] {
                r.fill_quad(Quad{{anchor.x + from, inner.y, to - from, inner.height}, {}},
                            style.selection);
            });
        }
        r.fill_text(spec(look, r.text(), look.value, box), anchor, style.value, clip);
    }
    if (s.focused && s.caret == s.anchor) {
        const float x = anchor.x + stop_at(s, s.caret);
        // The caret reaches half a pixel to each side of its stop, so at the field's edge the
        // plain inner rectangle would cut it.
        r.with_clip(inner.expand(1).intersect(viewport), [&] {
            r.fill_quad(Quad{{x - 0.5f, inner.y, 1, inner.height}, {}}, style.value);
        });
    }
}

TextInputOutcome update_text_input(TextInputState& s, const TextInputLook& look, const Event& e,
                                   const Rect& bounds, Cursor cursor, Instant now,
                                   Clipboard* clipboard, ShellFlags& flags) {
    TextInputOutcome out;
    if (!look.enabled)
        return out;
    const bool was_focused = s.focused;
    // Compared at the end to find out whether anything moved, whichever branch did it.
    const size_t caret = s.caret, anchor = s.anchor;
    if (event_as<mouse::CursorMoved>(e) || event_as<mouse::CursorLeft>(e)) {
        const bool over = event_as<mouse::CursorMoved>(e) && cursor.is_over(bounds);
        if (over != s.hovered)
            flags.redraw = true;
        s.hovered = over;
        // Only the caret follows; the anchor stays where the press put it. The pointer may be
        // outside the field, where the nearest boundary is taken.
        if (s.selecting && cursor.position())
            s.caret = offset_at(s, cursor.position()->x, bounds.x + look.padding.left);
    } else if (is_primary_press(e)) {
        if (!flags.captured && cursor.is_over(bounds)) {
            // Set directly instead of through focus(), which would move the caret to the end;
            // press() places it under the pointer.
            s.focused = true;
            press(s, look, bounds, *cursor.position(), now);
            flags.captured = true;
        } else {
            // A press elsewhere, or one already taken by another widget, ends the focus and is not
            // captured.
            s.unfocus();
        }
    } else if (is_primary_release(e) || is_primary_cancel(e)) {
        s.selecting = false;
    } else if (const auto* k = event_as<keyboard::KeyPressed>(e);
               k && s.focused && !flags.captured) {
        if (apply_key(s, look, *k, clipboard, out))
            flags.captured = true;
    }
    if (s.focused != was_focused)
        flags.focus_changed = true;
    // After an edit the stops still describe the old value, so this scroll is provisional; the
    // next layout measures again and repeats it.
    if (s.focused != was_focused || s.caret != caret || s.anchor != anchor || out.input) {
        reveal_caret(s);
        flags.redraw = true;
    }
    return out;
}

} // namespace platform::gui
