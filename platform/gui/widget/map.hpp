#pragma once

#include "platform/gui/widget/element.hpp"

#include <functional>
#include <memory>
#include <type_traits>

namespace platform::gui {

template <class From, class To> class MappedOverlay final : public Overlay<To> {
public:
    MappedOverlay(std::unique_ptr<Overlay<From>> inner, const std::function<To(From&&)>& wrap)
        : inner_(std::move(inner)), wrap_(&wrap) {}
    Node layout(const TextEngine& t, Size window) override { return inner_->layout(t, window); }
    void draw(Renderer& r, const Style& s, Layout l, Cursor c) const override {
        inner_->draw(r, s, l, c);
    }
    void update(const Event& e, Layout l, Cursor c, Shell<To>& shell) override {
        auto inner = shell.template mapped<From>(*wrap_);
        inner_->update(e, l, c, inner);
    }
    Interaction mouse_interaction(Layout l, Cursor c) const override {
        return inner_->mouse_interaction(l, c);
    }
    bool interactive() const override { return inner_->interactive(); }
    bool is_over(Layout l, Cursor c) const override { return inner_->is_over(l, c); }
    NodeId owner() const override { return inner_->owner(); }
    void draw_grouped(Renderer& r, const Style& s, Layout l, Cursor c) const override {
        inner_->draw_grouped(r, s, l, c);
    }

private:
    std::unique_ptr<Overlay<From>> inner_;
    const std::function<To(From&&)>* wrap_;
};

// What Element::map builds, and what an element of another message type holds a message-free
// widget in (Held is then the widget itself: one allocation where a map over an Element<Never>
// takes two, and views build many texts and spaces a pass). Transparent: its tag, key, state and
// children are its child's, so wrapping or unwrapping an element in a map never resets its state.
template <class From, class To, class Held> class Map final : public Widget<To> {
public:
    Map(Held child, std::function<To(From&&)> wrap)
        : child_(std::move(child)), wrap_(std::move(wrap)) {}

    Axes<Length> size() const override { return held().size(); }
    Axes<Length> size_hint() const override { return held().size_hint(); }
    Node layout(Tree& t, const TextEngine& text, const Limits& l) override {
        return child_.layout(t, text, l);
    }
    void hash_layout(const Tree& t, LayoutHash& h) const override { child_.hash_layout(t, h); }
    void draw(const Tree& t, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        child_.draw(t, r, s, l, c, vp);
    }
    void hash_draw(const Tree& t, DrawHash& h, const Style& s, Layout l, Cursor c,
                   const Rect& vp) const override {
        child_.hash_draw(t, h, s, l, c, vp);
    }
    Tag tag() const override { return held().tag(); }
    std::any state() const override { return held().state(); }
    uint64_t key() const override { return held().key(); }
    std::vector<Tree> children() const override { return held().children(); }

    void diff(Tree& t, Widget<To>* previous, DiffContext<To>& cx) override {
        auto* before = dynamic_cast<Map*>(previous);
        // Drops of the previous children publish through the previous mapping.
        const auto& wrap = before ? before->wrap_ : wrap_;
        auto drops = cx.drops.template mapped<From>(wrap);
        DiffContext<From> inner{drops, cx.ids};
        held().diff(t, before ? &before->held() : nullptr, inner);
    }

    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<To>& shell,
                const Rect& vp) override {
        auto inner = shell.template mapped<From>(wrap_);
        held().update(t, e, l, c, inner, vp);
    }
    Interaction mouse_interaction(const Tree& t, Layout l, Cursor c,
                                  const Rect& vp) const override {
        return held().mouse_interaction(t, l, c, vp);
    }
    void operate(Tree& t, Layout l, Operation& op) override { held().operate(t, l, op); }
    std::unique_ptr<Overlay<To>> overlay(Tree& t, Layout l, const TextEngine& text,
                                         Vector translation) override {
        auto inner = held().overlay(t, l, text, translation);
        if (!inner)
            return nullptr;
        return std::make_unique<MappedOverlay<From, To>>(std::move(inner), wrap_);
    }
    void dropped(Tree& t, Shell<To>& shell) override {
        auto inner = shell.template mapped<From>(wrap_);
        held().dropped(t, inner);
    }
    // An element opens its widget's damage group itself; a widget held in place leaves that to
    // the element holding the map.
    bool transparent() const override {
        if constexpr (holds_element)
            return true;
        else
            return child_.transparent();
    }

private:
    static constexpr bool holds_element = std::is_same_v<Held, Element<From>>;

    // The widget held: the element's, or the widget itself.
    auto& held() {
        if constexpr (holds_element)
            return child_.widget();
        else
            return child_;
    }
    const auto& held() const {
        if constexpr (holds_element)
            return child_.widget();
        else
            return child_;
    }

    Held child_;
    std::function<To(From&&)> wrap_;
};

} // namespace platform::gui
