/*
 * Passes when elements with different message types compile together in rows, containers and
 * stacks, and a simulated click on a text view runs through.
 */
#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/space.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/widgets/text.hpp"
#include <gtest/gtest.h>
using namespace platform::gui;
struct M { int v; };
TEST(Compile, Builds) {
    Element<M> e = Row<M>().push(text("a")).push(Space::width(Length::fill())).spacing(3);
    // map consumes e and turns each M into its v, which lets the int containers below accept the
    // row.
    Element<int> m = std::move(e).map([](M&& x) { return x.v; });
    Element<int> c = Container<int>(std::move(m)).padding(4);
    Element<int> s = Stack<int>().push(std::move(c)).push(Pin<int>(text("x")).x(2));
    (void)s;
}
#include "platform/gui/testing/simulator.hpp"
TEST(Compile, Sim) {
    platform::gui::testing::Simulator<int> sim([] { return Element<int>(text("hi")); });
    sim.click(Point{1, 1});
}
