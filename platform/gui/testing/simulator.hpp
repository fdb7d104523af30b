/*
 * Drives a program through a real Runtime with no window. Scripted input goes through the
 * InputTracker, whose events are dispatched to the runtime, and a wrapper around the program logs
 * each message as it reaches update(). Time moves only through advance(), and frame() ticks the
 * runtime at that time. The last display list is shared: frame() and display() both hand it to the
 * runtime as the previous one and store the new one, and find() and render() read it through
 * display().
 */
#pragma once

#include "platform/gui/event/input_tracker.hpp"
#include "platform/gui/render/cairo_raster.hpp"
#include "platform/gui/runtime/runtime.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui::testing {

// Logical key and typed text a US layout gives for a physical key.
keyboard::Key us_key(keyboard::Physical, std::string_view text);
std::unique_ptr<TextEngine> embedded_text_engine();
// The box a recorded text was aligned in.
Rect text_box(const TextCommand&);

// Runs the real runtime headless with a fake clock and scripted input; inputs pass through the
// same InputTracker a window shell uses, so every press gets its release and modifiers refresh.
template <class Msg> class Simulator {
public:
    using View = std::function<Element<Msg>()>;

    // For tests that have just a view function. An empty `update` still leaves the messages
    // logged, and a null `text` selects the embedded fonts. The clipboard is borrowed, so it must
    // outlive the simulator.
    Simulator(View view, std::function<void(Msg)> update = {}, Size logical = {1100, 700},
              float scale = 1, std::unique_ptr<TextEngine> text = nullptr,
              Clipboard* clipboard = nullptr)
        : Simulator(logical, scale, std::move(text)) {
        auto program =
            std::make_shared<ViewProgram>(std::move(view), std::move(update), logical, messages_);
        runtime_ = std::make_unique<Runtime<ViewProgram>>(*program, program->state, *text_, clock_,
                                                          clipboard);
        program_ = std::move(program);
    }

    // Wraps an existing program. `program` is held by reference and `state` stays the caller's, so
    // both must outlive the simulator, and a test can inspect the state between inputs.
    template <class P>
    static std::unique_ptr<Simulator> of(P& program, typename P::State& state,
                                         std::unique_ptr<TextEngine> text = nullptr,
                                         float scale = 1) {
        // The constructor used here is private, which rules out std::make_unique.
        std::unique_ptr<Simulator> sim(
            new Simulator(program.window(state).logical, scale, std::move(text)));
        auto recording = std::make_shared<Recording<P>>(program, sim->messages_);
        sim->runtime_ =
            std::make_unique<Runtime<Recording<P>>>(*recording, state, *sim->text_, sim->clock_);
        sim->program_ = std::move(recording);
        return sim;
    }

    // The input callback captures `this`, and the runtime and program wrapper refer to members, so
    // the object must stay at one address.
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    void move_to(Point p) { input_.moved(p, modifiers_); }
    void press(mouse::Button b = mouse::Button::Left) { input_.pressed(b, modifiers_); }
    void release(mouse::Button b = mouse::Button::Left) { input_.released(b, modifiers_); }
    void click(Point p) {
        move_to(p);
        press();
        release();
    }
    // Clicks the centre of the first text drawn with this content; false when none is drawn.
    bool click(std::string_view content) {
        // Looking up the text records the current pass first, so the click aims at the present
        // layout and not at the last drawn frame.
        auto box = find(content);
        if (!box)
            return false;
        click(box->center());
        return true;
    }
    void drag(Point from, Point to, int steps = 8) {
        move_to(from);
        press();
        // Starts at 1 because the press already happened at `from`, and ends exactly on `to`. From
        // x 0 to 80 in 8 steps, the moves land on 10, 20 and so on up to 80. With `steps` 0 the
        // button is released where it was pressed.
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            move_to({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        release();
    }
    void scroll(mouse::Lines l) { input_.scrolled(l, modifiers_); }
    void scroll(mouse::Pixels p) { input_.scrolled(p, modifiers_); }
    void modifiers(keyboard::Modifiers m) {
        // Remembered as well as sent, because later pointer, scroll, key release and focus calls
        // pass the held set along.
        modifiers_ = m;
        input_.modifiers(m);
    }
    // `m` holds for this key only; modifiers() sets the ones that stay held.
    void key(keyboard::Physical physical, keyboard::Modifiers m = {}, std::string text = {}) {
        // Sends the press alone; key_release() is a separate call and uses the held modifiers, not
        // `m`.
        input_.key_pressed(us_key(physical, text), physical, m, std::move(text));
    }
    void key_release(keyboard::Physical physical) {
        input_.key_released(us_key(physical, {}), physical, modifiers_);
    }
    void finger(const touch::Event& e) {
        std::visit(
            [&](const auto& f) {
                using F = std::decay_t<decltype(f)>;
                if constexpr (std::is_same_v<F, touch::FingerPressed>)
                    input_.finger_pressed(f.id, f.position);
                else if constexpr (std::is_same_v<F, touch::FingerMoved>)
                    input_.finger_moved(f.id, f.position);
                else if constexpr (std::is_same_v<F, touch::FingerLifted>)
                    input_.finger_lifted(f.id, f.position);
                else
                    input_.finger_lost(f.id);
            },
            e);
    }
    void leave(bool grab_broken = false) { input_.left(grab_broken); }
    void focus(bool focused) {
        if (focused)
            input_.focus_in(modifiers_);
        else
            input_.focus_out();
    }
    // Moves the clock without ticking the runtime, so the new time is first passed on by the next
    // frame().
    void advance(std::chrono::milliseconds d) { clock_.advance(d); }
    // One tick of the shell's frame clock; true when it produced a pass to draw.
    bool frame(bool redraw_flag = true) {
        // When the tick yields no list, display_ keeps the previous one.
        auto list = runtime_->tick(clock_.now(), redraw_flag, display_);
        if (list)
            display_ = std::move(*list);
        return list.has_value();
    }
    void resize(Size logical, float system_scale = 1) {
        logical_ = logical;
        // The tracker learns the new size before the event goes out, and the cursor is read from
        // it afterwards. The event itself goes straight to the runtime.
        input_.set_window(logical);
        runtime_->dispatch(window::Event{window::Resized{logical, system_scale}}, input_.cursor());
    }
    void close() {
        // Held input is let go first, so that resulting events reach the runtime before it closes.
        input_.release_all();
        runtime_->close();
    }

    const std::vector<Msg>& messages() const { return messages_; }
    void clear() { messages_.clear(); }
    Interaction cursor() const { return runtime_->interaction(); }
    Cursor pointer() const { return input_.cursor(); }
    AnyRuntime& runtime() { return *runtime_; }
    TextEngine& text() { return *text_; }

    std::optional<Rect> find(std::string_view content) {
        // Content must match in full, not in part. The first match in list order wins, so repeated
        // labels resolve to the earliest one.
        for (const auto* t : display().template all<TextCommand>())
            if (t->content() == content)
                return text_box(*t);
        return std::nullopt;
    }
    // A fresh recording of the current pass.
    const DisplayList& display() {
        display_ = runtime_->record(display_);
        return display_;
    }
    Image render() { return render_image(display(), logical_, scale_); }

private:
    // Empty state for ViewProgram: whatever the view shows lives in the test's own closures.
    struct Unit {};

    // Adapts the two callbacks to the Program interface, with no subscriptions, no follow-up tasks
    // and a constant external revision.
    class ViewProgram final : public Program<Unit, Msg> {
    public:
        ViewProgram(View view, std::function<void(Msg)> update, Size logical, std::vector<Msg>& log)
            : view_(std::move(view)), update_(std::move(update)), logical_(logical), log_(log) {}
        Task<Msg> update(Unit&, Msg m) override {
            // Logged as a copy before the callback, which takes the message by move.
            log_.push_back(m);
            if (update_)
                update_(std::move(m));
            return Task<Msg>::none();
        }
        Element<Msg> view(const Unit&) const override { return view_(); }
        Subscription<Msg> subscription(const Unit&) const override {
            return Subscription<Msg>::none();
        }
        WindowWish window(const Unit&) const override { return {logical_, 1, false}; }
        uint64_t external_revision(const Unit&) const override { return 0; }
        bool needs_frames(const Unit&) const override { return false; }
        Unit state;

    private:
        View view_;
        std::function<void(Msg)> update_;
        Size logical_;
        std::vector<Msg>& log_;
    };

    // Logs each message and forwards the calls to the wrapped program, so its tasks, subscriptions
    // and window wishes still take effect.
    template <class P> class Recording final : public Program<typename P::State, Msg> {
    public:
        using S = typename P::State;
        Recording(P& inner, std::vector<Msg>& log) : inner_(inner), log_(log) {}
        Task<Msg> update(S& s, Msg m) override {
            log_.push_back(m);
            return inner_.update(s, std::move(m));
        }
        Element<Msg> view(const S& s) const override { return inner_.view(s); }
        Subscription<Msg> subscription(const S& s) const override { return inner_.subscription(s); }
        WindowWish window(const S& s) const override { return inner_.window(s); }
        uint64_t external_revision(const S& s) const override {
            return inner_.external_revision(s);
        }
        bool needs_frames(const S& s) const override { return inner_.needs_frames(s); }
        void close(S& s) override { inner_.close(s); }

    private:
        P& inner_;
        std::vector<Msg>& log_;
    };

    // The callback dereferences runtime_, which is still null here. Both ways of building a
    // simulator set it before input can be sent.
    Simulator(Size logical, float scale, std::unique_ptr<TextEngine> text)
        : text_(text ? std::move(text) : embedded_text_engine()), logical_(logical), scale_(scale),
          input_([this](const Event& e, Cursor c) { runtime_->dispatch(e, c); }, logical) {}

    // Declaration order matters: members are destroyed in reverse, so the runtime goes before the
    // program, message log, text engine and clock it was built on.
    FakeClock clock_;
    std::unique_ptr<TextEngine> text_;
    std::vector<Msg> messages_;
    Size logical_;
    float scale_;
    keyboard::Modifiers modifiers_;
    // Holds either wrapper type; a shared_ptr<void> remembers the right deleter, which a plain
    // unique_ptr<void> could not.
    std::shared_ptr<void> program_;
    std::unique_ptr<AnyRuntime> runtime_;
    InputTracker input_;
    DisplayList display_;
};

} // namespace platform::gui::testing
