#pragma once

#include "platform/gui/widget/element.hpp"

#include <exception>
#include <functional>
#include <memory>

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

// What Element::map builds. Transparent: its tag, key, state and children are its child's, so
// wrapping or unwrapping an element in a map never resets its state.
template <class From, class To> class Map final : public Widget<To> {
public:
    Map(Element<From> child, std::function<To(From&&)> wrap)
        : child_(std::move(child)), wrap_(std::move(wrap)) {}

    Axes<Length> size() const override { return child_.widget().size(); }
    Axes<Length> size_hint() const override { return child_.widget().size_hint(); }
    Node layout(Tree& t, const TextEngine& text, const Limits& l) override {
        return child_.layout(t, text, l);
    }
    void hash_layout(const Tree& t, LayoutHash& h) const override { child_.hash_layout(t, h); }
    void draw(const Tree& t, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        child_.draw(t, r, s, l, c, vp);
    }
    Tag tag() const override { return child_.widget().tag(); }
    std::any state() const override { return child_.widget().state(); }
    uint64_t key() const override { return child_.widget().key(); }
    std::vector<Tree> children() const override { return child_.widget().children(); }

    void diff(Tree& t, Widget<To>* previous, DiffContext<To>& cx) override {
        auto* before = dynamic_cast<Map*>(previous);
        // Drops of the previous children publish through the previous mapping.
        const auto& wrap = before ? before->wrap_ : wrap_;
        auto drops = cx.drops.template mapped<From>(wrap);
        DiffContext<From> inner{drops, cx.ids};
        child_.widget().diff(t, before ? &before->child_.widget() : nullptr, inner);
    }

    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<To>& shell,
                const Rect& vp) override {
        auto inner = shell.template mapped<From>(wrap_);
        child_.widget().update(t, e, l, c, inner, vp);
    }
    Interaction mouse_interaction(const Tree& t, Layout l, Cursor c,
                                  const Rect& vp) const override {
        return child_.widget().mouse_interaction(t, l, c, vp);
    }
    void operate(Tree& t, Layout l, Operation& op) override { child_.widget().operate(t, l, op); }
    std::unique_ptr<Overlay<To>> overlay(Tree& t, Layout l, const TextEngine& text,
                                         Vector translation) override {
        auto inner = child_.widget().overlay(t, l, text, translation);
        if (!inner)
            return nullptr;
        return std::make_unique<MappedOverlay<From, To>>(std::move(inner), wrap_);
    }
    void dropped(Tree& t, Shell<To>& shell) override {
        auto inner = shell.template mapped<From>(wrap_);
        child_.widget().dropped(t, inner);
    }
    bool transparent() const override { return true; }

private:
    Element<From> child_;
    std::function<To(From&&)> wrap_;
};

// A message-free widget held in place by an element of another message type: what such an
// element is made from, one allocation where a map over an Element<Never> takes two (views build
// many texts and spaces a pass). Its mapping is never called. Like Map it is transparent for
// state; unlike Map it opens the widget's own damage group, as it is the element's widget.
template <class W, class To> class Lifted final : public Widget<To> {
public:
    template <class V> explicit Lifted(V&& inner) : inner_(std::forward<V>(inner)) {}

    Axes<Length> size() const override { return inner_.size(); }
    Axes<Length> size_hint() const override { return inner_.size_hint(); }
    Node layout(Tree& t, const TextEngine& text, const Limits& l) override {
        return inner_.layout(t, text, l);
    }
    void hash_layout(const Tree& t, LayoutHash& h) const override { inner_.hash_layout(t, h); }
    void draw(const Tree& t, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        inner_.draw(t, r, s, l, c, vp);
    }
    Tag tag() const override { return inner_.tag(); }
    std::any state() const override { return inner_.state(); }
    uint64_t key() const override { return inner_.key(); }
    std::vector<Tree> children() const override { return inner_.children(); }

    void diff(Tree& t, Widget<To>* previous, DiffContext<To>& cx) override {
        auto* before = dynamic_cast<Lifted*>(previous);
        auto drops = cx.drops.template mapped<Never>(unreachable());
        DiffContext<Never> inner{drops, cx.ids};
        inner_.diff(t, before ? &before->inner_ : nullptr, inner);
    }
    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<To>& shell,
                const Rect& vp) override {
        auto inner = shell.template mapped<Never>(unreachable());
        inner_.update(t, e, l, c, inner, vp);
    }
    Interaction mouse_interaction(const Tree& t, Layout l, Cursor c,
                                  const Rect& vp) const override {
        return inner_.mouse_interaction(t, l, c, vp);
    }
    void operate(Tree& t, Layout l, Operation& op) override { inner_.operate(t, l, op); }
    std::unique_ptr<Overlay<To>> overlay(Tree& t, Layout l, const TextEngine& text,
                                         Vector translation) override {
        auto inner = inner_.overlay(t, l, text, translation);
        if (!inner)
            return nullptr;
        return std::make_unique<MappedOverlay<Never, To>>(std::move(inner), unreachable());
    }
    void dropped(Tree& t, Shell<To>& shell) override {
        auto inner = shell.template mapped<Never>(unreachable());
        inner_.dropped(t, inner);
    }
    bool transparent() const override { return inner_.transparent(); }

private:
    static const std::function<To(Never&&)>& unreachable() {
        static const std::function<To(Never &&)> never = [](Never&&) -> To { std::terminate(); };
        return never;
    }

    W inner_;
};

} // namespace platform::gui
