#include "platform/clipboard/service.hpp"

#include "platform/clipboard/serving_thread.hpp"

namespace platform::clipboard {

Service& Service::instance() {
    // Destroyed when the library is unloaded or the process ends: the last chance to join.
    static Service service;
    return service;
}

Service::~Service() {
    shutdown();
}

void Service::retain() {
    const std::lock_guard lock(mutex_);
    ++holders_;
}

void Service::release() {
    const std::lock_guard lock(mutex_);
    if (holders_ > 0)
        --holders_;
    if (holders_ == 0)
        serving_.reset();
}

void Service::shutdown() {
    const std::lock_guard lock(mutex_);
    serving_.reset();
}

base::Result<> Service::publish(std::string text) {
    const std::lock_guard lock(mutex_);
    // A thread whose X connection broke has ended; a new one gets a new connection.
    if (serving_ && serving_->ended())
        serving_.reset();
    if (!serving_) {
        auto started = ServingThread::start();
        if (!started)
            return base::Result<>::failure(started.error());
        serving_ = std::move(started.value());
    }
    return serving_->publish(std::move(text));
}

std::shared_ptr<const std::string> Service::text_served_by(xcb_window_t owner) {
    const std::lock_guard lock(mutex_);
    if (!serving_ || serving_->window() != owner)
        return nullptr;
    return serving_->served_text();
}

} // namespace platform::clipboard
