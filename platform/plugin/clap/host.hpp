#pragma once

#include "platform/plugin/clap/version.hpp"

namespace platform::plugin::clap {

struct Host {
    Version clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension)(const Host* host, const char* extension_id);
    void (*request_restart)(const Host* host);
    void (*request_process)(const Host* host);
    // The host answers with plugin->on_main_thread on its main thread.
    void (*request_callback)(const Host* host);
};

} // namespace platform::plugin::clap
