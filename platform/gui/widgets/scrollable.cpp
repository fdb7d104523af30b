/*
 * Keeps the offset of a vertical viewport in range and works its scrollbar. Layout records the
 * content and viewport heights in the shared state and clamps the offset to them; the thumb, the
 * drag and the wheel all read those heights, so they rely on the last layout. Drawing maps the
 * offset to a thumb position, and a drag or a press on the rail maps the pointer back to an
 * offset.
 */
#include "platform/gui/widgets/scrollable.hpp"

#include "platform/gui/widgets/pointer.hpp"
#include "platform/gui/widgets/scrolling.hpp"

#include <cmath>

namespace platform::gui {

namespace {

constexpr float min_thumb = 16;

// The largest offset. It is 0 when the content fits, so callers test it before they divide by it
// or offer to scroll.
float most(const ScrollableState& s) {
    return std::fmax(0.0f, s.content_height - s.viewport_height);
}

// Moves the thumb's top to follow the pointer.
void follow(ScrollableState& s, const Rect& bounds, float thumb_height, float pointer_y) {
    // Needs a grab. In bounds 100 high, a 20 px thumb has 80 px of travel; with 300 px to scroll,
    // a thumb top of 40 gives 40 / 80 * 300 = 150.
    const float travel = bounds.height - thumb_height;
    const float top = pointer_y - *s.grab - bounds.y;
    s.offset =
        clamp_scroll(travel > 0 ? top / travel * most(s) : 0, s.content_height, s.viewport_height);
}

} // namespace

std::optional<Rect> scrollbar_thumb(const ScrollableState& s, const Rect& bounds, float width) {
    if (!(most(s) > 0) || !(s.content_height > 0))
        return std::nullopt;
    // A 200 px viewport on 1000 px of content gets a 40 px thumb; on 10000 px the share would be
    // 4, so it is raised to 16. A bar lower than that caps it.
    const float h = std::fmin(
        bounds.height, std::fmax(min_thumb, bounds.height * s.viewport_height / s.content_height));
    const float y = bounds.y + (bounds.height - h) * (s.offset / most(s));
    return Rect{bounds.right() - width, y, width, h};
}

bool update_scrollbar(ScrollableState& s, const Event& e, const Rect& bounds, Cursor cursor,
                      float width, ShellFlags& flags) {
    // A held thumb is handled before the captured flag and the hit tests, so a drag goes on
    // outside the bounds.
    if (s.grab) {
        if (event_as<mouse::CursorMoved>(e) && cursor.position()) {
            if (auto thumb = scrollbar_thumb(s, bounds, width))
                follow(s, bounds, thumb->height, cursor.position()->y);
            flags.redraw = true;
        } else if (is_primary_release(e) || is_primary_cancel(e)) {
            s.grab.reset();
        } else {
            return false;
        }
        flags.captured = true;
        return true;
    }
    const auto thumb = scrollbar_thumb(s, bounds, width);
    if (!thumb || flags.captured || !is_primary_press(e) || !cursor.is_over(bounds))
        return false;
    const Point p = *cursor.position();
    if (p.x < thumb->x)
        return false;
    if (thumb->contains(p)) {
        s.grab = p.y - thumb->y;
    } else { // a press on the rail brings the thumb's middle there
        s.grab = thumb->height / 2;
        follow(s, bounds, thumb->height, p.y);
    }
    flags.captured = true;
    flags.redraw = true;
    return true;
}

void update_scroll_wheel(ScrollableState& s, const Event& e, const Rect& bounds, Cursor cursor,
                         ShellFlags& flags) {
    const auto* wheel = event_as<mouse::WheelScrolled>(e);
    if (!wheel || flags.captured || !cursor.is_over(bounds) || !(most(s) > 0))
        return;
    s.offset = clamp_scroll(s.offset - wheel_pixels(*wheel), s.content_height, s.viewport_height);
    flags.captured = true;
    flags.redraw = true;
}

Node scrollable_layout(ScrollableState& s, Length width, Length height, const Limits& limits,
                       FunctionRef<Node(const Limits&)> layout_content) {
    const Limits own = limits.width(width).height(height);
    // The height is unbounded so that the content reports its full height, which the scroll range
    // is derived from.
    Node content = layout_content(Limits({0, 0}, {own.max().width, Limits::inf}).compress_y());
    const Size size = own.resolve(width, height, content.size);
    s.content_height = content.size.height;
    s.viewport_height = size.height;
    // Content that shrank or a viewport that grew can leave the old offset past the new end.
    s.offset = clamp_scroll(s.offset, s.content_height, s.viewport_height);
    // With no thumb left to drag, a lingering grab would go on hiding the cursor from the content.
    if (!(most(s) > 0))
        s.grab.reset();
    std::vector<Node> nodes;
    nodes.push_back(std::move(content));
    return Node::with_children(size, std::move(nodes));
}

void draw_scrollbar(Renderer& r, const ScrollableState& s, const Rect& bounds, float width) {
    const auto thumb = scrollbar_thumb(s, bounds, width);
    if (!thumb)
        return;
    const Color color = s.grab ? Color{1, 1, 1, 0.35f} : Color{1, 1, 1, 0.2f};
    r.fill_quad(Quad{*thumb, {{0, 0, 0, 0}, 0, width / 2}}, color);
}

} // namespace platform::gui
