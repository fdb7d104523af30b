/*
 * A small GUI program for window tests that reports what it saw through a shared Journal. Widgets
 * publish strings, the subscription turns key and wheel events into strings as well, and these
 * messages reach TestProgram::update, which journals each one before acting on it. The test thread
 * waits on the Journal until the lines it expects appear. Zoom and field text live in TestState,
 * from which view builds fresh widgets, while a drag in progress lives in the widget tree.
 */
#include "tests/platform/gui/x11/test_program.hpp"

#include "platform/gui/layout/container.hpp"
#include "platform/gui/layout/flex_box.hpp"
#include "platform/gui/render/quad.hpp"
#include "platform/gui/testing/simulator.hpp"
#include "platform/gui/widgets/button.hpp"
#include "platform/gui/widgets/text.hpp"
#include "platform/gui/widgets/text_input.hpp"

#include <algorithm>

namespace platform::gui::test {

// Wakes all waiters on each line, since they may hold different predicates and each has to recheck
// its own.
void Journal::push(std::string line) {
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    changed_.notify_all();
}

// Returns a copy, so the caller can walk it while the window thread keeps pushing.
std::vector<std::string> Journal::lines() const {
    const std::lock_guard lock(mutex_);
    return lines_;
}

size_t Journal::count(const std::string& line) const {
    const std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
}

// The predicate runs with the mutex held, so it must not call back into this journal: the mutex is
// not recursive. Lines already present count, because the predicate is tested before the first
// sleep and once more at the limit.
bool Journal::wait(const std::function<bool(const std::vector<std::string>&)>& holds,
                   std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return holds(lines_); });
}

// A line pushed before the call also satisfies it. To await a second "clicked", use wait with a
// predicate that counts.
bool Journal::wait_for(const std::string& line, std::chrono::milliseconds limit) const {
    return wait(
        [&](const std::vector<std::string>& l) {
            return std::find(l.begin(), l.end(), line) != l.end();
        },
        limit);
}

namespace {

// A vertical drag handle: begin on a press inside (with "ctrl" when Control is held), a set
// per move while held, end on the release or when its state is discarded mid-drag.
class DragArea final : public Widget<std::string> {
public:
    // Kept in the tree rather than in the widget, because view makes a new DragArea each time.
    struct State {
        bool dragging = false;
        keyboard::Modifiers modifiers;
    };
    Axes<Length> size() const override {
        return {Length::fixed(place::drag_area.width), Length::fixed(place::drag_area.height)};
    }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(size().width, size().height, {}));
    }
    void draw(const Tree&, Renderer& r, const Style&, Layout l, Cursor,
              const Rect&) const override {
        r.fill_quad({l.bounds(), {}, true}, drag_color);
    }
    Tag tag() const override { return Tag::of<State>(); }
    std::any state() const override { return State{}; }
    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<std::string>& shell,
                const Rect&) override {
        State& s = t.get<State>();
        // Remembered from its own event, so that a later press can tell whether Control is held.
        if (const auto* m = event_as<keyboard::ModifiersChanged>(e))
            s.modifiers = m->modifiers;
        if (const auto* p = event_as<mouse::ButtonPressed>(e);
            p && p->button == mouse::Button::Left && c.is_over(l.bounds())) {
            s.dragging = true;
            shell.publish(s.modifiers.control ? "begin ctrl" : "begin");
            shell.capture_event();
        } else if (event_as<mouse::CursorMoved>(e) && s.dragging && c.position()) {
            // The pointer may have left the area by now; the drag goes on as long as there is a
            // position. The cast cuts the fraction, so y = 99.7 publishes "set 99".
            shell.publish("set " + std::to_string(static_cast<int>(c.position()->y)));
            shell.capture_event();
        } else if (const auto* r = event_as<mouse::ButtonReleased>(e);
                   r && r->button == mouse::Button::Left && s.dragging) {
            // Cleared before "end" goes out, so a later dropped() does not publish a second one.
            s.dragging = false;
            shell.publish("end");
            shell.capture_event();
        }
    }
    Interaction mouse_interaction(const Tree& t, Layout l, Cursor c, const Rect&) const override {
        return t.get<State>().dragging || c.is_over(l.bounds()) ? Interaction::ResizeVertical
                                                                : Interaction::None;
    }
    void dropped(Tree& t, Shell<std::string>& shell) override {
        if (t.get<State>().dragging)
            shell.publish("end");
    }
};

Element<std::string> labelled(const char* label, const char* message) {
    return Button<std::string>(text(label))
        .on_press(message)
        .width(Length::fixed(place::click_button.width))
        .height(Length::fixed(place::click_button.height));
}

std::string key_name(const keyboard::KeyPressed& k) {
    return std::string(k.repeat ? "repeat " : "key ") + std::string(keyboard::name(k.physical));
}

} // namespace

// The journal comes first: a test can wait for "clicked" and then know that this thread has
// reached the hold.
Task<std::string> TestProgram::update(TestState& s, std::string m) {
    s.journal->push(m);
    // Waiting on a shared_future without a state is undefined, hence the valid() check.
    if (m == "clicked" && s.hold.valid())
        s.hold.wait();
    if (m == "zoom")
        s.zoom = 1.25f;
    if (m == "done")
        return Task<std::string>::unfocus();
    // rfind from position 0 matches only at the start, and 6 is the length of the prefix:
    // "input:abc" stores "abc", a bare "input:" empties the field.
    if (m.rfind("input:", 0) == 0)
        s.field = m.substr(6);
    return Task<std::string>::none();
}

// Sizes and gaps here must agree with place. Padding 20 plus a 100 wide button and a gap of 10
// puts Zoom at x = 130 and Done at 240; the 40 high row plus a gap of 20 puts the drag area at y =
// 80, and the field starts at 80 + 120 + 20 = 220.
Element<std::string> TestProgram::view(const TestState& s) const {
    Row<std::string> buttons;
    buttons.spacing(10)
        .push(labelled("Click", "clicked"))
        .push(labelled("Zoom", "zoom"))
        .push(labelled("Done", "done"));
    Column<std::string> page;
    page.padding(20)
        .spacing(20)
        .push(std::move(buttons))
        .push(DragArea())
        .push(TextInput<std::string>("type here", s.field)
                  .id(WidgetId("field"))
                  .width(Length::fixed(300))
                  .on_input([](std::string v) { return "input:" + v; }));
    ContainerStyle style;
    style.background = page_color;
    return Container<std::string>(std::move(page))
        .width(Length::fill())
        .height(Length::fill())
        .style(style);
}

Subscription<std::string> TestProgram::subscription(const TestState&) const {
    return Subscription<std::string>::listen(
        [](const Event& e, Status) -> std::optional<std::string> {
            if (const auto* k = event_as<keyboard::KeyPressed>(e))
                return key_name(*k);
            if (const auto* k = event_as<keyboard::KeyReleased>(e))
                return "up " + std::string(keyboard::name(k->physical));
            // Only deltas in lines are journaled, cut to whole numbers; another kind of delta
            // falls through to nullopt.
            if (const auto* w = event_as<mouse::WheelScrolled>(e))
                if (const auto* l = std::get_if<mouse::Lines>(&w->delta))
                    return "wheel " + std::to_string(int(l->x)) + " " + std::to_string(int(l->y));
            return std::nullopt;
        });
}

// The state is shared, so the test can keep its own pointer to reach the journal.
std::unique_ptr<AnyRuntime> test_runtime(std::shared_ptr<TestState> state) {
    return std::make_unique<HostedRuntime<TestProgram>>(
        std::make_shared<TestProgram>(), std::move(state), testing::embedded_text_engine());
}

} // namespace platform::gui::test
