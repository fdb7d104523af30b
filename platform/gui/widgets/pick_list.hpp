#pragma once

#include "platform/gui/render/quad.hpp"
#include "platform/gui/text/font.hpp"
#include "platform/gui/widget/fluent.hpp"
#include "platform/gui/widget/widget.hpp"

#include <algorithm>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {

enum class PickListStatus : uint8_t { Active, Hovered, Opened };

struct PickListStyle {
    Color text_color{0.9f, 0.9f, 0.9f, 1};
    Color placeholder_color{0.5f, 0.5f, 0.5f, 1};
    Color handle_color{0.6f, 0.6f, 0.6f, 1};
    Background background{Color{0.15f, 0.15f, 0.15f, 1}};
    Border border;
    bool operator==(const PickListStyle&) const = default;
};
using PickListStyleFn = std::function<PickListStyle(PickListStatus)>;

// The open menu; the "selected" colours mark the row under the pointer, which starts at the
// current option.
struct PickListMenuStyle {
    Background background{Color{0.15f, 0.15f, 0.15f, 1}};
    Border border;
    Color text_color{0.8f, 0.8f, 0.8f, 1};
    Color selected_text_color{0.95f, 0.95f, 0.95f, 1};
    Background selected_background{Color{0.25f, 0.25f, 0.25f, 1}};
    bool operator==(const PickListMenuStyle&) const = default;
};

PickListStyle default_pick_list_style(PickListStatus);

struct PickListState {
    bool open = false;
    bool hovered = false; // the field, as last drawn
    std::optional<size_t> hovered_row;
    float scroll = 0;     // menu pixels above its top
    bool reveal = false;  // bring the hovered row into view at the next menu layout
    float row_height = 0; // of the menu, as last laid out
};

// Everything of a pick list but its option type: labels, the shown value, metrics and styles.
struct PickListLook {
    std::vector<std::string> labels;
    std::optional<std::string> selected_label; // need not be one of the labels
    std::optional<size_t> selected_index;
    std::string placeholder;
    Length width = Length::shrink();
    Padding padding{5, 10};
    std::optional<float> text_size;
    std::optional<Font> font;
    PickListStyleFn style = default_pick_list_style;
    PickListMenuStyle menu;
};

inline constexpr size_t pick_list_menu_rows = 12; // rows shown before the menu scrolls

Node layout_pick_list(const PickListLook&, const TextEngine&, const Limits&);
void hash_pick_list(const PickListLook&, LayoutHash&);
void draw_pick_list(const PickListLook&, const PickListState&, Renderer&, const Rect& bounds,
                    Cursor);
void hash_draw_pick_list(const PickListLook&, const PickListState&, DrawHash&, const Rect& bounds,
                         Cursor);
// A press on the field opens the menu (an open menu takes every press itself).
void update_pick_list(PickListState&, const PickListLook&, const Event&, const Rect& bounds, Cursor,
                      ShellFlags&);

// The menu is as wide as the field, below it, or above it when there is no room below.
Node layout_pick_list_menu(const PickListLook&, PickListState&, const TextEngine&,
                           const Rect& field, Size window);
void draw_pick_list_menu(const PickListLook&, const PickListState&, Renderer&, const Rect& menu);
// The row a press chose, even the current one; every press closes the menu and is consumed.
std::optional<size_t> update_pick_list_menu(const PickListLook&, PickListState&, const Event&,
                                            const Rect& menu, Cursor, ShellFlags&);

template <class T, class Msg> class PickListMenu;

// A field showing the selected value, labelled directly, and a menu of the options.
template <class T, class Msg> class PickList final : public Widget<Msg> {
public:
    using OnSelect = std::function<Msg(T)>;
    using Label = std::function<std::string(const T&)>;

    PickList(std::vector<T> options, std::optional<T> selected, OnSelect on_select, Label label)
        : options_(std::move(options)), on_select_(std::move(on_select)), label_(std::move(label)) {
        if (selected) {
            look_.selected_label = label_(*selected);
            if constexpr (std::equality_comparable<T>) {
                const auto at = std::find(options_.begin(), options_.end(), *selected);
                if (at != options_.end())
                    look_.selected_index = static_cast<size_t>(at - options_.begin());
            }
        }
    }

    VORLANE_GUI_SETTER(PickList, width, Length, look_.width = value)
    VORLANE_GUI_SETTER(PickList, padding, Padding, look_.padding = value)
    VORLANE_GUI_SETTER(PickList, text_size, float, look_.text_size = value)
    VORLANE_GUI_SETTER(PickList, font, Font, look_.font = value)
    VORLANE_GUI_SETTER(PickList, placeholder, std::string, look_.placeholder = std::move(value))
    VORLANE_GUI_SETTER(PickList, style, PickListStyleFn, look_.style = std::move(value))
    VORLANE_GUI_SETTER(PickList, menu_style, PickListMenuStyle, look_.menu = value)

    Tag tag() const override { return Tag::of<PickListState>(); }
    std::any state() const override { return PickListState{}; }
    Axes<Length> size() const override { return {look_.width, Length::shrink()}; }
    Node layout(Tree&, const TextEngine& text, const Limits& limits) override {
        if (look_.width.is_shrink())
            label_options(); // the widest sets the width
        return layout_pick_list(look_, text, limits);
    }
    void hash_layout(const Tree&, LayoutHash& h) const override { hash_pick_list(look_, h); }
    void draw(const Tree& tree, Renderer& r, const Style&, Layout l, Cursor c,
              const Rect&) const override {
        draw_pick_list(look_, tree.get<PickListState>(), r, l.bounds(), c);
    }
    void hash_draw(const Tree& tree, DrawHash& h, const Style&, Layout l, Cursor c,
                   const Rect&) const override {
        hash_draw_pick_list(look_, tree.get<PickListState>(), h, l.bounds(), c);
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect&) override {
        update_pick_list(tree.get<PickListState>(), look_, e, l.bounds(), c, shell.flags());
    }
    Interaction mouse_interaction(const Tree&, Layout l, Cursor c, const Rect&) const override {
        return c.is_over(l.bounds()) ? Interaction::Pointer : Interaction::None;
    }
    std::unique_ptr<Overlay<Msg>> overlay(Tree& tree, Layout l, const TextEngine&,
                                          Vector translation) override {
        auto& state = tree.get<PickListState>();
        if (!state.open)
            return nullptr;
        label_options();
        const Rect b = l.bounds();
        return std::make_unique<PickListMenu<T, Msg>>(*this, state,
                                                      Rect{b.position() + translation, b.size()});
    }

private:
    friend class PickListMenu<T, Msg>;

    // The options' labels, made when first needed: a closed list of fixed width, which most of a
    // view's are, never shows them.
    void label_options() {
        if (look_.labels.size() == options_.size())
            return;
        look_.labels.reserve(options_.size());
        for (const T& o : options_)
            look_.labels.push_back(label_(o));
    }

    std::vector<T> options_;
    OnSelect on_select_;
    Label label_;
    PickListLook look_;
};

template <class T, class Msg> class PickListMenu final : public Overlay<Msg> {
public:
    PickListMenu(PickList<T, Msg>& list, PickListState& state, Rect field)
        : list_(list), state_(state), field_(field) {}

    Node layout(const TextEngine& text, Size window) override {
        return layout_pick_list_menu(list_.look_, state_, text, field_, window);
    }
    void draw(Renderer& r, const Style&, Layout l, Cursor) const override {
        draw_pick_list_menu(list_.look_, state_, r, l.bounds());
    }
    void update(const Event& e, Layout l, Cursor c, Shell<Msg>& shell) override {
        if (auto row = update_pick_list_menu(list_.look_, state_, e, l.bounds(), c, shell.flags()))
            shell.publish(list_.on_select_(list_.options_[*row]));
    }
    Interaction mouse_interaction(Layout l, Cursor c) const override {
        return c.is_over(l.bounds()) ? Interaction::Pointer : Interaction::None;
    }

private:
    PickList<T, Msg>& list_;
    PickListState& state_;
    Rect field_;
};

} // namespace platform::gui
