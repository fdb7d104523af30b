/*
 * Adds gradient stops one by one, returning the gradient so calls chain.
 */
#include "platform/gui/render/quad.hpp"

namespace platform::gui {

Linear& Linear::add_stop(float offset, Color color) {
    if (count < stops.size())
        stops[count++] = {offset, color};
    return *this;
}

} // namespace platform::gui
