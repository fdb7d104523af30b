#pragma once

#include "platform/base/result.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <xcb/xcb.h>

namespace platform::clipboard {

class ServingThread;

// The process's one clipboard owner. Its thread starts with the first published text and runs
// while anyone holds the service (every plug-in instance and every open handle does); when the
// last holder lets go, or at shutdown, it hands the text to a clipboard manager and is joined.
class Service {
public:
    static Service& instance();
    ~Service();

    void retain();
    void release();
    // Hand-over, then join, whoever still holds the service: nothing of ours runs afterwards.
    void shutdown();

    // Makes `text` the clipboard's content; the error's description on failure.
    base::Result<> publish(std::string text);
    // The text we serve when `owner` is our serving window, so our own paste needs no round trip.
    std::shared_ptr<const std::string> text_served_by(xcb_window_t owner);

private:
    Service() = default;

    std::mutex mutex_;
    std::size_t holders_ = 0;
    std::unique_ptr<ServingThread> serving_;
};

} // namespace platform::clipboard
