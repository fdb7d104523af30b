#pragma once

#include "platform/plugin/clap/ext/gui.hpp"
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
    // Any thread but audio: asks for params.flush, or a process call, to take the editor's edits.
    void request_flush() const;
    // Any thread: asks for on_main_thread.
    void request_callback() const;
    // Any thread: asks the host for the editor's new physical size; true when it agreed.
    bool request_resize(std::uint32_t width, std::uint32_t height) const;
    // Main thread: the editor window went away without the host asking.
    void gui_closed(bool was_destroyed) const;

    // The calling thread. In debug builds, where the host offers clap.thread-check, asserts that
    // the host agrees `call` runs on its main thread; in release builds it does nothing.
    void expect_main_thread(const char* call) const;

private:
    template <typename T> const T* extension(const char* id) const;

    const clap::Host* host_;
    const clap::HostParams* params_ = nullptr;
    const clap::HostThreadCheck* thread_check_ = nullptr;
    const clap::HostLog* log_ = nullptr;
    const clap::HostGui* gui_ = nullptr;
    std::optional<HostLogRoute> log_route_;
};

} // namespace platform::plugin
