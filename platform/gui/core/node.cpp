#include "platform/gui/core/node.hpp"

namespace platform::gui {

namespace {
float offset(Align a, float space, float size) {
    switch (a) {
        case Align::Start: return 0;
        case Align::Center: return (space - size) / 2;
        case Align::End: return space - size;
    }
    return 0;
}
}  // namespace

void Node::align(Align x, Align y, Size space) {
    position.x += offset(x, space.width, size.width);
    position.y += offset(y, space.height, size.height);
}

}  // namespace platform::gui
