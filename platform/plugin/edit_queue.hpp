#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::plugin {

enum class EditStep : std::uint8_t { Begin, Set, End };

// One step of an editor gesture on its way to the host; `value` is read for Set only.
struct QueuedEdit {
    std::uint32_t param_id; // the host's numeric id
    EditStep step;
    float value;

    friend bool operator==(const QueuedEdit&, const QueuedEdit&) = default;
};

// The editor's gestures from the window thread (the one writer) to whichever thread talks to
// the host (the one reader). A fixed ring the reader drains without locks or allocation; when
// it is full, the writer keeps the steps in a backlog of its own, retried on every push and
// every pass, so neither side ever waits.
//
// The backlog keeps each parameter's steps in order and the gestures balanced: a Set replaces
// the parameter's Set before it, and a Begin that follows the parameter's End merges the two
// gestures into one (the host sees one longer gesture ending at the last value). Given balanced
// gestures, that keeps at most Begin, Set and End per parameter: 3 entries each.
class EditQueue {
public:
    static constexpr std::size_t capacity = 1024;

    // Main thread, before any editor runs.
    explicit EditQueue(std::size_t param_count);
    EditQueue(const EditQueue&) = delete;
    EditQueue& operator=(const EditQueue&) = delete;

    // Writer.
    void push(const QueuedEdit& edit);
    // Moves what fits of the backlog into the ring, oldest first.
    void retry_backlog();
    std::size_t backlog_size() const { return backlog_.size(); }

    // Reader: the oldest step in the ring, or nothing.
    std::optional<QueuedEdit> pop();

private:
    bool push_ring(const QueuedEdit& edit);
    void push_backlog(const QueuedEdit& edit);

    std::unique_ptr<std::array<QueuedEdit, capacity>> ring_;
    alignas(64) std::atomic<std::size_t> read_{0};  // written by the reader only
    alignas(64) std::atomic<std::size_t> write_{0}; // written by the writer only
    std::vector<QueuedEdit> backlog_;               // writer only
};

} // namespace platform::plugin
