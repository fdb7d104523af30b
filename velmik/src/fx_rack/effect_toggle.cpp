/*
 * Draws the switch and turns a mouse or finger press into parameter edits. Whether it is on is
 * read from the parameter each time, so the widget keeps no copy; the only state it stores is the
 * hover flag in the tree, written by update and read by draw and hash_draw.
 */
#include "velmik/src/fx_rack/effect_toggle.hpp"

#include "velmik/src/widgets/control_support.hpp"
#include "velmik/src/widgets/drawing.hpp"

namespace velmik {

namespace {
constexpr float disabled_alpha = 0.35f;
constexpr float thumb_radius = 7;
} // namespace

void EffectToggle::draw(const gui::Tree& tree, gui::Renderer& r, const gui::Style&,
                        gui::Layout layout, gui::Cursor, const gui::Rect&) const {
    const gui::Rect b = layout.bounds();
    const bool on = param->normalized_value() > 0.5f;
    // On takes precedence over hover, so hovering changes the track only while the switch is off.
    gui::Color track = on                                      ? accent
                       : tree.get<EffectToggleState>().hovered ? palette::hover
                                                               : palette::track;
    gui::Color thumb = on ? palette::background : palette::subtle;
    if (disabled) {
        track = track.with_alpha(track.a * disabled_alpha);
        thumb = thumb.with_alpha(disabled_alpha);
    }
    fill_rounded_rect(r, b, track, 9);
    // The thumb's centre sits 9 from either end, at 21 or 9 of the 30 width; its radius of 7
    // leaves a rim of 2.
    const float cx = on ? b.x + extent.width - 9 : b.x + 9;
    fill_circle(r, thumb, cx, b.y + 9, thumb_radius);
}

void EffectToggle::hash_draw(const gui::Tree& tree, gui::DrawHash& h, const gui::Style&,
                             gui::Layout, gui::Cursor, const gui::Rect&) const {
    // Covers what draw reads: the parameter and its value, hover, accent and disabled. Anything
    // new that draw depends on belongs here too.
    h.word(reinterpret_cast<uintptr_t>(param)).word(ParamRef(*param).value_key());
    h.flag(tree.get<EffectToggleState>().hovered).color(accent).flag(disabled);
}

void EffectToggle::update(gui::Tree& tree, const gui::Event& e, gui::Layout layout, gui::Cursor c,
                          gui::Shell<ParamEdit>& shell, const gui::Rect&) {
    auto& st = tree.get<EffectToggleState>();
    if (disabled) {
        // Clears a hover left from before the switch was disabled, since moves are no longer
        // followed.
        set_look_flag(st.hovered, false, shell);
        return;
    }
    const bool over = c.is_over(layout.bounds());
    if (is_pointer_move(e)) {
        set_look_flag(st.hovered, over, shell);
    } else if ((is_left_press(e) || gui::event_as<gui::touch::FingerPressed>(e)) && over) {
        // It flips what it shows; a Set only when that differs from the unmodulated value.
        const bool turn_on = !(param->normalized_value() > 0.5f);
        shell.publish(begin_edit(*param));
        // With modulation the shown state can be off while the unmodulated value is already on. A
        // press then asks for on, finds it set, and publishes only Begin and End.
        if (turn_on != param->unmodulated_value())
            shell.publish(set_edit(*param, turn_on ? 1.0f : 0.0f));
        shell.publish(end_edit(*param));
        shell.request_redraw();
        shell.capture_event();
    }
}

gui::Interaction EffectToggle::mouse_interaction(const gui::Tree&, gui::Layout layout,
                                                 gui::Cursor c, const gui::Rect&) const {
    return !disabled && c.is_over(layout.bounds()) ? gui::Interaction::Pointer
                                                   : gui::Interaction::None;
}

} // namespace velmik
