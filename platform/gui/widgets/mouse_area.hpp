#pragma once

#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widgets/wrapper.hpp"

#include <cstdint>
#include <optional>

namespace platform::gui {

struct MouseAreaState {
    bool hovered = false;
};

// What one event did to a mouse area; the area publishes the messages it has for them.
struct MouseAreaOutcome {
    bool pressed = false, released = false, entered = false, exited = false;
};
// The content has seen the event already: a press it captured is not the area's.
MouseAreaOutcome update_mouse_area(MouseAreaState&, const Event&, const Rect& bounds, Cursor,
                                   bool takes_press, bool takes_release, ShellFlags&);

// Messages for press, release, enter and exit around its content, and a cursor while hovered.
// Hover follows every pointer move the area receives, captured or not, and the window leave; a
// hovered area whose state is dropped still publishes its exit.
template <class Msg> class MouseArea final : public Wrapper<Msg> {
public:
    explicit MouseArea(Element<Msg> content) : Wrapper<Msg>(std::move(content)) {}

    VORLANE_GUI_SETTER(MouseArea, on_press, Msg, on_press_ = std::move(value))
    VORLANE_GUI_SETTER(MouseArea, on_release, Msg, on_release_ = std::move(value))
    VORLANE_GUI_SETTER(MouseArea, on_enter, Msg, on_enter_ = std::move(value))
    VORLANE_GUI_SETTER(MouseArea, on_exit, Msg, on_exit_ = std::move(value))
    VORLANE_GUI_SETTER(MouseArea, interaction, Interaction, interaction_ = value)

    Tag tag() const override { return Tag::of<MouseAreaState>(); }
    std::any state() const override { return MouseAreaState{}; }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        Wrapper<Msg>::update(tree, e, l, c, shell, vp);
        const auto out =
            update_mouse_area(tree.get<MouseAreaState>(), e, l.bounds(), c, on_press_.has_value(),
                              on_release_.has_value(), shell.flags());
        if (out.exited && on_exit_)
            shell.publish(*on_exit_);
        if (out.entered && on_enter_)
            shell.publish(*on_enter_);
        if (out.pressed)
            shell.publish(*on_press_);
        if (out.released)
            shell.publish(*on_release_);
    }
    // The content's own cursor wins where it has one (a switch inside a grab row shows its hand).
    Interaction mouse_interaction(const Tree& tree, Layout l, Cursor c,
                                  const Rect& vp) const override {
        const Interaction inner = Wrapper<Msg>::mouse_interaction(tree, l, c, vp);
        if (inner != Interaction::None)
            return inner;
        return c.is_over(l.bounds()) ? interaction_ : Interaction::None;
    }
    void dropped(Tree& tree, Shell<Msg>& shell) override {
        auto& state = tree.get<MouseAreaState>();
        if (state.hovered && on_exit_)
            shell.publish(*on_exit_);
        state.hovered = false;
        Wrapper<Msg>::dropped(tree, shell);
    }

private:
    std::optional<Msg> on_press_, on_release_, on_enter_, on_exit_;
    Interaction interaction_ = Interaction::None;
};

} // namespace platform::gui
