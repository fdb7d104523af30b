#pragma once

#include "platform/gui/core/node.hpp"
#include "platform/gui/event/cursor.hpp"
#include "platform/gui/event/event.hpp"
#include "platform/gui/widget/shell.hpp"
#include "platform/gui/widget/style.hpp"
#include "platform/gui/widget/tree.hpp"

#include <memory>
#include <vector>

namespace platform::gui {

class Renderer;
class TextEngine;

// Overlay groups live apart from element ids, which count up from 1.
constexpr NodeId overlay_group_flag = NodeId{1} << 63;
void begin_overlay_group(Renderer&, NodeId owner);
void end_overlay_group(Renderer&);

// Content drawn above the base tree (menus, tooltips). Built from tree state after each layout and
// discarded before the next reconciliation, so it may point into the state.
template <class Msg> class Overlay {
public:
    virtual ~Overlay() = default;
    virtual Node layout(const TextEngine&, Size window) = 0; // the whole window is its space
    virtual void draw(Renderer&, const Style&, Layout, Cursor) const = 0;
    virtual void update(const Event&, Layout, Cursor, Shell<Msg>&) {}
    virtual Interaction mouse_interaction(Layout, Cursor) const { return Interaction::None; }
    virtual bool interactive() const { return true; } // tooltips: false
    // Whether the cursor is over something this overlay owns (the base then sees no cursor).
    virtual bool is_over(Layout layout, Cursor cursor) const {
        return interactive() && cursor.is_over(layout.bounds());
    }
    // The NodeId of the widget whose state it shows: its damage group is keyed by it.
    virtual NodeId owner() const { return 0; }
    // Each overlay draws in a damage group of its own.
    virtual void draw_grouped(Renderer& r, const Style& s, Layout l, Cursor c) const {
        begin_overlay_group(r, owner());
        draw(r, s, l, c);
        end_overlay_group(r);
    }
};

} // namespace platform::gui
