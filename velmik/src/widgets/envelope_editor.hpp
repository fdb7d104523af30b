/*
 * Declares a widget that edits four envelope parameters it points to but does not own. The widget
 * itself holds only its look and those pointers, while whatever must last from one event to the
 * next sits in EnvelopeEditorState, which tag() and state() hand to the tree. Curve points are
 * worked out afresh from the parameters at each call of geometry(), and envelope_handle_at() tests
 * the pointer against them.
 */
#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/widget/widget.hpp"
#include "velmik/src/widgets/param_edit.hpp"

#include <cstdint>
#include <optional>

namespace velmik {

namespace gui = platform::gui;

// The values 0 to 2 double as indices into the handle arrays of drawing and hit testing, and None
// lies outside them.
enum class EnvelopeHandle : uint8_t {
    AttackPeak = 0,
    DecaySustain = 1,
    ReleaseEnd = 2,
    None = 255
};

struct EnvelopeEditorState {
    std::optional<gui::Click> last_click;
    // The pointer position and the normalized values at the press. They have a meaning only while
    // dragged is not None.
    float anchor_x = 0, anchor_y = 0;
    float start_attack = 0, start_decay = 0, start_sustain = 0, start_release = 0;
    gui::keyboard::Modifiers modifiers;
    EnvelopeHandle dragged = EnvelopeHandle::None;
    // Decides which of two overlapping handles gives way at the next pick.
    EnvelopeHandle last_dragged = EnvelopeHandle::None;
    EnvelopeHandle hovered = EnvelopeHandle::None;
};

// The graph and its curve points, from the bounds and the current values.
struct EnvelopeGeometry {
    // The area inside the padding; start and release_end lie on its bottom edge.
    gui::Rect graph;
    gui::Point start, attack_peak, corner, sustain_end, release_end;
};

// One ADSR envelope as a curve over a filled area, edited by dragging three handles.
class EnvelopeEditor final : public gui::Widget<ParamEdit> {
public:
    EnvelopeEditor(FloatParameter& attack, FloatParameter& decay, FloatParameter& sustain,
                   FloatParameter& release, gui::Color colour);

    // The height is that of the graph panel; labels add their row to it.
    gui::Length width = gui::Length::fill(), height = gui::Length::fixed(100);
    // Taken from references, so set from construction on; the parameters must outlive the widget.
    FloatParameter *attack, *decay, *sustain, *release;
    gui::Color colour;
    bool labels = false;

    EnvelopeGeometry geometry(const gui::Rect& bounds) const;

    gui::Axes<gui::Length> size() const override;
    gui::Node layout(gui::Tree&, const gui::TextEngine&, const gui::Limits&) override;
    // Labels count here because they change the height. Parameter values do not, since they only
    // move the curve within its bounds.
    void hash_layout(const gui::Tree&, gui::LayoutHash& h) const override {
        h.length(width).length(height).word(labels);
    }
    void draw(const gui::Tree&, gui::Renderer&, const gui::Style&, gui::Layout, gui::Cursor,
              const gui::Rect& viewport) const override;
    void hash_draw(const gui::Tree&, gui::DrawHash&, const gui::Style&, gui::Layout, gui::Cursor,
                   const gui::Rect&) const override;
    gui::Tag tag() const override { return gui::Tag::of<EnvelopeEditorState>(); }
    std::any state() const override { return EnvelopeEditorState{}; }
    void update(gui::Tree&, const gui::Event&, gui::Layout, gui::Cursor, gui::Shell<ParamEdit>&,
                const gui::Rect&) override;
    gui::Interaction mouse_interaction(const gui::Tree&, gui::Layout, gui::Cursor,
                                       const gui::Rect&) const override;
    void dropped(gui::Tree&, gui::Shell<ParamEdit>&) override;
};

// Returns None when no handle lies within 11 px of the point.
EnvelopeHandle envelope_handle_at(const EnvelopeEditor&, const EnvelopeEditorState&,
                                  const gui::Rect& bounds, float x, float y);
void end_envelope_handle_edit(const EnvelopeEditor&, const ParamEditShell&, EnvelopeHandle);

} // namespace velmik
