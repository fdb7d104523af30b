/*
 * Lays out, draws and updates a drop-down field and the menu that opens from it. A press on the
 * field toggles the open flag and sets reveal; the menu's next layout then marks the selected row,
 * scrolls to it and stores the row height. Menu drawing and hit testing read that stored height
 * and the scroll offset from the shared PickListState, so the menu must be laid out before either.
 * A press while the menu handles events closes it and may return the index of a label.
 */
#include "platform/gui/widgets/pick_list.hpp"

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/text/builtin_glyphs.hpp"
#include "platform/gui/widgets/pointer.hpp"
#include "platform/gui/widgets/scrolling.hpp"

#include <cmath>

namespace platform::gui {

namespace {

constexpr float line_height = 1.3f;
constexpr float row_padding = 4; // above and below each menu row

// Measuring, row heights and drawing all resolve the size here, so that a label is drawn at the
// size it was measured with.
float text_size(const PickListLook& look, const TextEngine& text) {
    return look.text_size.value_or(text.default_text_size());
}

Font font(const PickListLook& look, const TextEngine& text) {
    return look.font.value_or(text.default_font());
}

// The chevron and the room before it.
float handle_room(float size) {
    // The chevron is centred half a text size from the inner right edge. At size 16 the room is
    // 24: 16 around the chevron and 8 before it.
    return 1.5f * size;
}

float row_height(const PickListLook& look, const TextEngine& text) {
    // At text size 16 a row is 16 * 1.3 + 2 * 4 = 28.8 high.
    return text_size(look, text) * line_height + 2 * row_padding;
}

void draw_label(Renderer& r, const PickListLook& look, std::string_view content, const Rect& box,
                Color color, const Rect& clip) {
    const TextSpec spec{content,      box.size(),           text_size(look, r.text()),
                        line_height,  font(look, r.text()), Align::Start,
                        Align::Center};
    // The anchor is the middle of the box's left edge, to go with the centred vertical alignment;
    // what runs past the clip is cut off.
    r.fill_text(spec, {box.x, box.y + box.height / 2}, color, clip);
}

PickListStatus field_status(const PickListState& state, const Rect& bounds, Cursor cursor) {
    // An open menu outranks the pointer, so the field keeps its Opened look while the cursor is
    // over the rows.
    return state.open               ? PickListStatus::Opened
           : cursor.is_over(bounds) ? PickListStatus::Hovered
                                    : PickListStatus::Active;
}

void close(PickListState& state, ShellFlags& flags) {
    state.open = false;
    flags.captured = true;
    flags.layout_invalid = true; // the menu overlay goes
    flags.redraw = true;
}

} // namespace

PickListStyle default_pick_list_style(PickListStatus status) {
    PickListStyle s;
    s.border = {status == PickListStatus::Active ? Color{0.3f, 0.3f, 0.3f, 1}
                                                 : Color{0.5f, 0.5f, 0.5f, 1},
                1, 4};
    return s;
}

Node layout_pick_list(const PickListLook& look, const TextEngine& text, const Limits& limits) {
    const float size = text_size(look, text);
    float widest = 0;
    // Measuring every label, not just the shown one, keeps a shrinking field from changing width
    // with the selection. Other widths skip this cost and leave widest at 0.
    if (look.width.is_shrink()) {
        const auto measure = [&](std::string_view s) {
            widest = std::fmax(widest, text.measure({s,
                                                     {Limits::inf, Limits::inf},
                                                     size,
                                                     line_height,
                                                     font(look, text),
                                                     Align::Start,
                                                     Align::Start})
                                           .width);
        };
        for (const auto& label : look.labels)
            measure(label);
        if (look.selected_label)
            measure(*look.selected_label);
        measure(look.placeholder);
    }
    // With 20 of horizontal and 10 of vertical padding, size 16 and a widest label of 80, this
    // gives 20 + 80 + 24 = 124 by 10 + 20.8 = 30.8.
    const Size intrinsic{look.padding.horizontal() + widest + handle_room(size),
                         look.padding.vertical() + size * line_height};
    return Node::leaf(limits.resolve(look.width, Length::shrink(), intrinsic));
}

void hash_pick_list(const PickListLook& look, LayoutHash& h) {
    // Folds what layout_pick_list reads from the look; an input added there and missed here could
    // leave an old layout in use.
    h.length(look.width).padding(look.padding).number(look.text_size).font(look.font);
    if (!look.width.is_shrink())
        return; // the field's width is not its labels'
    // The count marks where the labels end and the selected label and placeholder begin.
    h.word(look.labels.size());
    for (const auto& label : look.labels)
        h.text(label);
    // The flag tells no selection from a selected label that is empty.
    h.word(look.selected_label.has_value())
        .text(look.selected_label.value_or(""))
        .text(look.placeholder);
}

void draw_pick_list(const PickListLook& look, const PickListState& state, Renderer& r,
                    const Rect& bounds, Cursor cursor) {
    const PickListStyle style = look.style(field_status(state, bounds, cursor));
    r.fill_quad(Quad{bounds, style.border}, style.background);
    const float size = text_size(look, r.text());
    const Rect inner = bounds.shrink(look.padding);
    // A field narrower than the chevron's room gets an empty label box instead of a negative
    // width.
    const Rect label_box{inner.x, inner.y, std::fmax(0.0f, inner.width - handle_room(size)),
                         inner.height};
    if (look.selected_label) {
        draw_label(r, look, *look.selected_label, label_box, style.text_color, label_box);
    } else if (!look.placeholder.empty()) {
        draw_label(r, look, look.placeholder, label_box, style.placeholder_color, label_box);
    }
    Frame frame(bounds.size());
    // The frame has its own origin at the field's corner, hence the subtraction of bounds.x. A
    // field at x 100, 124 wide, with 10 of right padding and size 16 puts the centre at 214 - 8 -
    // 100 = 106.
    const Point center{inner.right() - size / 2 - bounds.x, bounds.height / 2};
    frame.stroke(chevron_path(center, 0.55f * size),
                 {style.handle_color, 1.25f, LineCap::Round, LineJoin::Round, std::nullopt});
    r.draw_geometry(std::move(frame).into_geometry(), bounds.position());
}

// The status stands for the pointer and the open menu; the engine's defaults are the renderer's.
void hash_draw_pick_list(const PickListLook& look, const PickListState& state, DrawHash& h,
                         const Rect& bounds, Cursor cursor) {
    const PickListStyle style = look.style(field_status(state, bounds, cursor));
    // The style's results are folded rather than the status, so statuses that a style paints alike
    // fold alike.
    h.color(style.text_color).color(style.placeholder_color).color(style.handle_color);
    h.background(style.background).border(style.border);
    h.padding(look.padding).number(look.text_size).font(look.font);
    h.flag(look.selected_label.has_value()).text(look.selected_label.value_or(""));
    // The full list of labels is left out, because the field draws only the selected one or the
    // placeholder.
    h.text(look.placeholder);
}

void update_pick_list(PickListState& state, const PickListLook&, const Event& e, const Rect& bounds,
                      Cursor cursor, ShellFlags& flags) {
    if (event_as<mouse::CursorMoved>(e) || event_as<mouse::CursorLeft>(e)) {
        const bool over = event_as<mouse::CursorMoved>(e) && cursor.is_over(bounds);
        // Drawing asks the cursor itself; the flag limits redraws to moves that cross the field's
        // edge.
        if (over != state.hovered)
            flags.redraw = true;
        state.hovered = over;
        return;
    }
    // close() sets captured, so with the same flags a press that shut the menu fails this test
    // instead of opening it again.
    if (flags.captured || !is_primary_press(e) || !cursor.is_over(bounds))
        return;
    state.open = !state.open;
    // Asks the next menu layout to bring the selected row into view.
    state.reveal = true;
    flags.captured = true;
    flags.layout_invalid = true; // the menu overlay comes or goes
    flags.redraw = true;
}

Node layout_pick_list_menu(const PickListLook& look, PickListState& state, const TextEngine& text,
                           const Rect& field, Size window) {
    const float row = row_height(look, text);
    // Kept for drawing and hit testing, which get no text engine to work it out from.
    state.row_height = row;
    const size_t n = look.labels.size();
    const float wanted = row * static_cast<float>(std::min(n, pick_list_menu_rows));
    const float below = window.height - field.bottom(), above = field.y;
    float top = field.bottom(), height = wanted;
    // The menu flips above the field only when it does not fit below and either fits above or
    // finds more room there. In a window 600 high, a field from 500 to 530 leaves 70 below; a menu
    // of 144 goes above, with its top at 356.
    if (wanted > below && (wanted <= above || above > below)) {
        height = std::fmin(wanted, above);
        top = field.y - height;
    } else {
        height = std::fmin(wanted, std::fmax(below, 0.0f));
    }
    if (state.reveal) {
        // Scrolls just far enough to show the selected row as the last one. With rows of 30 and a
        // height of 150, row 7 starts at 210 and gives 210 + 30 - 150 = 90, while row 2 fits and
        // gives 0. Clearing reveal lets later layouts keep the user's own scrolling.
        state.hovered_row = look.selected_index;
        const float at = row * static_cast<float>(look.selected_index.value_or(0));
        state.scroll = at + row > height ? at + row - height : 0;
        state.reveal = false;
    }
    // Repeated on every layout, since the labels or the room may have changed since the offset was
    // set.
    state.scroll = clamp_scroll(state.scroll, row * static_cast<float>(n), height);
    Node node = Node::leaf({field.width, std::fmax(0.0f, height)});
    node.move_to({field.x, top});
    return node;
}

void draw_pick_list_menu(const PickListLook& look, const PickListState& state, Renderer& r,
                         const Rect& menu) {
    const PickListMenuStyle& style = look.menu;
    r.fill_quad(Quad{menu, style.border}, style.background);
    const float row = state.row_height;
    r.with_clip(menu, [&] {
        for (size_t i = 0; i < look.labels.size(); ++i) {
            const float y = menu.y + row * static_cast<float>(i) - state.scroll;
            // Rows wholly outside the menu are skipped; those partly inside are drawn and cut by
            // the clip.
            if (y + row <= menu.y || y >= menu.bottom())
                continue;
            const Rect box{menu.x, y, menu.width, row};
            // With no hovered row the comparison is false for every index.
            const bool marked = state.hovered_row == i;
            if (marked)
                r.fill_quad(Quad{box, {}}, style.selected_background);
            // The side padding is the field's, so the menu's labels line up with the label in the
            // field.
            const Rect text_box =
                box.shrink({row_padding, look.padding.right, row_padding, look.padding.left});
            draw_label(r, look, look.labels[i], text_box,
                       marked ? style.selected_text_color : style.text_color, menu);
        }
    });
}

std::optional<size_t> update_pick_list_menu(const PickListLook& look, PickListState& state,
                                            const Event& e, const Rect& menu, Cursor cursor,
                                            ShellFlags& flags) {
    const float row = state.row_height;
    const auto hovered = [&]() -> std::optional<size_t> {
        // Guards the division below against a row height of zero, and cursor.position() against a
        // cursor that is not over the menu.
        if (!(row > 0) || !cursor.is_over(menu))
            return std::nullopt;
        // With rows of 30 and a scroll of 90, a cursor 40 below the menu's top gives 130 / 30,
        // which is row 4. An index past the last label yields none.
        const float y = cursor.position()->y - menu.y + state.scroll;
        const auto i = static_cast<size_t>(std::fmax(0.0f, std::floor(y / row)));
        return i < look.labels.size() ? std::optional<size_t>(i) : std::nullopt;
    };
    if (event_as<mouse::CursorMoved>(e)) {
        // Moving off the rows leaves the last mark in place.
        if (auto i = hovered(); i && i != state.hovered_row) {
            state.hovered_row = i;
            flags.redraw = true;
        }
        return std::nullopt;
    }
    if (const auto* wheel = event_as<mouse::WheelScrolled>(e)) {
        if (!cursor.is_over(menu))
            return std::nullopt;
        state.scroll = clamp_scroll(state.scroll - wheel_pixels(*wheel),
                                    row * static_cast<float>(look.labels.size()), menu.height);
        // The rows have moved under a resting pointer, so the mark is worked out again from the
        // new offset.
        if (auto i = hovered())
            state.hovered_row = i;
        flags.captured = true;
        flags.redraw = true;
        return std::nullopt;
    }
    if (!event_as<mouse::ButtonPressed>(e) && !event_as<touch::FingerPressed>(e))
        return std::nullopt;
    // Any button or finger closes the menu, inside or outside it, but only a primary press on a
    // row chooses. An empty result also comes from events that close nothing; state.open tells the
    // two apart.
    const auto chosen = is_primary_press(e) ? hovered() : std::nullopt;
    close(state, flags);
    return chosen;
}

} // namespace platform::gui
