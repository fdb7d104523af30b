/*
 * Turns window events into program messages through a list of filter functions, each of which may
 * answer an event with one message or with nothing. The factories build small subscriptions,
 * batch() joins them, map() rewraps their messages into another type, and collect() runs one event
 * through the result. A frame-request flag travels beside the filters through batch() and map(),
 * so a caller can ask wants_frames() without running a filter.
 */
#pragma once

#include "platform/gui/event/event.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::gui {

// Pure filters over the window's events; nothing owns a stream or a thread, so starting and
// stopping listeners by state is just asking the program again after every update.
template <class Msg> class Subscription {
public:
    using Filter = std::function<std::optional<Msg>(const Event&, Status)>;

    static Subscription none() { return {}; }
    static Subscription batch(std::vector<Subscription> parts) {
        Subscription s;
        for (auto& p : parts) {
            // One part that wants frames makes the whole batch want them.
            s.wants_frames_ = s.wants_frames_ || p.wants_frames_;
            for (auto& f : p.filters_)
                s.filters_.push_back(std::move(f));
        }
        return s;
    }
    // Every event with its final status, after the widgets.
    static Subscription listen(Filter filter) {
        Subscription s;
        s.filters_.push_back(std::move(filter));
        return s;
    }
    static Subscription frames(std::function<Msg(Instant)> on_frame) {
        Subscription s;
        s.wants_frames_ = true;
        s.filters_.push_back(
            [f = std::move(on_frame)](const Event& e, Status) -> std::optional<Msg> {
                if (const auto* frame = event_as<window::Frame>(e))
                    return f(frame->at);
                return std::nullopt;
            });
        return s;
    }
    static Subscription resizes(std::function<Msg(Size logical, float system_scale)> on_resize) {
        Subscription s;
        s.filters_.push_back(
            [f = std::move(on_resize)](const Event& e, Status) -> std::optional<Msg> {
                if (const auto* r = event_as<window::Resized>(e))
                    return f(r->logical, r->system_scale);
                return std::nullopt;
            });
        return s;
    }

    template <class F, class To = std::invoke_result_t<F&, Msg&&>>
    Subscription<To> map(F&& wrap) && {
        // The filters share one `wrap` through a pointer because a std::function target must be
        // copyable. A move-only F therefore still works, and state kept inside it is common to the
        // filters and their copies.
        auto shared = std::make_shared<std::decay_t<F>>(std::forward<F>(wrap));
        Subscription<To> out;
        out.wants_frames_ = wants_frames_;
        for (auto& f : filters_)
            out.filters_.push_back(
                [f = std::move(f), shared](const Event& e, Status s) -> std::optional<To> {
                    auto m = f(e, s);
                    if (!m)
                        return std::nullopt;
                    return (*shared)(std::move(*m));
                });
        return out;
    }

    bool wants_frames() const { return wants_frames_; }

    // In batch order.
    void collect(const Event& e, Status status, std::vector<Msg>& out) const {
        // Appends without clearing `out`, so messages already there stay ahead. If two of three
        // filters answer, two messages are added.
        for (const auto& f : filters_)
            if (auto m = f(e, status))
                out.push_back(std::move(*m));
    }

private:
    template <class> friend class Subscription;

    std::vector<Filter> filters_;
    bool wants_frames_ = false;
};

} // namespace platform::gui
