#pragma once

#include "platform/gui/widget/element.hpp"

namespace bench_scene {

// An editor-sized page (1100 x 700): a header, 60 knobs, a 512-point scope and 64 chain dots,
// the scope and dots moving with the phase.
platform::gui::Element<platform::gui::Never> view(float phase);

} // namespace bench_scene
