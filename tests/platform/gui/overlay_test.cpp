/*
 * Tests how an overlay ranks above the widgets beneath it, and how mapping changes the messages of
 * subscriptions and tasks. The simulated view is a row whose second child owns a menu-like
 * overlay; the menu covers the row's start, publishes and captures presses, and draws one quad.
 * The owner writes its node id and the cursors it was given into variables of the test, which are
 * then compared with the messages and the display list.
 */
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/layout/stack.hpp"
#include "platform/gui/testing/fake_text_engine.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "tests/platform/gui/tally.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::gui {
namespace {

using Strings = std::vector<std::string>;

// A menu-like overlay over (0, 0, 40, 40): takes presses inside it and draws one quad.
class Menu final : public Overlay<std::string> {
public:
    explicit Menu(NodeId owner) : owner_(owner) {}
    NodeId owner() const override { return owner_; }
    // Ignores the window's size, so the menu covers 0 to 40 on both axes in the tests below.
    Node layout(const TextEngine&, Size) override { return Node::leaf({40, 40}); }
    void draw(Renderer& r, const Style&, Layout l, Cursor) const override {
        r.fill_quad(Quad{l.bounds(), {}, true}, Color{0, 0, 1, 1});
    }
    void update(const Event& e, Layout l, Cursor c, Shell<std::string>& shell) override {
        // Checks the position itself, as a press elsewhere must be neither published nor captured.
        if (event_as<mouse::ButtonPressed>(e) && c.is_over(l.bounds())) {
            shell.publish("menu");
            shell.capture_event();
        }
    }
    Interaction mouse_interaction(Layout, Cursor) const override { return Interaction::Pointer; }

private:
    NodeId owner_;
};

// A leaf that owns the menu and records the cursor it was given.
class Owner final : public Widget<std::string> {
public:
    // Both pointers are borrowed and have to outlive the widget.
    Owner(std::vector<bool>* saw, NodeId* id) : saw_(saw), id_(id) {}
    Axes<Length> size() const override { return {Length::fixed(5), Length::fixed(5)}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(size().width, size().height, {}));
    }
    void draw(const Tree&, Renderer&, const Style&, Layout, Cursor, const Rect&) const override {}
    void update(Tree&, const Event& e, Layout, Cursor c, Shell<std::string>&,
                const Rect&) override {
        // Records whether the cursor has a position, not where it is: false means that it was
        // hidden from the base.
        if (event_as<mouse::CursorMoved>(e))
            saw_->push_back(c.position().has_value());
    }
    // Reports the id of its tree node on the way, since the test can't know beforehand which id
    // the tree hands out.
    std::unique_ptr<Overlay<std::string>> overlay(Tree& t, Layout, const TextEngine&,
                                                  Vector) override {
        *id_ = t.id;
        return std::make_unique<Menu>(t.id);
    }

private:
    std::vector<bool>* saw_;
    NodeId* id_;
};

TEST(Overlays, GetEventsFirstHideTheCursorFromTheBaseAndDrawLast) {
    // Declared before the simulator, whose widgets write to both, so they are destroyed after it.
    std::vector<bool> saw;
    NodeId owner = 0;
    testing::Simulator<std::string> sim(
        [&] {
            // The owner sits behind a map that changes nothing, so the menu's message has to pass
            // through a mapped overlay and still arrive as it was.
            return Element<std::string>(
                Row<std::string>()
                    .push(test::Tally<std::string>("under", test::same))
                    .push(Element<std::string>(Owner(&saw, &owner)).map([](std::string s) {
                        return s;
                    })));
        },
        {}, {100, 100}, 1, std::make_unique<testing::FakeTextEngine>());

    sim.click({10, 10}); // over the menu: the tally beneath never sees it
    // Outside the menu's 40 x 40, so the owner is given a position again and records true after
    // the click's false.
    sim.move_to({60, 60});
    EXPECT_EQ(sim.messages(), (Strings{"menu"}));
    EXPECT_EQ(saw, (std::vector<bool>{false, true})) << "under the menu the base has no cursor";

    sim.move_to({10, 10});
    EXPECT_EQ(sim.cursor(), Interaction::Pointer);
    const DisplayList& list = sim.display();
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(list.commands.empty());
    const Command& last = list.commands.back();
    EXPECT_TRUE(std::holds_alternative<QuadCommand>(last.draw));
    // Still 0 would mean that overlay() was never called, and the group check below would prove
    // nothing.
    ASSERT_NE(owner, 0u);
    EXPECT_EQ(list.groups[last.group].id, overlay_group_flag | owner)
        << "in its owner's overlay group";
}

TEST(SubscriptionsAndTasks, MapKeepsOrderFramesAndFocus) {
    // The listener answers any event, with 1 if it was captured and 2 if not; the other part
    // answers frames.
    auto sub = Subscription<int>::batch(
                   {Subscription<int>::listen([](const Event&, Status s) -> std::optional<int> {
                        return s == Status::Captured ? 1 : 2;
                    }),
                    Subscription<int>::frames([](Instant) { return 3; })})
                   .map([](int v) { return std::to_string(v); });
    EXPECT_TRUE(sub.wants_frames());
    std::vector<std::string> got;
    // An ignored frame reaches both parts, in the order of the batch: 2, then 3. The captured
    // pointer event after it reaches the listener alone and adds 1.
    sub.collect(window::Event{window::Frame{}}, Status::Ignored, got);
    sub.collect(mouse::Event{mouse::CursorLeft{}}, Status::Captured, got);
    EXPECT_EQ(got, (Strings{"2", "3", "1"}));

    // Mapping turns the finished 4 into "4". The focus step carries no message, so it passes
    // through with its id and keeps its place.
    auto task =
        Task<int>::batch({Task<int>::done(4), Task<int>::focus(WidgetId("search"))}).map([](int v) {
            return std::to_string(v);
        });
    // The steps are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(task.steps().size(), 2u);
    EXPECT_EQ(std::get<0>(task.steps()[0]), "4");
    EXPECT_EQ(std::get<1>(task.steps()[1]).id, WidgetId("search"));
}

} // namespace
} // namespace platform::gui
