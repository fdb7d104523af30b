/*
 * Counts holders of the clipboard service: each live lease stands for one retain, and a move
 * passes that duty on by clearing the source's flag, so release runs once per retain.
 */
#include "platform/clipboard/lease.hpp"

#include "platform/clipboard/service.hpp"

#include <utility>

namespace platform::clipboard {

Lease::Lease() {
    Service::instance().retain();
}

Lease::~Lease() {
    if (held_)
        Service::instance().release();
}

Lease::Lease(Lease&& other) noexcept : held_(std::exchange(other.held_, false)) {}

Lease& Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        if (held_)
            Service::instance().release();
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void shutdown() {
    Service::instance().shutdown();
}

} // namespace platform::clipboard
