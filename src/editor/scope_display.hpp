#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/render/renderer.hpp"
#include "src/editor/display_widget.hpp"
#include "tamsel/src/osc_buffer/osc_buffer.hpp"

#include <array>
#include <memory>

namespace vorlane {

struct ScopeRecord {
    std::shared_ptr<const tamsel::OscBuffer> buffer;
    gui::Color colour;
};

// One window of the output as a column-by-column min/max trace on a rounded backdrop.
void draw_scope_window(gui::Renderer& r, const gui::Rect& bounds,
                       const std::array<float, tamsel::kScopeWindowLength>& window,
                       gui::Color colour);

inline void draw_scope_display(gui::Renderer& r, const gui::Rect& bounds,
                               const ScopeRecord& record) {
    draw_scope_window(r, bounds,
                      record.buffer ? tamsel::read_scope_window(*record.buffer)
                                    : std::array<float, tamsel::kScopeWindowLength>{},
                      record.colour);
}

// The header's oscilloscope of the final output.
template <class Msg> using ScopeDisplay = DisplayWidget<Msg, ScopeRecord, draw_scope_display>;

} // namespace vorlane
