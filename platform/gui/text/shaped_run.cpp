/*
 * Turns an anchor and two alignments into pen positions and bounds for the lines of a shaped run,
 * all derived from one line box height.
 */
#include "platform/gui/text/shaped_run.hpp"

#include <algorithm>

namespace platform::gui {

namespace {

// With anchor 100 and extent 40, Start gives 100, Center 80 and End 60.
float aligned_start(Align align, float anchor, float extent) {
    switch (align) {
    case Align::Start:
        return anchor;
    case Align::Center:
        return anchor - extent / 2;
    case Align::End:
        return anchor - extent;
    }
    return anchor;
}

} // namespace

Size ShapedRun::extent(float line_height) const {
    float widest = 0;
    for (const auto& line : lines)
        widest = std::max(widest, line.width);
    return {widest, static_cast<float>(lines.size()) * line_height * size};
}

// `line` must be less than lines.size(). For size 10, line height 1.3, ascent 8 and descent 2, the
// box is 13 and the baseline lies (13 - 10) / 2 + 8 = 9.5 below its top.
Point ShapedRun::pen_origin(size_t line, Point anchor, Align x, Align y, float line_height) const {
    const float box = line_height * size;
    const float top = aligned_start(y, anchor.y, extent(line_height).height);
    // The face's ascent and descent are centred in the line box.
    const float baseline = (box - (ascent + descent)) / 2 + ascent;
    return {aligned_start(x, anchor.x, lines[line].width),
            top + static_cast<float>(line) * box + baseline};
}

Rect ShapedRun::placed_bounds(Point anchor, Align x, Align y, float line_height) const {
    const Size whole = extent(line_height);
    Rect bounds(aligned_start(x, anchor.x, whole.width), aligned_start(y, anchor.y, whole.height),
                whole.width, whole.height);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Point pen = pen_origin(i, anchor, x, y, line_height);
        // Ink is stored relative to the pen, so it is moved there before it can widen the bounds.
        const Rect& ink = lines[i].ink;
        bounds = bounds.unite({ink.x + pen.x, ink.y + pen.y, ink.width, ink.height});
    }
    return bounds;
}

} // namespace platform::gui
