/*
 * Adds alignment offsets to a node's position, so centring it twice shifts it twice.
 */
#include "platform/gui/core/node.hpp"

namespace platform::gui {

void Node::align(Align x, Align y, Size space) {
    position.x += align_offset(x, space.width, size.width);
    position.y += align_offset(y, space.height, size.height);
}

} // namespace platform::gui
