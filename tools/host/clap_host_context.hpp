#pragma once

#include "platform/plugin/clap/host.hpp"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorlane::host {

// The clap::Host record handed to one plug-in instance, with the host extensions it can ask for
// (params, state, latency, log, thread-check, audio-ports, note-ports) and the requests it made.
class ClapHostContext {
public:
    ClapHostContext();
    ClapHostContext(const ClapHostContext&) = delete;
    ClapHostContext& operator=(const ClapHostContext&) = delete;

    const platform::plugin::clap::Host* host() const { return &host_; }

    void set_audio_thread(std::thread::id id) { audio_thread_.store(id); }
    bool is_main_thread() const { return std::this_thread::get_id() == main_thread_; }
    bool is_audio_thread() const { return std::this_thread::get_id() == audio_thread_.load(); }

    // Each returns whether the plug-in asked since the last call, and clears the request.
    bool take_callback_request() { return callback_requested_.exchange(false); }
    bool take_flush_request() { return flush_requested_.exchange(false); }
    bool take_restart_request() { return restart_requested_.exchange(false); }
    // The flags of every params rescan asked for since the last call.
    std::vector<std::uint32_t> take_rescans();
    // The plug-in's log messages since the last call (they also go to standard error).
    std::vector<std::string> take_log();
    bool dirty() const { return dirty_.load(); }

private:
    static ClapHostContext& from(const platform::plugin::clap::Host* host);
    static const void* get_extension(const platform::plugin::clap::Host* host, const char* id);

    platform::plugin::clap::Host host_;
    std::thread::id main_thread_;
    std::atomic<std::thread::id> audio_thread_{};
    std::atomic<bool> callback_requested_{false};
    std::atomic<bool> flush_requested_{false};
    std::atomic<bool> restart_requested_{false};
    std::atomic<bool> dirty_{false};
    std::mutex mutex_; // the plug-in may log from any thread
    std::vector<std::uint32_t> rescans_;
    std::vector<std::string> log_;
};

} // namespace vorlane::host
