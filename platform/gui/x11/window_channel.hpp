#pragma once

#include "platform/base/result.hpp"
#include "platform/gui/event/keyboard.hpp"
#include "platform/gui/x11/host_calls.hpp"
#include "platform/gui/x11/window_metrics.hpp"
#include "platform/gui/x11/x_errors.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::gui::x11 {

struct WindowCommand {
    enum class Kind : uint8_t { Show, Hide, Close, SetHostScale, SetSize, Key, Reparent };
    explicit WindowCommand(Kind k) : kind(k) {}
    Kind kind;
    double scale = 1;
    PhysicalSize size;
    keyboard::Event key;
    uint32_t parent = 0;
    std::shared_ptr<std::promise<bool>> done; // for the commands a host thread waits on
};

// What the host thread and the window thread share. Commands go through a mutex-guarded deque
// and wake the window thread through an eventfd; the window thread only ever posts results.
class WindowChannel {
public:
    WindowChannel(Log log, EmbeddedWindow::HostLink link);
    ~WindowChannel();
    WindowChannel(const WindowChannel&) = delete;
    WindowChannel& operator=(const WindowChannel&) = delete;

    const Log& log() const { return log_; }
    HostCalls& host() { return host_; }

    void post(WindowCommand); // host thread
    int wake_fd() const { return wake_fd_; }
    std::vector<WindowCommand> take(); // window thread

    // Window thread: creation finished, with an error or without.
    void opened(base::Result<> result);
    // Host thread: the error, "" once open, or nullopt when the window thread did not answer.
    std::optional<base::Result<>> await_open(std::chrono::milliseconds);
    void finished(); // window thread, as its very last step
    bool await_finished(std::chrono::milliseconds);

    std::atomic<uint32_t> width{0}, height{0};
    std::atomic<bool> wants_keyboard{false};

private:
    Log log_;
    HostCalls host_;
    int wake_fd_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<WindowCommand> commands_;
    std::optional<base::Result<>> open_result_;
    bool finished_ = false;
};

} // namespace platform::gui::x11
