#pragma once

#include "platform/gui/core/color.hpp"
#include "platform/gui/render/renderer.hpp"
#include "src/editor/display_widget.hpp"
#include "src/editor/editor_messages.hpp"
#include "tamsel/src/string_snapshot/string_snapshot.hpp"

#include <memory>
#include <string_view>

namespace vorlane {

// What one string view draws: the shared snapshot and the section to emphasise.
struct StringViewRecord {
    std::shared_ptr<const tamsel::StringSnapshot> snapshot;
    EditorSection section = EditorSection::None;
};

gui::Color lerp_colour(gui::Color a, gui::Color b, float t);

// A soft column-by-column shade of a window on the chain, wrapping round the ring.
void draw_window_shading(gui::Renderer& r, const gui::Rect& area, gui::Color colour, float position,
                         float width, float intensity);

struct MarkerLabel {
    gui::Color colour;
    std::string_view label;
    bool with_arrow = false;
    float row_y = 0;
    float position = 0, width = 0;
    float signal = 0;
};
// A bracket over a window (split in two where it wraps), its centre tick, the label on a backdrop
// and, with the arrow, the signal's direction.
void draw_marker_label(gui::Renderer& r, const gui::Rect& area, const MarkerLabel& marker,
                       const gui::Rect& clip);

void draw_string_view(gui::Renderer& r, const gui::Rect& bounds,
                      const tamsel::StringSnapshotData& chain, EditorSection section);

inline void draw_string_view_record(gui::Renderer& r, const gui::Rect& bounds,
                                    const StringViewRecord& record) {
    draw_string_view(r, bounds,
                     record.snapshot ? tamsel::read_string_snapshot(*record.snapshot)
                                     : tamsel::StringSnapshotData{},
                     record.section);
}

// The live chain of the voice started last.
template <class Msg>
using StringView = DisplayWidget<Msg, StringViewRecord, draw_string_view_record>;

// The section a view emphasises: the one being edited, else the one pointed at.
inline EditorSection shown_section(EditorSection active, EditorSection hovered) {
    return active != EditorSection::None ? active : hovered;
}

} // namespace vorlane
