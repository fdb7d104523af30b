/*
 * Wraps the host record and its optional extensions so that callers need no null checks: where the
 * host lacks a function, the call does nothing or answers false. query_extensions has to run
 * first, because until then the extension pointers are null and only request_callback, which uses
 * the host record itself, has an effect.
 */
#include "platform/plugin/clap_host.hpp"

#include <cassert>
#include <string>

namespace platform::plugin {

namespace {

// CLAP has no level below debug, so Debug and Trace share it.
clap::LogSeverity severity_of(LogLevel level) {
    switch (level) {
    case LogLevel::Error:
        return clap::log_error;
    case LogLevel::Warn:
        return clap::log_warning;
    case LogLevel::Info:
        return clap::log_info;
    case LogLevel::Debug:
    case LogLevel::Trace:
        break;
    }
    return clap::log_debug;
}

} // namespace

// The host returns an untyped pointer, so T must be the struct that belongs to the id.
template <typename T> const T* ClapHost::extension(const char* id) const {
    if (host_ == nullptr || host_->get_extension == nullptr) {
        return nullptr;
    }
    return static_cast<const T*>(host_->get_extension(host_, id));
}

void ClapHost::query_extensions() {
    params_ = extension<clap::HostParams>(clap::ext_params);
    thread_check_ = extension<clap::HostThreadCheck>(clap::ext_thread_check);
    log_ = extension<clap::HostLog>(clap::ext_log);
    gui_ = extension<clap::HostGui>(clap::ext_gui);
    // The route is set up once; a repeated query keeps the first.
    if (log_ != nullptr && log_->log != nullptr && !log_route_) {
        // Captures the host and its function by value, so a log line does not reach back into this
        // object.
        log_route_.emplace([host = host_, log = log_->log](LogLevel level, std::string_view target,
                                                           std::string_view message) {
            // The host wants one null-terminated string, which a string_view does not promise, so
            // the line is built as "target: message".
            std::string line(target);
            line += ": ";
            line += message;
            log(host, severity_of(level), line.c_str());
        });
    }
}

void ClapHost::expect_main_thread([[maybe_unused]] const char* call) const {
#ifndef NDEBUG
    if (thread_check_ != nullptr && thread_check_->is_main_thread != nullptr &&
        !thread_check_->is_main_thread(host_)) {
        // Logged before the assert, which ends the process.
        log(LogLevel::Error, "platform::plugin",
            std::string(call) + " was called off the host's main thread");
        assert(false && "a main-thread call off the main thread");
    }
#endif
}

void ClapHost::rescan_values() const {
    if (params_ == nullptr || params_->rescan == nullptr) {
        return;
    }
    // Unlike expect_main_thread, this check stays in release builds and skips the call. A host
    // without thread-check is asked regardless.
    if (thread_check_ != nullptr && thread_check_->is_main_thread != nullptr &&
        !thread_check_->is_main_thread(host_)) {
        log(LogLevel::Warn, "platform::plugin",
            "values changed off the main thread: the host was not asked to rescan them");
        return;
    }
    // Only the values are announced as changed, not names or ranges.
    params_->rescan(host_, clap::param_rescan_values);
}

void ClapHost::request_flush() const {
    if (params_ != nullptr && params_->request_flush != nullptr) {
        params_->request_flush(host_);
    }
}

void ClapHost::request_callback() const {
    if (host_ != nullptr && host_->request_callback != nullptr) {
        host_->request_callback(host_);
    }
}

bool ClapHost::request_resize(std::uint32_t width, std::uint32_t height) const {
    return gui_ != nullptr && gui_->request_resize != nullptr &&
           gui_->request_resize(host_, width, height);
}

void ClapHost::gui_closed(bool was_destroyed) const {
    if (gui_ != nullptr && gui_->closed != nullptr) {
        gui_->closed(host_, was_destroyed);
    }
}

} // namespace platform::plugin
