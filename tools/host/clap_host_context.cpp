/*
 * Plays the host side of CLAP for one plug-in by recording what it asks for, to be acted on later.
 * The C callbacks recover their context through host_data, then set an atomic flag or append to a
 * list under the mutex. The owner collects these requests through the take functions, so a
 * callback does no host work on the plug-in's thread. The extension tables hold no per-instance
 * state and are shared by all contexts.
 */
#include "tools/host/clap_host_context.hpp"

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/latency.hpp"
#include "platform/plugin/clap/ext/log.hpp"
#include "platform/plugin/clap/ext/note_ports.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/ext/state.hpp"
#include "platform/plugin/clap/ext/thread_check.hpp"

#include <cstdio>
#include <cstring>
#include <utility>

namespace vorlane::host {

namespace clap = platform::plugin::clap;

namespace {

const char* severity_name(clap::LogSeverity severity) {
    switch (severity) {
    case clap::log_debug:
        return "debug";
    case clap::log_info:
        return "info";
    case clap::log_warning:
        return "warning";
    case clap::log_error:
        return "error";
    case clap::log_fatal:
        return "fatal";
    case clap::log_host_misbehaving:
        return "host misbehaving";
    case clap::log_plugin_misbehaving:
        return "plug-in misbehaving";
    default:
        return "log";
    }
}

} // namespace

// Construct this on the thread that is to count as the main thread, since its id is recorded here.
// The host record stores this object's address, so the object must stay in place for as long as
// the plug-in holds the record.
ClapHostContext::ClapHostContext() : main_thread_(std::this_thread::get_id()) {
    host_.clap_version = clap::version;
    host_.host_data = this;
    host_.name = "vorlane-host";
    host_.vendor = "Brindmoor";
    host_.url = "";
    host_.version = "0.1.0";
    host_.get_extension = &ClapHostContext::get_extension;
    // Repeated requests before the next take collapse into one.
    host_.request_restart = [](const clap::Host* h) { from(h).restart_requested_.store(true); };
    host_.request_process = [](const clap::Host*) {}; // we process whenever we render
    host_.request_callback = [](const clap::Host* h) { from(h).callback_requested_.store(true); };
}

ClapHostContext& ClapHostContext::from(const clap::Host* host) {
    return *static_cast<ClapHostContext*>(host->host_data);
}

const void* ClapHostContext::get_extension(const clap::Host*, const char* id) {
    // The tables are static because the plug-in may keep the returned pointers; they stay valid
    // until the program ends.
    static const clap::HostLog log{
        [](const clap::Host* h, clap::LogSeverity severity, const char* message) {
            // A null message becomes empty text, as neither the %s format nor std::string accepts
            // null.
            message = message != nullptr ? message : "";
            std::fprintf(stderr, "[plug-in %s] %s\n", severity_name(severity), message);
            ClapHostContext& context = from(h);
            const std::lock_guard lock(context.mutex_);
            context.log_.emplace_back(message);
        }};
    static const clap::HostThreadCheck thread_check{
        [](const clap::Host* h) { return from(h).is_main_thread(); },
        [](const clap::Host* h) { return from(h).is_audio_thread(); }};
    // Rescan flags are queued one entry per call, in order and with duplicates kept, whereas flush
    // requests share a single flag. Clear requests are ignored.
    static const clap::HostParams params{
        [](const clap::Host* h, clap::ParamRescanFlags flags) {
            ClapHostContext& context = from(h);
            const std::lock_guard lock(context.mutex_);
            context.rescans_.push_back(flags);
        },
        [](const clap::Host*, clap::Id, clap::ParamClearFlags) {},
        [](const clap::Host* h) { from(h).flush_requested_.store(true); }};
    // Unlike the other flags this one stays set: dirty() reads it without clearing it.
    static const clap::HostState state{[](const clap::Host* h) { from(h).dirty_.store(true); }};
    static const clap::HostLatency latency{[](const clap::Host*) {}};
    // Answering false tells the plug-in that no kind of audio port rescan is supported.
    static const clap::HostAudioPorts audio_ports{
        [](const clap::Host*, std::uint32_t) { return false; },
        [](const clap::Host*, std::uint32_t) {}};
    static const clap::HostNotePorts note_ports{
        [](const clap::Host*) { return clap::note_dialect_clap | clap::note_dialect_midi; },
        [](const clap::Host*, std::uint32_t) {}};

    if (id == nullptr)
        return nullptr;
    const struct {
        const char* id;
        const void* table;
    } extensions[] = {
        {clap::ext_log, &log},
        {clap::ext_thread_check, &thread_check},
        {clap::ext_params, &params},
        {clap::ext_state, &state},
        {clap::ext_latency, &latency},
        {clap::ext_audio_ports, &audio_ports},
        {clap::ext_note_ports, &note_ports},
    };
    for (const auto& extension : extensions)
        if (std::strcmp(id, extension.id) == 0)
            return extension.table;
    return nullptr;
}

std::vector<std::uint32_t> ClapHostContext::take_rescans() {
    const std::lock_guard lock(mutex_);
    // Swapping the list out under the lock puts a concurrent entry either in this batch or in the
    // next, never in both.
    return std::exchange(rescans_, {});
}

std::vector<std::string> ClapHostContext::take_log() {
    const std::lock_guard lock(mutex_);
    return std::exchange(log_, {});
}

} // namespace vorlane::host
