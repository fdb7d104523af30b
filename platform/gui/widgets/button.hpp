/*
 * Wraps one content element in a pressable box with padding, a look chosen by status and an
 * optional message. Events go to the content first and then to update_button, whose armed flag
 * lives in the Tree as ButtonState and so outlasts the widget, which each view rebuilds. Drawing
 * and its hash both call the style function with the current status and hand the content the
 * resulting text colour, so a change to one must be made in the other.
 */
#pragma once

#include "platform/gui/layout/container.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/parent.hpp"

#include <functional>
#include <optional>

namespace platform::gui {

enum class ButtonStatus : uint8_t { Active, Hovered, Pressed, Disabled };

struct ButtonStyle {
    std::optional<Background> background;
    Color text_color{0.9f, 0.9f, 0.9f, 1};
    Border border;
    bool operator==(const ButtonStyle&) const = default;
};
using ButtonStyleFn = std::function<ButtonStyle(ButtonStatus)>;

ButtonStyle default_button_style(ButtonStatus);

// The state machine behind every button: arming on a press inside, clicking on a release inside.
struct ButtonState {
    // Set by a press inside and cleared by the release, a cancel or an event that finds the button
    // disabled; it stays set while the cursor wanders outside.
    bool armed = false;
    ButtonStatus shown = ButtonStatus::Active; // the status last drawn, to ask for redraws
};
ButtonStatus button_status(const ButtonState&, bool enabled, const Rect& bounds, Cursor);
// True when the press completed a click; captures what it consumes.
bool update_button(ButtonState&, bool enabled, const Event&, const Rect& bounds, Cursor,
                   ShellFlags&);
void draw_button_background(Renderer&, const Rect& bounds, const ButtonStyle&);

// A press inside captures and arms; the message goes out on the release inside, a release
// outside only disarms. Without a message the button is disabled.
template <class Msg> class Button final : public Parent<Msg> {
public:
    // The content is items_[0] and its state is tree.children[0]; layout relies on both being
    // there.
    explicit Button(Element<Msg> content) { this->items_.push_back(std::move(content)); }

    VORLANE_GUI_SETTER(Button, on_press, Msg, on_press_ = std::move(value))
    VORLANE_GUI_SETTER(Button, padding, Padding, padding_ = value)
    VORLANE_GUI_SETTER(Button, width, Length, width_ = value)
    VORLANE_GUI_SETTER(Button, height, Length, height_ = value)
    VORLANE_GUI_SETTER(Button, style, ButtonStyleFn, style_ = std::move(value))

    Tag tag() const override { return Tag::of<ButtonState>(); }
    std::any state() const override { return ButtonState{}; }
    Axes<Length> size() const override { return {width_, height_}; }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        auto lay = [&](const Limits& l) {
            return this->items_[0].layout(tree.children[0], text, l);
        };
        return container_layout(limits, width_, height_, Limits::inf, Limits::inf, padding_,
                                Align::Start, Align::Start, lay);
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        // The message and the style function are left out because layout reads neither; a new
        // setting that affects the box has to be folded here.
        h.padding(padding_).length(width_).length(height_);
        this->hash_children(tree, h, 1);
    }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        const ButtonStyle look =
            style_(button_status(tree.get<ButtonState>(), enabled(), l.bounds(), c));
        draw_button_background(r, l.bounds(), look);
        Style inner = s;
        inner.text_color = look.text_color;
        Parent<Msg>::draw(tree, r, inner, l, c, vp);
    }
    void hash_draw(const Tree& tree, DrawHash& h, const Style& s, Layout l, Cursor c,
                   const Rect& vp) const override {
        const ButtonStyle look =
            style_(button_status(tree.get<ButtonState>(), enabled(), l.bounds(), c));
        // The look is folded instead of the status: the default style paints Hovered and Pressed
        // alike, so going from one to the other leaves this part of the fold unchanged.
        h.background(look.background).border(look.border).color(look.text_color);
        Style inner = s;
        inner.text_color = look.text_color;
        Parent<Msg>::hash_draw(tree, h, inner, l, c, vp);
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        Parent<Msg>::update(tree, e, l, c, shell, vp);
        // A press the content captured must not arm the button around it, while broadcast events
        // go on so that the armed state can follow them.
        if (shell.is_event_captured() && !is_broadcast(e))
            return;
        // A true result implies enabled(), so on_press_ holds a value. It is copied into publish,
        // which leaves the message in place for another click on the same widget.
        if (update_button(tree.get<ButtonState>(), enabled(), e, l.bounds(), c, shell.flags()))
            shell.publish(*on_press_);
    }
    Interaction mouse_interaction(const Tree&, Layout l, Cursor c, const Rect&) const override {
        return enabled() && c.is_over(l.bounds()) ? Interaction::Pointer : Interaction::None;
    }

private:
    bool enabled() const { return on_press_.has_value(); }

    std::optional<Msg> on_press_;
    Padding padding_{5, 10};
    Length width_ = Length::shrink(), height_ = Length::shrink();
    ButtonStyleFn style_ = default_button_style;
};

} // namespace platform::gui
