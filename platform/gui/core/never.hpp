#pragma once

namespace platform::gui {

// The message type of widgets that publish nothing; such elements fit any parent.
struct Never {};

} // namespace platform::gui
