#pragma once

#include "platform/gui/core/clock.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/widget/element.hpp"
#include "platform/gui/widget/shell.hpp"
#include "platform/gui/widget/tree.hpp"

#include <optional>
#include <vector>

namespace platform::gui::test {

// The tree a runtime keeps between views: each view is reconciled into what the last one left,
// or makes the tree; with the font-free metrics and a shell that records what drops publish.
template <class Msg> class KeptTree {
public:
    void take(Element<Msg> next) {
        DiffContext<Msg> cx{drops_, ids_};
        if (root_)
            reconcile(tree_, next.widget(), &root_->widget(), cx);
        else
            tree_ = Tree::create(next.widget(), ids_);
        root_ = std::move(next);
    }

    Element<Msg>& root() { return *root_; }
    Tree& tree() { return tree_; }
    const Tree& tree() const { return tree_; }
    testing::FakeTextEngine& text() { return text_; }
    // For events delivered between passes.
    Shell<Msg> shell() { return Shell<Msg>::recording(published_, flags_, clock_); }

private:
    testing::FakeTextEngine text_;
    NodeIds ids_;
    std::vector<Msg> published_;
    ShellFlags flags_;
    FakeClock clock_;
    Shell<Msg> drops_ = Shell<Msg>::recording(published_, flags_, clock_);
    std::optional<Element<Msg>> root_;
    Tree tree_;
};

} // namespace platform::gui::test
