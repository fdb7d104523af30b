#pragma once

#include "platform/gui/render/display_list.hpp"

#include <variant>
#include <vector>

namespace velmik::test {

// The points of every stroked path in drawing order, in window coordinates.
inline std::vector<std::vector<platform::gui::Point>>
stroked_lines(const platform::gui::DisplayList& list) {
    namespace gui = platform::gui;
    std::vector<std::vector<gui::Point>> out;
    for (const auto* g : list.all<gui::GeometryCommand>()) {
        auto& line = out.emplace_back();
        for (const auto& s : std::get<gui::StrokeOp>(g->geometry.ops().at(0)).path.segments())
            line.push_back(s.point + gui::Vector{g->origin.x, g->origin.y});
    }
    return out;
}

} // namespace velmik::test
