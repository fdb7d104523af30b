/*
 * Drives a program in one window: events and ticks queue messages, and rebuild() feeds them to the
 * program, reconciles the new elements with the kept widget tree and lays the result out.
 * dispatch() and tick() decide when that is due, and record() draws the current state into a
 * display list. Elements, tree, layout and overlay must describe the same view, so the overlay is
 * dropped before the tree changes and collected again after layout. Once closed, dispatch() and
 * tick() do nothing.
 */
#pragma once

#include "platform/gui/render/renderer.hpp"
#include "platform/gui/runtime/any_runtime.hpp"
#include "platform/gui/runtime/last_layout.hpp"
#include "platform/gui/runtime/program.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace platform::gui {

void log_rebuild_overflow();

// update -> view -> reconcile -> layout -> draw. The view is rebuilt after every event that
// published, before the next event, so every event meets widget records of the latest state.
template <class P> class Runtime final : public AnyRuntime {
public:
    using State = typename P::State;
    using Msg = typename P::Message;

    // The window size is read before the first layout, which needs it, and the tree is built from
    // the root before it is laid out. Program, state, text engine, clock and clipboard are not
    // owned and must outlive the runtime.
    Runtime(P& program, State& state, TextEngine& text, const Clock& clock,
            Clipboard* clipboard = nullptr)
        : program_(program), state_(state), text_(text), clock_(clock), clipboard_(clipboard) {
        wish_ = program_.window(state_);
        logical_ = wish_.logical;
        root_ = view();
        tree_ = Tree::create(root_.widget(), ids_);
        relayout();
        subscription_ = program_.subscription(state_);
        revision_ = program_.external_revision(state_);
        last_check_ = clock_.now();
    }

    void dispatch(const Event& event, Cursor cursor) override {
        if (closed_)
            return;
        track_pointer(event, cursor);
        ShellFlags flags;
        Status status = Status::Ignored;
        // A Frame skips the widgets and goes to the subscription alone, always as Ignored.
        if (!event_as<window::Frame>(event)) {
            if (const auto* r = event_as<window::Resized>(event)) {
                logical_ = r->logical;
                flags.layout_invalid = true;
            }
            deliver(event, cursor, flags);
            if (!is_broadcast(event) && flags.captured)
                status = Status::Captured;
        }
        // Comes after the widgets, so the subscription learns whether one of them captured the
        // event.
        subscription_.collect(event, status, queue_);
        absorb(flags);
        if (flags.focus_changed)
            refresh_focus();
        // A resize or a widget's layout request rebuilds even when nothing was published.
        if (queue_.empty() && !flags.layout_invalid)
            return;
        rebuild();
    }

    std::optional<DisplayList> tick(Instant now, bool redraw_flag,
                                    const DisplayList& shown) override {
        if (closed_)
            return std::nullopt;
        // Messages queued by tasks at the end of a rebuild may still be waiting here.
        bool refresh = !queue_.empty() || program_.needs_frames(state_);
        // Once a second the shared inputs are compared even with the flag down, in case a change
        // came without it; an unchanged fingerprint means nothing the view reads has moved.
        const bool heartbeat = now - last_check_ >= std::chrono::seconds(1);
        if (redraw_flag || heartbeat) {
            last_check_ = now;
            const uint64_t revision = program_.external_revision(state_);
            if (revision != revision_) {
                revision_ = revision;
                refresh = true;
            }
        }
        // A widget's timed redraw asks for drawing, not for a rebuild.
        if (redraw_at_ && now >= *redraw_at_) {
            redraw_at_.reset();
            draw_needed_ = true;
        }
        if (refresh || draw_needed_) {
            // The Frame may itself cause a rebuild; comparing the pass count keeps the tick from
            // doing it twice. Wanting frames does not wake the tick by itself: something must
            // already be due.
            const uint64_t passes = passes_;
            if (subscription_.wants_frames())
                dispatch(window::Event{window::Frame{now}}, cursor_);
            if (refresh && passes == passes_)
                rebuild(); // shared inputs or deadlines may have moved
        }
        if (!draw_needed_)
            return std::nullopt;
        draw_needed_ = false;
        return record(shown);
    }

    DisplayList record(const DisplayList& shown) override {
        // Takes the spare storage, so it serves one recording until recycle() supplies more.
        Renderer renderer(text_, std::move(spare_), &shown);
        const Rect viewport{{0, 0}, logical_};
        root_.draw(tree_, renderer, Style{}, Layout(layout_.node()), base_cursor(cursor_),
                   viewport);
        // Drawn last to lie over the base, and with the real cursor, which the base may be denied.
        if (overlay_)
            overlay_->draw_grouped(renderer, Style{}, Layout(overlay_node_), cursor_);
        return renderer.take();
    }

    void recycle(DisplayList spent) override { spare_ = std::move(spent); }

    Interaction interaction() const override {
        if (overlay_ && overlay_->is_over(Layout(overlay_node_), cursor_))
            return overlay_->mouse_interaction(Layout(overlay_node_), cursor_);
        const Rect viewport{{0, 0}, logical_};
        return root_.widget().mouse_interaction(tree_, Layout(layout_.node()), cursor_, viewport);
    }

    // Adds the focus state to a copy, so a text input gaining focus asks for the keyboard without
    // the program's wish changing.
    WindowWish wish() const override {
        WindowWish w = wish_;
        w.keyboard = w.keyboard || text_focused_;
        return w;
    }
    Size logical() const override { return logical_; }

    // The overlay goes first, as it points into the tree. Dropped widgets may publish, so the
    // queue is run through update before the program closes; the tasks returned are discarded,
    // since no pass follows. A second call does nothing.
    void close() override {
        if (closed_)
            return;
        overlay_.reset();
        ShellFlags flags;
        auto shell = make_shell(flags);
        root_.widget().dropped(tree_, shell);
        for (auto& m : queue_)
            (void)program_.update(state_, std::move(m));
        queue_.clear();
        program_.close(state_);
        closed_ = true;
    }

private:
    // Points at the runtime's own queue, so a runtime must stay at one address.
    struct QueueSink {
        std::vector<Msg>* queue;
        void operator()(Msg&& m) const { queue->push_back(std::move(m)); }
    };

    Shell<Msg> make_shell(ShellFlags& flags) {
        return Shell<Msg>(flags, FunctionRef<void(Msg &&)>(sink_), clock_, clipboard_);
    }

    Element<Msg> view() {
        PassArena::Scope scope(arena_);
        return program_.view(state_);
    }

    // Under an interactive overlay the base sees no pointer, so nothing beneath hovers.
    Cursor base_cursor(Cursor cursor) const {
        if (overlay_ && overlay_->is_over(Layout(overlay_node_), cursor))
            return Cursor::unavailable();
        return cursor;
    }

    // The overlay is offered the event first and can keep it from the base by capturing it. A
    // broadcast reaches both regardless.
    void deliver(const Event& event, Cursor cursor, ShellFlags& flags) {
        auto shell = make_shell(flags);
        const bool broadcast = is_broadcast(event);
        if (overlay_) {
            overlay_->update(event, Layout(overlay_node_), cursor, shell);
            if (!broadcast && flags.captured)
                return;
        }
        const Rect viewport{{0, 0}, logical_};
        root_.widget().update(tree_, event, Layout(layout_.node()), base_cursor(cursor), shell,
                              viewport);
    }

    // Keeps the earliest deadline: requests for 100 ms and then 40 ms leave 40 ms.
    void absorb(const ShellFlags& flags) {
        if (flags.redraw)
            draw_needed_ = true;
        if (flags.redraw_at && (!redraw_at_ || *flags.redraw_at < *redraw_at_))
            redraw_at_ = flags.redraw_at;
    }

    // A Frame says nothing new about the pointer, so it is passed over. The count stays at zero on
    // a release whose press was not seen here.
    void track_pointer(const Event& event, Cursor cursor) {
        if (event_as<window::Frame>(event))
            return;
        cursor_ = cursor;
        if (event_as<mouse::ButtonPressed>(event))
            ++buttons_held_;
        if (event_as<mouse::ButtonReleased>(event) && buttons_held_ > 0)
            --buttons_held_;
    }

    // Update, view and reconcile repeat while dropped widgets publish, for at most four rounds;
    // messages left after the fourth stay queued. Layout, subscription and tasks follow once, for
    // the final tree.
    void rebuild() {
        ++passes_;
        std::vector<Task<Msg>> tasks;
        overlay_.reset(); // it points into the tree and the old elements
        for (int round = 0;; ++round) {
            // Emptied before updating, so that anything published meanwhile belongs to the next
            // round. The clear() gives the moved-from vector a known state.
            auto pending = std::move(queue_);
            queue_.clear();
            for (auto& m : pending)
                tasks.push_back(program_.update(state_, std::move(m)));
            Element<Msg> next = view();
            ShellFlags flags;
            auto drops = make_shell(flags);
            DiffContext<Msg> cx{drops, ids_};
            // Reads the old elements, so it must come before root_ is replaced.
            reconcile(tree_, next.widget(), &root_.widget(), cx);
            root_ = std::move(next); // the previous element tree dies here
            if (queue_.empty())
                break;
            if (round == 3) {
                log_rebuild_overflow();
                break;
            }
        }
        const bool moved = relayout();
        subscription_ = program_.subscription(state_);
        wish_ = program_.window(state_);
        // Needs the new layout, which focus operations walk.
        run(tasks);
        draw_needed_ = true;
        // No move is made up while a button is held, when widgets could take it for part of a
        // drag.
        if (moved && cursor_.position() && buttons_held_ == 0 &&
            Rect({0, 0}, logical_).contains(*cursor_.position()))
            hover_again();
    }

    // After a layout change the pointer may sit over another widget: widgets only.
    void hover_again() {
        ShellFlags flags;
        deliver(mouse::Event{mouse::CursorMoved{*cursor_.position()}}, cursor_, flags);
        absorb(flags);
        // The flag limits this to one nested rebuild: if hovering publishes again inside it, the
        // messages wait for a later event or tick, so two layouts that alternate under the pointer
        // cannot recurse without end.
        if (!queue_.empty() && !rehovering_) {
            rehovering_ = true;
            rebuild();
            rehovering_ = false;
        }
    }

    // Overlays are collected even when the layout is unchanged, because rebuild() has already
    // dropped the old one. The result speaks for the base layout alone.
    bool relayout() {
        const bool changed = layout_.update(root_, tree_, text_, logical_);
        collect_overlays();
        return changed;
    }

    // Overlays are collected in tree order; containers gather their children's into one group.
    void collect_overlays() {
        overlay_ = root_.widget().overlay(tree_, Layout(layout_.node()), text_, {});
        // Without an overlay the node keeps its old value, so it is read only behind a check of
        // overlay_.
        if (overlay_)
            overlay_node_ = overlay_->layout(text_, logical_);
    }

    // Messages from tasks are queued for a later pass, while focus requests act on the tree at
    // once, in step order. A request without an id takes the focus away.
    void run(std::vector<Task<Msg>>& tasks) {
        for (auto& t : tasks) {
            for (auto& step : t.steps()) {
                if (auto* m = std::get_if<0>(&step)) {
                    queue_.push_back(std::move(*m));
                    continue;
                }
                const auto& request = std::get<1>(step);
                if (request.id) {
                    FocusOperation op(*request.id);
                    root_.widget().operate(tree_, Layout(layout_.node()), op);
                } else {
                    UnfocusOperation op;
                    root_.widget().operate(tree_, Layout(layout_.node()), op);
                }
            }
        }
        refresh_focus(); // also after a rebuild that dropped the focused input
    }

    // Asks the tree itself, so a focused input that was dropped counts no longer.
    void refresh_focus() {
        AnyFocused any;
        root_.widget().operate(tree_, Layout(layout_.node()), any);
        text_focused_ = any.found;
    }

    P& program_;
    State& state_;
    TextEngine& text_;
    const Clock& clock_;
    Clipboard* clipboard_;
    std::vector<Msg> queue_;
    QueueSink sink_{&queue_};
    NodeIds ids_;
    PassArena arena_;
    Element<Msg> root_;
    Tree tree_;
    LastLayout layout_;
    // Declared after root_ and tree_, which it points into, so it is destroyed before them.
    std::unique_ptr<Overlay<Msg>> overlay_;
    Node overlay_node_;
    Subscription<Msg> subscription_;
    WindowWish wish_;
    Size logical_;
    Cursor cursor_ = Cursor::unavailable();
    int buttons_held_ = 0;
    bool draw_needed_ = true;
    bool text_focused_ = false;
    bool closed_ = false;
    bool rehovering_ = false;
    std::optional<Instant> redraw_at_;
    DisplayList spare_;
    uint64_t revision_ = 0;
    uint64_t passes_ = 0;
    Instant last_check_;
};

} // namespace platform::gui
