/*
 * Tests that LastLayout keeps the node of the previous pass while the inputs of the layout are
 * unchanged, and lays out again once one differs. Each view is reconciled into a kept tree and
 * then offered to the LastLayout, whose layouts() count tells a kept pass from a new one. Leaves
 * that do not report their inputs show the two other outcomes: a layout on every pass, and a stale
 * node that the checked mode refuses.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/runtime/last_layout.hpp"
#include "platform/gui/widgets/scrollable.hpp"
#include "platform/gui/widgets/text.hpp"
#include "tests/platform/gui/kept_tree.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform::gui {
namespace {

using Msg = std::string;

// What the view below is built from.
struct Look {
    std::string label = "Cutoff";
    std::optional<Font> font;
    float spacing = 4;
    Padding padding{8};
    // Width of the space under the label, not of the column or the container.
    Length width = Length::fill();
    Align align = Align::Start;
    bool extra_row = false;
    bool scrolls = false;
};

// Feeds each field of Look into one place of the view, so a test can change a single input and
// leave the rest equal.
Element<Msg> view_of(const Look& look) {
    Column<Msg> column;
    Text label(look.label);
    if (look.font)
        label.font(*look.font);
    column.spacing(look.spacing).align_x(look.align).push(std::move(label));
    column.push(Space(look.width, Length::fixed(10)));
    if (look.extra_row)
        column.push(Space::height(Length::fixed(3)));
    Element<Msg> body = Container<Msg>(std::move(column)).padding(look.padding);
    // The body stands above 900 of filler in a viewport 100 high, so the content is taller than
    // 900 whatever the body measures. The scrollable becomes the root widget, which puts its state
    // on the root of the tree.
    if (look.scrolls)
        body = Scrollable<Msg>(
                   Column<Msg>().push(std::move(body)).push(Space::height(Length::fixed(900))))
                   .height(Length::fixed(100));
    return body;
}

// A leaf that lays out at `side` but folds nothing of it.
class Forgetful final : public Widget<Msg> {
public:
    explicit Forgetful(float side) : side_(side) {}
    Axes<Length> size() const override { return {Length::shrink(), Length::shrink()}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(Length::shrink(), Length::shrink(), {side_, side_}));
    }
    // With nothing folded, a side of 10 and one of 20 look the same to LastLayout although
    // layout() gives different nodes.
    void hash_layout(const Tree&, LayoutHash&) const override {}
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}

private:
    float side_;
};

// Views reconciled into one tree and laid out through a LastLayout, as the runtime does.
class Passes {
public:
    explicit Passes(bool checked = false) : layout_(checked) {}

    void reconcile(Element<Msg> next) { kept_.take(std::move(next)); }
    // Reconciling comes first because the layout runs on the tree, which has to match the new root
    // by then.
    void pass(Element<Msg> next, Size window = {300, 200}) {
        reconcile(std::move(next));
        (void)layout_.update(kept_.root(), kept_.tree(), kept_.text(), window);
    }
    // Laid out afresh, for comparison.
    Node fresh(Size window = {300, 200}) {
        // Goes straight to the root and past layout_, so the kept node and the layouts() count
        // stay as they were.
        return kept_.root().layout(kept_.tree(), kept_.text(), Limits::exact(window));
    }
    uint64_t layouts() const { return layout_.layouts(); }
    const Node& node() const { return layout_.node(); }
    Tree& tree() { return kept_.tree(); }

private:
    test::KeptTree<Msg> kept_;
    LastLayout layout_;
};

TEST(LastLayout, KeptWhileTheTreeFoldsAlikeAndLaidOutAgainForEachInputItReads) {
    struct Case {
        const char* what;
        std::function<void(Look&)> change;
    };
    const std::vector<Case> cases = {
        {"text", [](Look& l) { l.label = "Cutoff!"; }},
        {"font",
         [](Look& l) {
             l.font = Font{"Geist Mono", Weight::Medium};
         }},
        {"spacing", [](Look& l) { l.spacing = 5; }},
        {"padding", [](Look& l) { l.padding = Padding(8, 9); }},
        {"length", [](Look& l) { l.width = Length::fixed(40); }},
        {"alignment", [](Look& l) { l.align = Align::Center; }},
        {"a child more", [](Look& l) { l.extra_row = true; }},
        {"a wrapper around", [](Look& l) { l.scrolls = true; }},
    };
    // New Passes for each case keep the counts independent: 1 after two equal views, 2 after the
    // change. The comparison with fresh() then shows that the second layout used the changed input
    // and did not merely run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Passes passes;
        Look look;
        passes.pass(view_of(look));
        passes.pass(view_of(look));
        EXPECT_EQ(passes.layouts(), 1u);
        c.change(look);
        passes.pass(view_of(look));
        EXPECT_EQ(passes.layouts(), 2u);
        EXPECT_EQ(passes.node(), passes.fresh());
    }
}

TEST(LastLayout, ANewWindowSizeLaysOutAgain) {
    Passes passes;
    // The two views are equal, so the window's width is the one reason to lay out again.
    passes.pass(view_of({}), {300, 200});
    passes.pass(view_of({}), {320, 200});
    EXPECT_EQ(passes.layouts(), 2u);
    EXPECT_EQ(passes.node(), passes.fresh({320, 200}));
}

TEST(LastLayout, AWidgetThatDoesNotFoldItsInputsIsLaidOutEveryPass) {
    // Has no hash_layout() of its own, unlike Forgetful, whose empty one claims that there is
    // nothing to fold.
    struct Opaque final : Widget<Msg> {
        Axes<Length> size() const override { return {Length::shrink(), Length::shrink()}; }
        Node layout(Tree&, const TextEngine&, const Limits&) override { return {}; }
        void draw(const Tree&, Renderer&, const Style&, Layout, Cursor,
                  const Rect&) const override {}
    };
    Passes folded, opaque;
    for (int i = 0; i < 3; ++i) {
        // The control: a text and an empty element both fold, so three equal passes need one
        // layout.
        folded.pass(Row<Msg>().push(Text("a")).push(Element<Never>()));
        opaque.pass(Row<Msg>().push(Text("a")).push(Opaque()));
    }
    EXPECT_EQ(folded.layouts(), 1u);
    EXPECT_EQ(opaque.layouts(), 3u);
}

// A state the layout fills in (the scrollable's heights) that was made anew between two
// layouts, as by the rounds of one rebuild, must be laid out even though the tree folds as before.
TEST(LastLayout, ANodeMadeAnewBetweenTwoLayoutsLaysOutAgain) {
    Look scrolling;
    scrolling.scrolls = true;
    Passes passes;
    passes.pass(view_of(scrolling));
    // No layout runs here, so LastLayout still remembers the first scrolling view when the third
    // one arrives and folds just like it.
    passes.reconcile(view_of({})); // the scrollable's state goes
    passes.pass(view_of(scrolling));
    EXPECT_EQ(passes.layouts(), 2u);
    // The root's state is the new one, and a height above 900 shows that the layout has filled it
    // in.
    EXPECT_GT(passes.tree().get<ScrollableState>().content_height, 900.0f);
}

TEST(LastLayout, CheckedItLaysOutEveryPassAndStopsOnALayoutItWouldHaveKept) {
    Passes unchecked;
    unchecked.pass(Column<Msg>().push(Forgetful(10)));
    // The tree folds as it did for 10, so the first node is kept and the 20 is never laid out.
    unchecked.pass(Column<Msg>().push(Forgetful(20)));
    EXPECT_EQ(unchecked.layouts(), 1u);
    EXPECT_EQ(unchecked.node().children[0].size, (Size{10, 10})); // stale

    Passes checked(true);
    checked.pass(view_of({}));
    checked.pass(view_of({}));
    EXPECT_EQ(checked.layouts(), 2u);
    // Both passes run inside the statement, on an object made there. The first has no earlier
    // layout to compare with; the second folds alike but measures 20 instead of 10, which ends the
    // process.
    EXPECT_DEATH(
        {
            Passes forgetful(true);
            forgetful.pass(Column<Msg>().push(Forgetful(10)));
            forgetful.pass(Column<Msg>().push(Forgetful(20)));
        },
        "misses an input");
}

} // namespace
} // namespace platform::gui
