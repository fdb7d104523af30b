#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/core/geometry.hpp"
#include "platform/gui/render/display_list.hpp"
#include "platform/gui/render/geometry.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/text/text_engine.hpp"
#include "platform/gui/text/text_spec.hpp"

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::gui {

// Whether VORLANE_CHECK_DRAWING is set, as every test runs.
bool drawing_checks_requested();

// Records one pass into a display list in window coordinates, grouped per element. Nothing it
// records can latch cairo: non-finite quads and texts are dropped, and so is everything drawn
// under a non-finite translation.
class Renderer {
public:
    // Records into `storage`, emptied: a spent list's capacity spares the pass its allocations.
    // Subtrees drawn as in `last` are copied from it. Checked, they are recorded anyway and the
    // process stops where the copy would have differed.
    explicit Renderer(TextEngine& text, DisplayList storage = {}, const DisplayList* last = nullptr,
                      bool checked = drawing_checks_requested());

    void fill_quad(const Quad& quad, const Background& background);
    // anchor = the aligned corner or centre of the box; the text is clipped to `clip`.
    void fill_text(const TextSpec& spec, Point anchor, Color color, const Rect& clip);
    void draw_geometry(const Geometry& geometry, Point origin);

    void push_clip(const Rect& clip); // intersected with the enclosing clip
    void pop_clip();
    void push_translation(Vector offset);
    void pop_translation();
    template <class F> void with_clip(const Rect& r, F&& f) {
        push_clip(r);
        f();
        pop_clip();
    }
    template <class F> void with_translation(Vector v, F&& f) {
        push_translation(v);
        f();
        pop_translation();
    }

    // A damage group per element: commands belong to the innermost open group. With
    // `drawn_from`, a subtree the last list recorded from the same inputs at the same clip and
    // translation is copied from it instead, and false says no group was opened.
    bool begin_group(GroupId id, std::optional<uint64_t> drawn_from = std::nullopt);
    void end_group();
    // This pass's serial, unique in the process.
    uint64_t pass() const { return pass_; }

    TextEngine& text() { return text_; }
    const DisplayList& list() const { return list_; }
    DisplayList take(); // ends the pass; the renderer starts a fresh list

private:
    struct Offset {
        Vector sum; // the running sum of the open translations
        bool valid = true;
    };
    struct OpenGroup {
        uint32_t index;
        std::optional<uint32_t> last; // the same element's group in the last list
        bool compare = false;         // checked: recorded although it could have been copied
    };

    void start(DisplayList storage);
    // Built in place from its drawing: value-initialising a command and then filling it would
    // write every byte twice.
    template <class Draw> Command& append(const Rect& clip, Draw&& draw) {
        return list_.commands.emplace_back(std::forward<Draw>(draw), clip, Rect{},
                                           open_groups_.back().index);
    }
    void seal(Command& command, const Rect& bounds, uint64_t hash);
    std::optional<uint32_t> find_last(GroupId id);
    void copy_last(uint32_t index);
    bool same_as_last(uint32_t index, uint32_t last) const;

    TextEngine& text_;
    DisplayList list_;
    std::vector<Rect> clips_;
    std::vector<Offset> translations_;
    std::vector<OpenGroup> open_groups_;
    const DisplayList* last_;
    uint32_t last_next_ = 1; // where the last list's next group is looked for first
    std::unordered_map<GroupId, uint32_t> last_index_; // built on the first miss
    bool checked_;
    uint64_t pass_ = 0;
};

// The clip a renderer starts with: large enough for any window, small enough to stay finite.
Rect unbounded_clip();

} // namespace platform::gui
