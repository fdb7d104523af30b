#pragma once

#include "platform/gui/event/click.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/text/font.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/widget.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

enum class TextInputStatus : uint8_t { Active, Hovered, Focused, Disabled };

struct TextInputStyle {
    Background background{Color{0.12f, 0.12f, 0.12f, 1}};
    Border border{{0.3f, 0.3f, 0.3f, 1}, 1, 4};
    Color icon{0.5f, 0.5f, 0.5f, 1};
    Color placeholder{0.5f, 0.5f, 0.5f, 1};
    Color value{0.9f, 0.9f, 0.9f, 1};
    Color selection{0.3f, 0.5f, 0.9f, 0.4f};
    bool operator==(const TextInputStyle&) const = default;
};
using TextInputStyleFn = std::function<TextInputStyle(TextInputStatus)>;

TextInputStyle default_text_input_style(TextInputStatus);

// What survives a pass: focus, caret and selection anchor (byte offsets on code point
// boundaries), the horizontal scroll, and the laid-out positions of the boundaries.
struct TextInputState final : Focusable {
    bool focused = false, hovered = false, selecting = false;
    size_t caret = 0, anchor = 0;
    float scroll = 0;
    std::optional<Click> last_click;
    std::vector<size_t> boundaries{0}; // of the value, ascending
    std::vector<float> stops{0};       // the x of each boundary from the text's start
    float inner_width = 0;

    bool is_focused() const override { return focused; }
    void focus() override; // the caret goes to the end
    void unfocus() override;
};

struct TextInputLook {
    std::string placeholder, value;
    bool enabled = false;
    Padding padding{5};
    std::optional<float> size;
    std::optional<Font> font;
    Length width = Length::fill();
    TextInputStyleFn style = default_text_input_style;
};

// What an event asks of the view: a new value, or a submit.
struct TextInputOutcome {
    std::optional<std::string> input;
    bool submit = false;
};

// The caret and anchor back on the value's boundaries after the view changed it.
void clamp_to_value(TextInputState&, const std::string& value);
Node layout_text_input(TextInputState&, const TextInputLook&, const TextEngine&, const Limits&);
// The layout also scrolls the caret into view and unfocuses a disabled field.
void hash_text_input(const TextInputState&, const TextInputLook&, LayoutHash&);
void draw_text_input(const TextInputState&, const TextInputLook&, Renderer&, const Rect& bounds,
                     Cursor, const Rect& viewport);
TextInputOutcome update_text_input(TextInputState&, const TextInputLook&, const Event&,
                                   const Rect& bounds, Cursor, Instant now, Clipboard*,
                                   ShellFlags&);

// A one-line field over a value the view owns. Typing publishes on_input with the whole new
// text; Enter publishes on_submit and is captured; Escape and the up and down arrows are left to
// the window's listeners. Without on_input the field is disabled.
template <class Msg> class TextInput final : public Widget<Msg> {
public:
    TextInput(std::string placeholder, std::string value) {
        look_.placeholder = std::move(placeholder);
        look_.value = std::move(value);
    }

    VORLANE_GUI_SETTER(TextInput, id, WidgetId, id_ = std::move(value))
    VORLANE_GUI_SETTER(TextInput, on_input, std::function<Msg(std::string)>,
                       (on_input_ = std::move(value), look_.enabled = static_cast<bool>(on_input_)))
    VORLANE_GUI_SETTER(TextInput, on_submit, Msg, on_submit_ = std::move(value))
    VORLANE_GUI_SETTER(TextInput, padding, Padding, look_.padding = value)
    VORLANE_GUI_SETTER(TextInput, size, float, look_.size = value)
    VORLANE_GUI_SETTER(TextInput, font, Font, look_.font = value)
    VORLANE_GUI_SETTER(TextInput, width, Length, look_.width = value)
    VORLANE_GUI_SETTER(TextInput, style, TextInputStyleFn, look_.style = std::move(value))

    Tag tag() const override { return Tag::of<TextInputState>(); }
    std::any state() const override { return TextInputState{}; }
    Axes<Length> size() const override { return {look_.width, Length::shrink()}; }
    void diff(Tree& tree, Widget<Msg>*, DiffContext<Msg>&) override {
        clamp_to_value(tree.get<TextInputState>(), look_.value);
    }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        return layout_text_input(tree.get<TextInputState>(), look_, text, limits);
    }
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        hash_text_input(tree.get<TextInputState>(), look_, h);
    }
    void draw(const Tree& tree, Renderer& r, const Style&, Layout l, Cursor c,
              const Rect& vp) const override {
        draw_text_input(tree.get<TextInputState>(), look_, r, l.bounds(), c, vp);
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect&) override {
        auto out = update_text_input(tree.get<TextInputState>(), look_, e, l.bounds(), c,
                                     shell.now(), shell.clipboard(), shell.flags());
        if (out.input && on_input_)
            shell.publish(on_input_(std::move(*out.input)));
        if (out.submit && on_submit_)
            shell.publish(*on_submit_);
    }
    Interaction mouse_interaction(const Tree&, Layout l, Cursor c, const Rect&) const override {
        return look_.enabled && c.is_over(l.bounds()) ? Interaction::Text : Interaction::None;
    }
    // A disabled field never takes the focus, not even by id.
    void operate(Tree& tree, Layout, Operation& op) override {
        if (look_.enabled)
            op.focusable(tree.get<TextInputState>(), id_ ? &*id_ : nullptr);
    }

private:
    TextInputLook look_;
    std::optional<WidgetId> id_;
    std::function<Msg(std::string)> on_input_;
    std::optional<Msg> on_submit_;
};

} // namespace platform::gui
