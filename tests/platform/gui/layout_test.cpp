/*
 * Tests the layout of rows, columns, containers, stacks and pins by the exact rectangles they
 * give, using a text engine with fixed metrics so that the numbers hold without real fonts. Most
 * cases sit in one table: an element is built, given a tree, laid out under the case's window, and
 * the resulting nodes are looked up by path. Separate tests cover the arithmetic of Limits,
 * lengths that parents inherit from children, results that are not finite, and the edges of Rect.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/widgets/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace platform::gui {
namespace {

using E = Element<Never>;
using Path = std::vector<size_t>;

Space box(float w, float h) {
    return {Length::fixed(w), Length::fixed(h)};
}
Space fill_portion(uint16_t n) {
    return {Length::fill_portion(n), Length::fixed(10)};
}
// One wide and as high as its parent lets it be, which makes it a child that fills across a row.
Space separator() {
    return {Length::fixed(1), Length::fill()};
}

// The path holds child indexes from the root down, and an empty one means the root itself. The
// rectangle is in window coordinates, not relative to the parent.
struct Expect {
    Path path;
    Rect rect;
};

// The element is built by a function that the test calls, so none is made while the table is being
// initialised. The window is the upper limit with a lower limit of zero, so a root that shrinks
// may end up smaller than it.
struct Case {
    const char* name;
    Size window;
    std::function<E()> build;
    std::vector<Expect> expected;
};

// Walks down one child at a time, each Layout carrying the offsets of its parents. For the pin in
// padding of 5, the path 0, 1, 0 gives x = 5 + 12 = 17 and y = 5 + 8 = 13.
Rect rect_at(const Node& root, const Path& path) {
    Layout l(root);
    for (size_t i : path)
        l = l.child(i);
    return l.bounds();
}

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTable : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutTable, GivesExactRectangles) {
    const Case& c = GetParam();
    testing::FakeTextEngine text;
    E root = c.build();
    NodeIds ids;
    Tree tree = Tree::create(root.widget(), ids);
    // The tree has to be created from this same root first, since layout() walks the two together.
    const Node node = root.layout(tree, text, Limits({0, 0}, c.window));
    for (const Expect& e : c.expected) {
        const Rect r = rect_at(node, e.path);
        // The tolerance is for shares that have no exact float, such as 936 * 135 / 335 = 377.19.
        EXPECT_NEAR(r.x, e.rect.x, 0.01) << "x of child " << ::testing::PrintToString(e.path);
        EXPECT_NEAR(r.y, e.rect.y, 0.01) << "y of child " << ::testing::PrintToString(e.path);
        EXPECT_NEAR(r.width, e.rect.width, 0.01) << "width of " << ::testing::PrintToString(e.path);
        EXPECT_NEAR(r.height, e.rect.height, 0.01)
            << "height of " << ::testing::PrintToString(e.path);
    }
}

// 1068 - 3 gaps of 12 - 96 = 936 shared 135:100:100.
constexpr float share135 = 936.0f * 135 / 335, share100 = 936.0f * 100 / 335;

const Case cases[] = {
    {"fill shares beside a fixed child",
     {1068, 700},
     [] {
         // The row sets no width yet spans the window, because it has children that fill. The
         // shares are about 377.19, 279.40 and 279.40; with the gaps the fixed child starts at
         // 1068 - 96 = 972.
         return E(Row<Never>()
                      .spacing(12)
                      .push(fill_portion(135))
                      .push(fill_portion(100))
                      .push(fill_portion(100))
                      .push(box(96, 10)));
     },
     {{{}, {0, 0, 1068, 10}},
      {{0}, {0, 0, share135, 10}},
      {{1}, {share135 + 12, 0, share100, 10}},
      {{2}, {share135 + share100 + 24, 0, share100, 10}},
      {{3}, {1068 - 96, 0, 96, 10}}}},
    {"a fixed child inside a smaller container",
     {1100, 700},
     [] {
         // A fixed length is still held to the limits from above, so 64 becomes 44.
         return E(Container<Never>(box(64, 64)).width(Length::fixed(44)).height(Length::fixed(44)));
     },
     {{{0}, {0, 0, 44, 44}}}},
    {"a shrink row of texts",
     {1100, 700},
     [] { return E(Row<Never>().spacing(4).push(text("abc").size(10)).push(text("de").size(10))); },
     {{{}, {0, 0, 29, 13}}, {{0}, {0, 0, 15, 13}}, {{1}, {19, 0, 10, 13}}}},
    {"a fill child of a shrinking parent takes its content size",
     {1100, 700},
     [] {
         // Four characters at size 10 are 20 wide. Filling the 1100 on offer would stretch the
         // parent that is meant to shrink.
         return E(Row<Never>()
                      .width(Length::shrink())
                      .push(Container<Never>(text("abcd").size(10)).width(Length::fill())));
     },
     {{{}, {0, 0, 20, 13}}, {{0}, {0, 0, 20, 13}}}},
    {"a container around a filling child fills",
     {300, 200},
     [] { return E(Container<Never>(Space(Length::fill(), Length::fill())).padding(10)); },
     {{{}, {0, 0, 300, 200}}, {{0}, {10, 10, 280, 180}}}},
    {"an explicit width wins over inheritance",
     {1100, 700},
     [] {
         // The child would make the column fill 1100; the column's own 330 wins, and the child
         // then fills that.
         return E(Column<Never>()
                      .push(Space(Length::fill(), Length::fixed(5)))
                      .width(Length::fixed(330)));
     },
     {{{}, {0, 0, 330, 5}}, {{0}, {0, 0, 330, 5}}}},
    {"separators stretch to the tallest sibling and take room before the shares",
     {101, 700},
     [] {
         // The separator takes its 1 first, which leaves 100 for two shares of 50. Its height
         // comes from the tallest sibling, 40, and not from the window's 700; the first child
         // keeps its fixed 10.
         return E(Row<Never>()
                      .width(Length::fill())
                      .height(Length::shrink())
                      .push(Space(Length::fill(), Length::fixed(10)))
                      .push(separator())
                      .push(Space(Length::fill(), Length::fixed(40))));
     },
     {{{}, {0, 0, 101, 40}}, {{0}, {0, 0, 50, 10}}, {{1}, {50, 0, 1, 40}}, {{2}, {51, 0, 50, 40}}}},
    {"cross alignment centre and end",
     {1100, 700},
     [] {
         // Centred in the row: (50 - 10) / 2 = 20 down. At the end of the second column: 30 - 10 =
         // 20 across, with y = 50 because that column starts below the row.
         return E(Column<Never>()
                      .push(Row<Never>()
                                .height(Length::fixed(50))
                                .align_y(Align::Center)
                                .push(box(10, 10)))
                      .push(Column<Never>()
                                .width(Length::fixed(30))
                                .align_x(Align::End)
                                .push(box(10, 10))));
     },
     {{{0, 0}, {0, 20, 10, 10}}, {{1, 0}, {20, 50, 10, 10}}}},
    {"padding top, right, bottom, left",
     {1100, 700},
     [] { return E(Container<Never>(box(10, 10)).padding(Padding(1, 2, 3, 4))); },
     {{{}, {0, 0, 16, 14}}, {{0}, {4, 1, 10, 10}}}},
    {"row padding and spacing",
     {1100, 700},
     [] {
         // Two padding values mean vertical, then horizontal. The width is 8 + 10 + 3 + 6 + 8 =
         // 35, the height 5 + 8 + 5 = 18, and the second child starts at 8 + 10 + 3 = 21.
         return E(Row<Never>().padding(Padding(5, 8)).spacing(3).push(box(10, 4)).push(box(6, 8)));
     },
     {{{}, {0, 0, 35, 18}}, {{0}, {8, 5, 10, 4}}, {{1}, {21, 5, 6, 8}}}},
    {"container alignment inside its box",
     {1100, 700},
     [] {
         // Half of what is left on each axis: (100 - 10) / 2 = 45 and (50 - 10) / 2 = 20.
         return E(Container<Never>(box(10, 10))
                      .width(Length::fixed(100))
                      .height(Length::fixed(50))
                      .center(Align::Center));
     },
     {{{0}, {45, 20, 10, 10}}}},
    {"the first layer sizes the stack and a pin is relative to it",
     {1100, 700},
     [] {
         // The pin's own node covers the whole layer of 200 x 100; the box inside it is what gets
         // moved.
         return E(Container<Never>(
                      Stack<Never>().push(box(200, 100)).push(Pin<Never>(box(10, 10)).x(12).y(8)))
                      .padding(5));
     },
     {{{0}, {5, 5, 200, 100}}, {{0, 1}, {5, 5, 200, 100}}, {{0, 1, 0}, {17, 13, 10, 10}}}},
    {"a stack filling the window keeps pins in window coordinates",
     {1100, 700},
     [] {
         return E(Stack<Never>()
                      .push(Space(Length::fill(), Length::fill()))
                      .push(Pin<Never>(box(30, 20)).x(412).y(308)));
     },
     {{{}, {0, 0, 1100, 700}}, {{1, 0}, {412, 308, 30, 20}}}},
    {"rigid children get the room left, spacing runs past the edge",
     {1100, 700},
     [] {
         // Two gaps of 5 leave 40 for the children, and the first takes it all. The others get a
         // width of 0 but still advance by the spacing, to 45 and then 50.
         return E(Row<Never>()
                      .width(Length::fixed(50))
                      .spacing(5)
                      .push(box(40, 5))
                      .push(box(40, 5))
                      .push(box(40, 5)));
     },
     {{{}, {0, 0, 50, 5}}, {{0}, {0, 0, 40, 5}}, {{1}, {45, 0, 0, 5}}, {{2}, {50, 0, 0, 5}}}},
    {"no room still gives sizes of zero",
     {1100, 700},
     [] {
         // The gap of 20 alone exceeds the width of 10. The shares stop at 0 instead of going
         // negative, and the second child lies outside the row.
         return E(Row<Never>()
                      .width(Length::fixed(10))
                      .spacing(20)
                      .push(Space(Length::fill(), Length::fixed(3)))
                      .push(Space(Length::fill(), Length::fixed(3))));
     },
     {{{0}, {0, 0, 0, 3}}, {{1}, {20, 0, 0, 3}}}},
    {"text boxes: fixed width and the line box",
     {1100, 700},
     [] {
         // The first text keeps its fixed 100 however short its content is. The second is as wide
         // as its longest line, 6 characters of 5 = 30, and two lines of 13 high.
         return E(Column<Never>()
                      .push(text("abcd").width(Length::fixed(100)))
                      .push(text("ab\nabcdef").size(10)));
     },
     {{{0}, {0, 0, 100, 16 * 1.3f}}, {{1}, {0, 16 * 1.3f, 30, 26}}}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTable, ::testing::ValuesIn(cases));

TEST(Limits, NormalisesAndResolvesPerAxis) {
    // A maximum below the minimum is raised to it.
    const Limits l({50, 50}, {10, 10});
    EXPECT_EQ(l.max(), (Size{50, 50}));

    const Limits room({0, 0}, {100, Limits::inf});
    // fill takes the max unless that is infinite; shrink takes the content; fixed clamps
    EXPECT_EQ(room.resolve(Length::fill(), Length::fill(), {20, 30}), (Size{100, 30}));
    // Once the width is set to shrink, a fill inside it takes the content's 20 and not the 100
    // available.
    EXPECT_EQ(room.width(Length::shrink()).resolve(Length::fill(), Length::shrink(), {20, 30}),
              (Size{20, 30}));
    // Clamping works at both ends: 300 comes down to 100 and -5 goes up to 0.
    EXPECT_EQ(room.resolve(Length::fixed(300), Length::fixed(-5), {}), (Size{100, 0}));
    EXPECT_EQ(room.max_width(200).max(), (Size{100, Limits::inf})); // only ever narrows
    // Padding takes 16 from each axis of 10, which stops at 0.
    EXPECT_EQ(Limits({0, 0}, {10, 10}).shrink(Padding(8)).max(), (Size{0, 0}));
}

// Parents keep the lengths they inherit once asked for them: a child pushed or a length set
// afterwards must still count.
TEST(LengthInheritance, SeesChangesMadeAfterTheLengthsWereAskedFor) {
    // Each size() call before a change gives the parent the chance to keep an answer that the
    // change makes outdated. An explicit length then overrides whatever the children say.
    Row<Never> row;
    row.push(box(10, 10));
    EXPECT_TRUE(row.size().width.is_shrink());
    row.push(fill_portion(1));
    EXPECT_TRUE(row.size().width.fills());
    row.width(Length::fixed(40));
    EXPECT_EQ(row.size().width, Length::fixed(40));

    Stack<Never> stack;
    stack.push(box(10, 10));
    EXPECT_TRUE(stack.size().height.is_shrink());
    stack.push(separator()); // only the first layer counts
    EXPECT_TRUE(stack.size().height.is_shrink());
    stack.height(Length::fill());
    EXPECT_TRUE(stack.size().height.fills());

    // The container takes over the height of its content until it is given one.
    Container<Never> container{E(separator())};
    EXPECT_TRUE(container.size().height.fills());
    container.height(Length::fixed(5));
    EXPECT_EQ(container.size().height, Length::fixed(5));
}

// Reports a non-finite size, as a widget fed NaN might.
class Broken final : public Widget<Never> {
public:
    Axes<Length> size() const override { return {Length::fixed(10), Length::fixed(10)}; }
    Node layout(Tree&, const TextEngine&, const Limits&) override {
        // Covers a NaN, a negative infinity and an infinite position at once, none of which
        // matches the 10 x 10 that size() promises.
        Node n = Node::leaf({std::nanf(""), -Limits::inf});
        n.move_to({Limits::inf, 0});
        return n;
    }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
};

TEST(ElementLayout, NonFiniteResultsBecomeEmptyAndStayInPlace) {
    testing::FakeTextEngine text;
    E root = Row<Never>().push(Broken()).push(box(5, 5));
    NodeIds ids;
    Tree tree = Tree::create(root.widget(), ids);
    const Node node = root.layout(tree, text, Limits({0, 0}, {100, 100}));
    // The broken child shrinks to nothing at the row's start, and the box after it still begins at
    // 0, so the bad width has not spread to its sibling.
    EXPECT_EQ(rect_at(node, {0}), (Rect{0, 0, 0, 0}));
    EXPECT_EQ(rect_at(node, {1}), (Rect{0, 0, 5, 5}));
}

// The left and top edges belong to the rectangle, the right and bottom ones (10 + 5 = 15) do not,
// so rectangles that touch never both contain a point.
TEST(Rect, HitTestsAreHalfOpen) {
    const Rect r{10, 10, 5, 5};
    EXPECT_TRUE(r.contains({10, 10}));
    EXPECT_FALSE(r.contains({15, 12}));
    EXPECT_FALSE(r.contains({12, 15}));
    // An empty rectangle adds nothing; counting its origin would stretch the result to (0, 0).
    EXPECT_EQ(r.unite(Rect{}), r);
    EXPECT_TRUE(r.intersect(Rect{20, 20, 5, 5}).empty());
}

} // namespace
} // namespace platform::gui
