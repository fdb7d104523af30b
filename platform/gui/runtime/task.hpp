/*
 * Carries what an update wants done next as an ordered list of steps, each either a message or a
 * focus request. The factories make lists of one step or none, batch() joins lists in the order
 * given, and map() converts the messages to another type. steps() gives mutable access to the
 * stored list, so its reader can move the steps out.
 */
#pragma once

#include "platform/gui/widget/operation.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform::gui {

struct FocusRequest {
    std::optional<WidgetId> id; // none: unfocus every input
};

// Work for the runtime after an update: messages for the next pass and focus requests.
template <class Msg> class Task {
public:
    using Step = std::variant<Msg, FocusRequest>;

    static Task none() { return {}; }
    static Task batch(std::vector<Task> tasks) {
        Task t;
        for (auto& part : tasks)
            for (auto& s : part.steps_)
                t.steps_.push_back(std::move(s));
        return t;
    }
    static Task done(Msg m) { // delivered at the start of the next pass
        Task t;
        // Choosing the alternative by index keeps this a message even if Msg converts to
        // FocusRequest.
        t.steps_.push_back(Step(std::in_place_index<0>, std::move(m)));
        return t;
    }
    static Task focus(WidgetId id) {
        Task t;
        t.steps_.push_back(FocusRequest{std::move(id)});
        return t;
    }
    static Task unfocus() {
        Task t;
        t.steps_.push_back(FocusRequest{});
        return t;
    }

    template <class F, class To = std::invoke_result_t<F&, Msg&&>> Task<To> map(F&& wrap) && {
        Task<To> out;
        // Steps keep their positions: for message, focus, message, `wrap` runs twice and the focus
        // request crosses unchanged between them.
        for (auto& s : steps_) {
            if (auto* m = std::get_if<0>(&s))
                out.steps_.push_back(
                    typename Task<To>::Step(std::in_place_index<0>, wrap(std::move(*m))));
            else
                out.steps_.push_back(std::get<1>(std::move(s)));
        }
        return out;
    }

    std::vector<Step>& steps() { return steps_; }

private:
    template <class> friend class Task;
    std::vector<Step> steps_;
};

} // namespace platform::gui
