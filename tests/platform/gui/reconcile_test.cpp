/*
 * Feeds successive views to reconcile and checks which widget states survive, which are replaced
 * and what the dropped widgets publish. Tests write a press count straight into a state in the
 * tree and look for it after the next view: a kept state still has the count, a new one starts at
 * 0. Node ids give the same answer independently of the state's contents. Every drop message is
 * collected in one list in the order it was published, which also shows whether it passed through
 * the maps around its widget.
 */
#include "platform/gui/core/clock.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "tests/platform/gui/tally.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gui {
namespace {

using test::Tally;
using Strings = std::vector<std::string>;

// A message type distinct from std::string, so a test can tell that a drop was converted to the
// parent's type. The equality operator is needed to compare lists of published messages.
struct Outer {
    std::string inner;
    bool operator==(const Outer&) const = default;
};

Tally<std::string> tally(std::string name, uint64_t key = 0) {
    return {std::move(name), test::same, key};
}

// Reconciles successive views the way the runtime does and keeps what dropped widgets publish.
template <class Msg> struct Reconciler {
    // The tree is created from the member root, because the parameter has already been moved from
    // by then.
    explicit Reconciler(Element<Msg> first) : root(std::move(first)) {
        tree = Tree::create(root.widget(), ids);
    }
    // The old view has to stay alive during reconcile, which is given both the old and the new
    // widget. Only afterwards does the new view replace it as root. Drops are recorded in
    // published, which accumulates over calls until a test clears it.
    void next(Element<Msg> view) {
        ShellFlags flags;
        auto drops = Shell<Msg>::recording(published, flags, clock);
        DiffContext<Msg> cx{drops, ids};
        reconcile(tree, view.widget(), &root.widget(), cx);
        root = std::move(view);
    }
    FakeClock clock;
    NodeIds ids;
    Element<Msg> root;
    Tree tree;
    std::vector<Msg> published;
};

Element<std::string> row_of(std::vector<Element<std::string>> items) {
    return Row<std::string>(std::move(items));
}

// Moves the widgets in one by one, since the elements of an initializer list are const and could
// only be copied.
std::vector<Element<std::string>> items(auto... widgets) {
    std::vector<Element<std::string>> v;
    (v.push_back(std::move(widgets)), ...);
    return v;
}

TEST(Reconcile, KeepsStatesByTagAndPositionAndReplacesOnMismatch) {
    Reconciler<std::string> r(row_of(items(tally("a"), tally("b"))));
    r.tree.children[1].get<Tally<std::string>::State>().presses = 3;
    const NodeId a = r.tree.children[0].id, b = r.tree.children[1].id;

    r.next(row_of(items(tally("a"), tally("b"))));
    EXPECT_EQ(r.tree.children[0].id, a);
    EXPECT_EQ(r.tree.children[1].get<Tally<std::string>::State>().presses, 3);
    EXPECT_TRUE(r.published.empty());

    // another widget type at position 0: a is dropped and recreated, b keeps its state
    r.next(row_of(items(Element<std::string>(Space::width(Length::fixed(3))), tally("b"))));
    EXPECT_EQ(r.published, (Strings{"a dropped"}));
    EXPECT_NE(r.tree.children[0].id, a);
    EXPECT_EQ(r.tree.children[1].id, b);
    EXPECT_EQ(r.tree.children[1].get<Tally<std::string>::State>().presses, 3);
}

TEST(Reconcile, TruncationDropsTheTrailingStates) {
    Reconciler<std::string> r(row_of(items(tally("a"), tally("b"), tally("c"))));
    r.next(row_of(items(tally("a"))));
    // The surviving child publishes nothing, and the removed ones publish from left to right.
    EXPECT_EQ(r.published, (Strings{"b dropped", "c dropped"}));
    ASSERT_EQ(r.tree.children.size(), 1u);
    r.next(row_of(items(tally("a"), tally("d"))));
    EXPECT_EQ(r.tree.children.size(), 2u);
    EXPECT_EQ(r.tree.children[1].get<Tally<std::string>::State>().presses, 0);
}

TEST(Reconcile, KeysKeepStatesFromMovingToAnotherRow) {
    Reconciler<std::string> r(row_of(items(tally("slot1", 1), tally("slot2", 2))));
    r.tree.children[0].get<Tally<std::string>::State>().presses = 5;
    r.tree.children[1].get<Tally<std::string>::State>().presses = 7;

    // slot 1 removed: slot 2 moves to position 0 but does not inherit slot 1's state
    r.next(row_of(items(tally("slot2", 2))));
    // States are matched by position and the key must agree as well. Position 0 changes from key 1
    // to key 2, so slot1 is dropped there, and the old slot2 at position 1 is cut off. Its 7
    // presses do not follow it to the new position.
    EXPECT_EQ(r.published, (Strings{"slot1 dropped", "slot2 dropped"}));
    EXPECT_EQ(r.tree.children[0].key, 2u);
    EXPECT_EQ(r.tree.children[0].get<Tally<std::string>::State>().presses, 0);
}

TEST(Reconcile, MapIsTransparentAndDropsPublishThroughIt) {
    const auto wrap = [](std::string s) { return Outer{std::move(s)}; };
    const auto mapped = [&](std::string name) {
        return Element<std::string>(tally(std::move(name))).map(wrap);
    };
    // Publishes Outer by itself without a map around it, so its drop has to arrive already
    // converted.
    const auto unmapped = [](std::string name) {
        return Element<Outer>(
            Tally<Outer>(std::move(name), [](std::string s) { return Outer{std::move(s)}; }));
    };

    Reconciler<Outer> r(Row<Outer>().push(mapped("a")).push(mapped("b")));
    r.tree.children[0].get<Tally<std::string>::State>().presses = 2;
    const NodeId a = r.tree.children[0].id;

    // wrapping a child in a map, or not, is the same state as long as the state type is
    r.next(Row<Outer>().push(mapped("a")).push(mapped("b")));
    EXPECT_EQ(r.tree.children[0].id, a);
    EXPECT_EQ(r.tree.children[0].get<Tally<std::string>::State>().presses, 2);

    // a swap and a truncation both publish the drops through the maps, in the parent's type
    r.next(Row<Outer>().push(Element<Outer>(Space::width(Length::fixed(1)))));
    // The first drop comes from the type mismatch at position 0, the second from the row becoming
    // shorter.
    EXPECT_EQ(r.published, (std::vector<Outer>{{"a dropped"}, {"b dropped"}}));

    r.published.clear();
    r.next(Row<Outer>().push(unmapped("x")));
    r.next(Row<Outer>().push(Element<Outer>(Space::width(Length::fixed(1)))));
    EXPECT_EQ(r.published, (std::vector<Outer>{{"x dropped"}}));
}

// The map closest to the widget is applied first: "k dropped" becomes "inner(k dropped)" and is
// then wrapped in an Outer. The empty row triggers this by cutting off the only child.
TEST(Reconcile, NestedMapsComposeTheirWraps) {
    const auto twice = [](std::string name) {
        return Element<std::string>(tally(std::move(name)))
            .map([](std::string s) { return "inner(" + s + ")"; })
            .map([](std::string s) { return Outer{"outer(" + s + ")"}; });
    };
    Reconciler<Outer> r(Row<Outer>().push(twice("k")));
    r.next(Row<Outer>());
    EXPECT_EQ(r.published, (std::vector<Outer>{{"outer(inner(k dropped))"}}));
}

} // namespace
} // namespace platform::gui
