/*
 * Passes edits from one writer thread to one reader through a ring, with a writer-side list for
 * what does not fit. pop sees the ring alone, so a step in the backlog reaches the reader only
 * after a later push or retry_backlog moves it. The two counters keep growing: their difference is
 * the fill level and their low bits pick the slot.
 */
#include "platform/plugin/edit_queue.hpp"

#include <algorithm>

namespace platform::plugin {

static_assert((EditQueue::capacity & (EditQueue::capacity - 1)) == 0, "a power of two");

EditQueue::EditQueue(std::size_t param_count)
    : ring_(std::make_unique<std::array<QueuedEdit, capacity>>()) {
    backlog_.reserve(3 * param_count);
}

bool EditQueue::push_ring(const QueuedEdit& edit) {
    const std::size_t write = write_.load(std::memory_order_relaxed);
    // The acquire pairs with pop's release, so a slot is overwritten only after the reader has
    // copied it out.
    if (write - read_.load(std::memory_order_acquire) == capacity) {
        return false;
    }
    (*ring_)[write & (capacity - 1)] = edit;
    write_.store(write + 1, std::memory_order_release);
    return true;
}

void EditQueue::push(const QueuedEdit& edit) {
    retry_backlog();
    // Once anything waits in the backlog, later steps queue behind it to keep their order.
    if (!backlog_.empty() || !push_ring(edit)) {
        push_backlog(edit);
    }
}

void EditQueue::retry_backlog() {
    // The predicate does the pushing: it runs until the ring refuses a step, and the sent ones
    // before that are erased.
    const auto unsent = std::find_if_not(backlog_.begin(), backlog_.end(),
                                         [this](const QueuedEdit& e) { return push_ring(e); });
    backlog_.erase(backlog_.begin(), unsent);
}

void EditQueue::push_backlog(const QueuedEdit& edit) {
    const auto last = std::find_if(backlog_.rbegin(), backlog_.rend(), [&](const QueuedEdit& e) {
        return e.param_id == edit.param_id;
    });
    if (last != backlog_.rend()) {
        if (edit.step == EditStep::Set && last->step == EditStep::Set) {
            last->value = edit.value;
            return;
        }
        if (edit.step == EditStep::Begin && last->step == EditStep::End) {
            // Begin, Set 0.2, End followed by Begin, Set 0.7, End shrinks to Begin, Set 0.7, End.
            backlog_.erase(std::next(last).base());
            return;
        }
    }
    backlog_.push_back(edit);
}

std::optional<QueuedEdit> EditQueue::pop() {
    const std::size_t read = read_.load(std::memory_order_relaxed);
    if (read == write_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    const QueuedEdit edit = (*ring_)[read & (capacity - 1)];
    read_.store(read + 1, std::memory_order_release);
    return edit;
}

} // namespace platform::plugin
