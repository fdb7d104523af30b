#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/geometry.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/text/shaped_run.hpp"
#include "platform/gui/text/text_spec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

namespace platform::gui {

using GroupId = uint64_t; // an element's NodeId; 0 for commands outside any group

struct QuadCommand {
    Quad quad;
    Background background;
};

struct TextCommand {
    std::shared_ptr<const ShapedRun> run;
    Size bounds;
    float line_height = 1.3f;
    Align align_x = Align::Start, align_y = Align::Start;
    Point anchor;
    Color color;
    std::string_view content() const { return run->content; }
    float size() const { return run->size; }
    const FaceInfo& face() const { return run->face; }
};

struct GeometryCommand {
    Geometry geometry;
    Point origin;
};

// Everything in window coordinates (logical px); bounds are what the command may touch, clipped.
struct Command {
    // A constructor, not an aggregate, so a list can build a command in place: clang 14 cannot
    // build an aggregate from parentheses.
    template <class Draw>
    Command(Draw&& d, const Rect& c, const Rect& b, uint32_t g)
        : draw(std::forward<Draw>(d)), clip(c), bounds(b), group(g) {}

    std::variant<QuadCommand, TextCommand, GeometryCommand> draw;
    Rect clip;
    Rect bounds;
    uint32_t group = 0; // index into DisplayList::groups
    uint64_t hash = 0;  // FNV-1a over what it draws, clip and bounds aside
};

struct Group {
    GroupId id = 0;
    uint64_t hash = 0; // FNV-1a over the group's own commands, in order
    Rect bounds;       // union of its commands' bounds
    // The element's whole subtree: these commands, and the groups from this one to end_group.
    uint32_t first_command = 0, end_command = 0, end_group = 0;
    // What the subtree was recorded from, at its clip and translation; none: not kept.
    std::optional<uint64_t> drawn_from;
};

struct DisplayList {
    std::vector<Command> commands;
    std::vector<Group> groups;

    template <class T>
    std::vector<const T*> all() const { // tests: every command of one kind, in order
        std::vector<const T*> out;
        for (const auto& c : commands)
            if (const T* t = std::get_if<T>(&c.draw))
                out.push_back(t);
        return out;
    }
};

} // namespace platform::gui
