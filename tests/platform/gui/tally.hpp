/*
 * Provides a widget for tests that need to see whether widget state survives. The press count is
 * kept in the tree as a State, not in the object, so a Tally rebuilt by the view can go on from
 * the old count. A press over it raises the count, publishes a message and captures the event, and
 * draw reads the same count back as text.
 */
#pragma once

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/widget/element.hpp"

#include <string>

namespace platform::gui::test {

// A 20 x 20 stateful leaf: counts presses inside it (capturing them), draws "name=count", and
// reports "name dropped" when its state is discarded.
template <class Msg> class Tally final : public Widget<Msg> {
public:
    struct State {
        int presses = 0;
    };
    using Make = Msg (*)(std::string);

    Tally(std::string name, Make make, uint64_t key = 0)
        : name_(std::move(name)), make_(make), key_(key) {}

    Axes<Length> size() const override { return {Length::fixed(20), Length::fixed(20)}; }
    Node layout(Tree&, const TextEngine&, const Limits& l) override {
        return Node::leaf(l.resolve(Length::fixed(20), Length::fixed(20), {}));
    }
    void draw(const Tree& t, Renderer& r, const Style& s, Layout l, Cursor,
              const Rect& vp) const override {
        const std::string label = name_ + "=" + std::to_string(t.get<State>().presses);
        r.fill_text({label, l.bounds().size(), 10, 1.3f, {}, Align::Start, Align::Start},
                    l.bounds().position(), s.text_color, vp);
    }
    // Must name the type that state() creates, since draw and update read it back with
    // get<State>().
    Tag tag() const override { return Tag::of<State>(); }
    std::any state() const override { return State{}; }
    uint64_t key() const override { return key_; }
    void update(Tree& t, const Event& e, Layout l, Cursor c, Shell<Msg>& shell,
                const Rect&) override {
        if (event_as<mouse::ButtonPressed>(e) && c.is_over(l.bounds())) {
            ++t.get<State>().presses;
            shell.publish(make_(name_ + " pressed"));
            shell.capture_event();
        }
    }
    void dropped(Tree&, Shell<Msg>& shell) override { shell.publish(make_(name_ + " dropped")); }

private:
    std::string name_;
    Make make_;
    uint64_t key_;
};

// A Make for a Tally whose message type is std::string: the text passes through unchanged.
inline std::string same(std::string s) {
    return s;
}

} // namespace platform::gui::test
