/*
 * Carries commands to the window thread and its open and finish results back. post queues a
 * command and then raises an eventfd, which take resets before emptying the queue. Both results
 * share one condition variable, each wait checking its own.
 */
#include "platform/gui/x11/window_channel.hpp"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::gui::x11 {

WindowChannel::WindowChannel(Log log, EmbeddedWindow::HostLink link)
    : log_(std::move(log)), host_(std::move(link)),
      wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WindowChannel::~WindowChannel() {
    if (wake_fd_ >= 0)
        ::close(wake_fd_);
}

void WindowChannel::post(WindowCommand command) {
    {
        const std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    // Several posts add up in the eventfd's counter, and one read clears them all.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
}

std::vector<WindowCommand> WindowChannel::take() {
    // Reset before the queue is emptied: a post in between then costs at most an empty take, while
    // the reverse order could swallow its wake-up and leave the command waiting.
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
    const std::lock_guard lock(mutex_);
    std::vector<WindowCommand> out(std::make_move_iterator(commands_.begin()),
                                   std::make_move_iterator(commands_.end()));
    commands_.clear();
    return out;
}

void WindowChannel::opened(base::Result<> result) {
    const std::lock_guard lock(mutex_);
    open_result_ = std::move(result);
    changed_.notify_all();
}

std::optional<base::Result<>> WindowChannel::await_open(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return open_result_.has_value(); });
    return open_result_;
}

void WindowChannel::finished() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool WindowChannel::await_finished(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return finished_; });
}

} // namespace platform::gui::x11
