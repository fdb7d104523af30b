/*
 * Passes the element templates' damage group calls on to the renderer, and cleans the layout
 * numbers that widgets return so that a NaN or infinity can't spread into a parent's arithmetic.
 */
#include "platform/gui/widget/element.hpp"

#include "platform/gui/render/renderer.hpp"

#include <cmath>

namespace platform::gui::detail {

bool begin_group(Renderer& r, NodeId id, std::optional<uint64_t> drawn_from) {
    return r.begin_group(id, drawn_from);
}
uint64_t pass_of(const Renderer& r) {
    return r.pass();
}
void end_group(Renderer& r) {
    r.end_group();
}

bool drawable(const Rect& b) {
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.width) &&
           std::isfinite(b.height);
}

namespace {
// Infinity becomes 0 rather than a large size: -3, NaN and infinity all give 0, while 12.5 stays.
float sane(float v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}
} // namespace

void sanitise(Node& node) {
    node.size = {sane(node.size.width), sane(node.size.height)};
    // Negative positions are kept; only non-finite ones are replaced.
    if (!std::isfinite(node.position.x))
        node.position.x = 0;
    if (!std::isfinite(node.position.y))
        node.position.y = 0;
}

} // namespace platform::gui::detail

namespace platform::gui {

void begin_overlay_group(Renderer& r, NodeId owner) {
    r.begin_group(overlay_group_flag | owner);
}
void end_overlay_group(Renderer& r) {
    r.end_group();
}

} // namespace platform::gui
