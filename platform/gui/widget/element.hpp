#pragma once

#include "platform/gui/core/never.hpp"
#include "platform/gui/widget/pass_arena.hpp"
#include "platform/gui/widget/sized_leaf.hpp"

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <typeinfo>

namespace platform::gui {

template <class Msg> class Element;
template <class From, class To, class Held = Element<From>> class Map;

namespace detail {
// Damage groups and sanitising live in element.cpp, so this header needs no renderer.
// False when the subtree's commands were copied from the last pass: no group is left open.
bool begin_group(Renderer&, NodeId, std::optional<uint64_t> drawn_from);
void end_group(Renderer&);
uint64_t pass_of(const Renderer&);
bool drawable(const Rect& bounds);
void sanitise(Node&);

// A widget from the open pass arena goes back to its chunk, any other to the heap.
struct WidgetDeleter {
    PassArena::Chunk* chunk = nullptr;
    template <class W> void operator()(W* w) const noexcept {
        if (!chunk) {
            delete w;
            return;
        }
        w->~W();
        PassArena::release(chunk);
    }
};

template <class Msg> class Empty final : public SizedLeaf<Msg> {
public:
    Axes<Length> size() const override { return {Length::fixed(0), Length::fixed(0)}; }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    void hash_draw(const Tree&, DrawHash&, const Style&, Layout, Cursor,
                   const Rect&) const override {}
};
} // namespace detail

// Owns one type-erased widget. Message-free widgets fit any parent.
template <class Msg> class Element {
public:
    Element() : widget_(make<detail::Empty<Msg>>()) {}

    template <class W>
    requires std::derived_from<std::remove_cvref_t<W>, Widget<Msg>> ||
        std::derived_from<std::remove_cvref_t<W>, Widget<Never>>
        Element(W&& widget) { // NOLINT: implicit by design
        using Plain = std::remove_cvref_t<W>;
        if constexpr (std::derived_from<Plain, Widget<Msg>>) {
            widget_ = make<Plain>(std::forward<W>(widget));
        } else {
            widget_ = make<Map<Never, Msg, Plain>>(std::forward<W>(widget), unreachable());
        }
    }

    Element(Element<Never>&& display) requires(!std::is_same_v<Msg, Never>)
        : Element(std::move(display).template map_into<Msg>()) {}

    Element(Element&&) noexcept = default;
    Element& operator=(Element&&) noexcept = default;

    // The child publishes Msg, the parent receives To.
    template <class F, class To = std::invoke_result_t<F&, Msg&&>> Element<To> map(F&& wrap) && {
        return Element<To>(Element<To>::template make<Map<Msg, To>>(
            std::move(*this), std::function<To(Msg &&)>(std::forward<F>(wrap))));
    }

    // A message-free element as an element of any message type; its mapping is never called.
    template <class To> Element<To> map_into() && requires std::is_same_v<Msg, Never> {
        return Element<To>(Element<To>::template make<Map<Never, To>>(std::move(*this),
                                                                      Element<To>::unreachable()));
    }

    Widget<Msg>& widget() { return *widget_; }
    const Widget<Msg>& widget() const { return *widget_; }

    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) {
        Node node = widget_->layout(tree, text, limits);
        detail::sanitise(node);
        return node;
    }

    // The node and the widget's type go in too: a recreated node starts from a fresh state,
    // and another widget may read the same inputs differently.
    void hash_layout(const Tree& tree, LayoutHash& h) const {
        if (h.opted_out())
            return;
        const Widget<Msg>& w = *widget_;
        h.word(tree.id).word(reinterpret_cast<uintptr_t>(&typeid(w)));
        w.hash_layout(tree, h);
    }

    void draw(const Tree& tree, Renderer& renderer, const Style& style, Layout layout,
              Cursor cursor, const Rect& viewport) const {
        if (!detail::drawable(layout.bounds()))
            return;
        if (widget_->transparent()) {
            widget_->draw(tree, renderer, style, layout, cursor, viewport);
            return;
        }
        const auto inputs =
            drawn_from(tree, detail::pass_of(renderer), style, layout, cursor, viewport);
        if (!detail::begin_group(renderer, tree.id, inputs))
            return;
        widget_->draw(tree, renderer, style, layout, cursor, viewport);
        detail::end_group(renderer);
    }

    // A parent folds each child with what its draw() hands that child.
    void hash_draw(const Tree& tree, DrawHash& h, const Style& style, Layout layout, Cursor cursor,
                   const Rect& viewport) const {
        if (h.opted_out())
            return;
        if (const auto v = drawn_from(tree, h.pass(), style, layout, cursor, viewport))
            h.word(*v);
        else
            h.opt_out();
    }

private:
    template <class> friend class Element;
    using Owned = std::unique_ptr<Widget<Msg>, detail::WidgetDeleter>;

    explicit Element(Owned widget) : widget_(std::move(widget)) {}

    template <class W, class... Args> static Owned make(Args&&... args) {
        detail::WidgetDeleter deleter;
        void* block = PassArena::allocate(sizeof(W), alignof(W), deleter.chunk);
        if (!block)
            return Owned(new W(std::forward<Args>(args)...), deleter);
        try {
            return Owned(::new (block) W(std::forward<Args>(args)...), deleter);
        } catch (...) {
            PassArena::release(deleter.chunk);
            throw;
        }
    }

    // The mapping of a message-free child, which publishes nothing.
    static const std::function<Msg(Never&&)>& unreachable() {
        static const std::function<Msg(Never &&)> never = [](Never&&) -> Msg { std::terminate(); };
        return never;
    }

    // Worked out once a pass: a parent's fold and the child's own draw both ask.
    std::optional<uint64_t> drawn_from(const Tree& tree, uint64_t pass, const Style& style,
                                       Layout layout, Cursor cursor, const Rect& viewport) const {
        if (drawn_pass_ != pass) {
            const Widget<Msg>& w = *widget_;
            DrawHash h(pass);
            h.word(tree.id).word(reinterpret_cast<uintptr_t>(&typeid(w)));
            h.rect(layout.bounds()).color(style.text_color).rect(viewport);
            w.hash_draw(tree, h, style, layout, cursor, viewport);
            drawn_ = h.value();
            drawn_pass_ = pass;
        }
        return drawn_;
    }

    Owned widget_;
    mutable std::optional<uint64_t> drawn_;
    mutable uint64_t drawn_pass_ = 0;
};

} // namespace platform::gui

#include "platform/gui/widget/map.hpp"
