#pragma once

#include "platform/gui/widgets/wrapper.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform::gui {

// Whether VORLANE_CHECK_DRAWING is set, as every test runs.
bool memo_checks_requested();
[[noreturn]] void report_stale_memo();

// A subtree built by `build` only when the last pass had no memo of this kind here or one with
// another key: otherwise the new memo takes over the elements built then, with the lengths and
// anything else they worked out, and the view skips building, reconciling and dropping them. The
// key must fold everything `build` reads. `build` runs during reconciliation, after the view has
// returned, so it holds values or references to the state, never to the view's locals. Checked,
// it builds anyway and stops the process where the kept subtree, or the layout fold kept with
// it, folds otherwise than the new one.
template <class Msg, class Build> class Memo final : public Wrapper<Msg> {
public:
    Memo(uint64_t key, Build build, bool checked)
        : key_(key), build_(std::move(build)), checked_(checked) {}

    Tag tag() const override { return Tag::of<Memo>(); }
    // A node is made with its child's, so a memo that meets no memo of its kind builds here.
    std::vector<Tree> children() const override {
        const_cast<Memo*>(this)->build();
        return Wrapper<Msg>::children();
    }
    void diff(Tree& tree, Widget<Msg>* previous, DiffContext<Msg>& cx) override {
        auto* before = dynamic_cast<Memo*>(previous);
        const bool same = before && before->key_ == key_ && !before->items_.empty();
        if (same)
            layout_hash_ = before->layout_hash_;
        if (same && !checked_) {
            this->items_.swap(before->items_);
            return;
        }
        build();
        Wrapper<Msg>::diff(tree, previous, cx);
        if (same)
            kept_ = std::move(before->items_);
    }
    // The subtree's fold is kept with it until something reaches its tree: events, operations
    // and layout may change the states that some widgets fold.
    void hash_layout(const Tree& tree, LayoutHash& h) const override {
        if (!layout_hash_ || checked_) {
            LayoutHash inner;
            Wrapper<Msg>::hash_layout(tree, inner);
            if (layout_hash_ && *layout_hash_ != inner.value())
                report_stale_memo();
            layout_hash_ = inner.value();
        }
        if (*layout_hash_)
            h.word(**layout_hash_);
        else
            h.opt_out();
    }
    Node layout(Tree& tree, const TextEngine& text, const Limits& limits) override {
        layout_hash_.reset();
        return Wrapper<Msg>::layout(tree, text, limits);
    }
    void update(Tree& tree, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect& vp) override {
        layout_hash_.reset();
        Wrapper<Msg>::update(tree, e, l, c, shell, vp);
    }
    void operate(Tree& tree, Layout l, Operation& op) override {
        layout_hash_.reset();
        Wrapper<Msg>::operate(tree, l, op);
    }
    void draw(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
              const Rect& vp) const override {
        if (!kept_.empty() && l.child_count() == 1)
            check(tree.children[0], r, s, l.child(0), c, vp);
        Wrapper<Msg>::draw(tree, r, s, l, c, vp);
    }

private:
    void build() {
        if (this->items_.empty())
            this->items_.push_back(build_());
    }

    // The kept subtree against the one built in its place, over the same node.
    void check(const Tree& tree, Renderer& r, const Style& s, Layout l, Cursor c,
               const Rect& vp) const {
        LayoutHash kept_layout, built_layout;
        kept_[0].hash_layout(tree, kept_layout);
        this->items_[0].hash_layout(tree, built_layout);
        DrawHash kept_drawing(detail::pass_of(r)), built_drawing(detail::pass_of(r));
        kept_[0].hash_draw(tree, kept_drawing, s, l, c, vp);
        this->items_[0].hash_draw(tree, built_drawing, s, l, c, vp);
        if (kept_layout.value() != built_layout.value() ||
            kept_drawing.value() != built_drawing.value())
            report_stale_memo();
    }

    uint64_t key_;
    Build build_;
    bool checked_;
    typename Wrapper<Msg>::Items kept_; // checked: what the last pass built, compared while drawing
    // The content's layout fold, none when it opts out; unset until worked out.
    mutable std::optional<std::optional<uint64_t>> layout_hash_;
};

template <class Msg, class Build>
Element<Msg> memo(uint64_t key, Build build, bool checked = memo_checks_requested()) {
    return Memo<Msg, Build>(key, std::move(build), checked);
}

} // namespace platform::gui
