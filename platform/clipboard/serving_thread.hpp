#pragma once

#include "platform/base/result.hpp"
#include "platform/clipboard/selection_server.hpp"
#include "platform/clipboard/x_connection.hpp"

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform::clipboard {

// A thread with its own X connection that owns the clipboard and answers for it.
// Public methods are for other threads; destruction hands over to a clipboard manager and joins.
class ServingThread {
public:
    static base::Result<std::unique_ptr<ServingThread>> start();
    ~ServingThread();
    ServingThread(const ServingThread&) = delete;
    ServingThread& operator=(const ServingThread&) = delete;

    // Waits (bounded) until the server confirmed us as the owner; the error's description
    // otherwise.
    base::Result<> publish(std::string text);
    bool ended() const { return ended_.load(); }
    xcb_window_t window() const { return x_->window(); }
    std::shared_ptr<const std::string> served_text() const;

private:
    using Clock = SelectionServer::Clock;
    struct Claim {
        std::shared_ptr<const std::string> text;
        std::promise<base::Result<>> done;
    };

    explicit ServingThread(std::unique_ptr<XConnection> x, int wake_fd);
    void wake() const;
    void run();
    void take_commands();
    void handle(const xcb_generic_event_t& event);
    void finish_claim(xcb_timestamp_t time);
    void begin_hand_over();

    std::unique_ptr<XConnection> x_;
    int wake_fd_;
    SelectionServer server_;

    mutable std::mutex mutex_; // guards the fields up to `served_`
    std::optional<Claim> incoming_;
    bool stop_requested_ = false;
    std::shared_ptr<const std::string> served_;

    // Only the serving thread touches these.
    std::optional<Claim> claiming_;
    bool stopping_ = false;
    bool handed_over_ = false;
    std::optional<Clock::time_point> hand_over_deadline_;

    std::atomic<bool> ended_{false};
    std::thread thread_;
};

} // namespace platform::clipboard
