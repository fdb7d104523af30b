#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/event/cursor.hpp"
#include "platform/gui/event/event.hpp"
#include "platform/gui/render/display_list.hpp"
#include "platform/gui/runtime/program.hpp"

#include <optional>

namespace platform::gui {

// What a window shell (X11 or the simulator) drives, whatever the program's types.
class AnyRuntime {
public:
    virtual ~AnyRuntime() = default;
    // One event at a time, with the toolkit's current cursor.
    virtual void dispatch(const Event&, Cursor) = 0;
    // The shell's frame clock. `redraw_flag`: the plug-in's "shared inputs may have changed".
    // Returns the pass to draw when one is due. `shown`: the list last drawn, whose unchanged
    // subtrees the recording copies.
    virtual std::optional<DisplayList> tick(Instant now, bool redraw_flag,
                                            const DisplayList& shown) = 0;
    // Records the current pass; leaves the frame gating alone (tests, the first frame).
    virtual DisplayList record(const DisplayList& shown) = 0;
    // A list the shell is done with: the next recording reuses its storage.
    virtual void recycle(DisplayList spent) = 0;
    virtual Interaction interaction() const = 0;
    virtual WindowWish wish() const = 0;
    virtual Size logical() const = 0;
    // Hide and close: the shell has let go of everything held; whatever is still open closes.
    virtual void close() = 0;
};

} // namespace platform::gui
