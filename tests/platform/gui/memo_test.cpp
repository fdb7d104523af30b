#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/render/renderer.hpp"
#include "platform/gui/runtime/last_layout.hpp"
#include "platform/gui/widget/sized_leaf.hpp"
#include "platform/gui/widgets/memo.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/kept_tree.hpp"

#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui {
namespace {

using Msg = std::string;

// A 20 x 10 quad of one colour.
class Swatch final : public SizedLeaf<Msg> {
public:
    explicit Swatch(Color colour) : colour_(colour) {}
    Axes<Length> size() const override { return {Length::fixed(20), Length::fixed(10)}; }
    void draw(const Tree&, Renderer& r, const Style&, Layout l, Cursor,
              const Rect&) const override {
        r.fill_quad({l.bounds()}, colour_);
    }
    void hash_draw(const Tree&, DrawHash& h, const Style&, Layout, Cursor,
                   const Rect&) const override {
        h.color(colour_);
    }

private:
    Color colour_;
};

// As tall as the events it has seen: a layout that folds a state the events change.
class Grower final : public Widget<Msg> {
public:
    Axes<Length> size() const override { return {Length::fixed(20), Length::shrink()}; }
    Node layout(Tree& t, const TextEngine&, const Limits&) override {
        return Node::leaf({20, static_cast<float>(t.get<int>())});
    }
    void hash_layout(const Tree& t, LayoutHash& h) const override {
        h.word(static_cast<uint64_t>(t.get<int>()));
    }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    Tag tag() const override { return Tag::of<int>(); }
    std::any state() const override { return 0; }
    void update(Tree& t, const Event&, Layout, Cursor, Shell<Msg>&, const Rect&) override {
        ++t.get<int>();
    }
};

struct Inputs {
    Color colour{1, 0, 0, 1};
    std::string label = "Drive";
    uint64_t key = 1; // what the memo is told; a key that misses an input keeps it
    bool memoised = true;
};

// Views of a memoised row beside a text, reconciled into one tree, laid out and recorded as the
// runtime does; counts the builder's calls.
class Passes {
public:
    explicit Passes(bool checked = false) : checked_(checked) {}

    void pass(const Inputs& in) {
        Element<Msg> next = view(in);
        kept_.take(std::move(next));
        (void)layout_.update(kept_.root(), kept_.tree(), kept_.text(), {200, 100});
        node_ = layout_.node();
        Renderer r(kept_.text(), {}, nullptr, false);
        kept_.root().draw(kept_.tree(), r, Style{}, Layout(node_), Cursor::unavailable(),
                          {0, 0, 200, 100});
        list_ = r.take();
    }

    // A pointer move delivered to the whole tree between passes.
    void move_pointer() {
        auto shell = kept_.shell();
        kept_.root().widget().update(kept_.tree(), mouse::Event{mouse::CursorMoved{{5, 5}}},
                                     Layout(node_), Cursor::unavailable(), shell, {0, 0, 200, 100});
    }

    int builds() const { return builds_; }
    const Node& node() const { return node_; }
    const Tree& tree() const { return kept_.tree(); }
    const DisplayList& list() const { return list_; }

private:
    Element<Msg> view(const Inputs& in) {
        auto build = [this, colour = in.colour, label = in.label] {
            ++builds_;
            return Element<Msg>(Row<Msg>().push(Swatch(colour)).push(Text(label)).push(Grower()));
        };
        Element<Msg> row = in.memoised ? memo<Msg>(in.key, build, checked_) : build();
        return Column<Msg>().push(std::move(row)).push(Text("Tone"));
    }

    test::KeptTree<Msg> kept_;
    LastLayout layout_{false};
    Node node_;
    DisplayList list_;
    int builds_ = 0;
    bool checked_;
};

std::vector<NodeId> ids_of(const Tree& t) {
    std::vector<NodeId> out{t.id};
    for (const Tree& c : t.children)
        for (NodeId id : ids_of(c))
            out.push_back(id);
    return out;
}

std::vector<uint64_t> hashes_of(const DisplayList& list) {
    std::vector<uint64_t> out;
    for (const auto& g : list.groups)
        out.push_back(g.hash);
    return out;
}

TEST(Memo, AnEqualKeyKeepsTheSubtreeAndAnotherBuildsItAgain) {
    Passes passes;
    Inputs in;
    passes.pass(in);
    const auto ids = ids_of(passes.tree());
    const auto drawn = hashes_of(passes.list());
    EXPECT_EQ(passes.builds(), 1);

    passes.pass(in);
    EXPECT_EQ(passes.builds(), 1);
    EXPECT_EQ(ids_of(passes.tree()), ids);
    EXPECT_EQ(hashes_of(passes.list()), drawn);

    in.colour = {0, 0, 1, 1};
    in.key = 2;
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 2);
    EXPECT_EQ(ids_of(passes.tree()), ids); // the same shape: every node keeps its state
    EXPECT_NE(hashes_of(passes.list()), drawn);

    // What is taken over is what the last key built, drawn as a fresh tree would be.
    passes.pass(in);
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 2);
    Passes fresh;
    fresh.pass(in);
    EXPECT_EQ(hashes_of(passes.list()), hashes_of(fresh.list()));
}

TEST(Memo, AnEventThatReachesTheKeptSubtreeHasItsLayoutFoldedAgain) {
    Passes passes;
    Inputs in;
    passes.pass(in);
    passes.pass(in);
    const Node before = passes.node();
    passes.move_pointer(); // the grower grows
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 1);
    EXPECT_NE(passes.node(), before);
}

TEST(Memo, AMemoWhereTheLastPassHadNoneBuilds) {
    Passes passes;
    Inputs in;
    in.memoised = false;
    passes.pass(in);
    in.memoised = true;
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 2);
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 2);
}

TEST(MemoDeathTest, ACheckedMemoBuildsEveryPassAndStopsOnAKeyThatMissesAnInput) {
    Passes passes(true);
    Inputs in;
    passes.pass(in);
    passes.pass(in);
    EXPECT_EQ(passes.builds(), 2);
    in.label = "Tone"; // read by the builder, left out of the key
    EXPECT_DEATH(passes.pass(in), "its key misses an input");
}

} // namespace
} // namespace platform::gui
