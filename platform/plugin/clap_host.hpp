#pragma once

#include "platform/plugin/clap/ext/log.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/ext/thread_check.hpp"
#include "platform/plugin/clap/host.hpp"
#include "platform/plugin/logger.hpp"

#include <optional>

namespace platform::plugin {

// The host of one CLAP instance and the host extensions the instance uses. The host record
// outlives the instance, as CLAP promises.
class ClapHost {
public:
    explicit ClapHost(const clap::Host* host) : host_(host) {}

    // Main thread, at the instance's init: asks for the extensions and, when the host has a
    // log, sends the framework's log lines there until the instance is destroyed.
    void query_extensions();

    const clap::Host* host() const { return host_; }
    // Main thread: after the values changed other than through the host's own events.
    void rescan_values() const;

    // The calling thread. In debug builds, where the host offers clap.thread-check, asserts that
    // the host agrees `call` runs on its main thread; in release builds it does nothing.
    void expect_main_thread(const char* call) const;

private:
    template <typename T> const T* extension(const char* id) const;

    const clap::Host* host_;
    const clap::HostParams* params_ = nullptr;
    const clap::HostThreadCheck* thread_check_ = nullptr;
    const clap::HostLog* log_ = nullptr;
    std::optional<HostLogRoute> log_route_;
};

} // namespace platform::plugin
