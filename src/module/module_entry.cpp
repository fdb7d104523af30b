// The library's exported entry points: the only symbols Vorlane.so shows a host.

#include "platform/clipboard/lease.hpp"
#include "platform/plugin/clap_entry.hpp"
#include "src/lib/vorlane_plugin.hpp"

namespace clap = platform::plugin::clap;

namespace {

// The clipboard's service thread must be joined before the host unmaps our code.
void unload_library() {
    platform::clipboard::shutdown();
}

using VorlaneClapEntry = platform::plugin::ClapEntry<vorlane::vorlane_definition, unload_library>;

} // namespace

#define VORLANE_EXPORT __attribute__((visibility("default")))

extern "C" {

VORLANE_EXPORT extern const clap::PluginEntry clap_entry;
const clap::PluginEntry clap_entry = VorlaneClapEntry::entry;

// The VST3 module entry points; the VST3 wrapper fills them in.
VORLANE_EXPORT void* GetPluginFactory() {
    return nullptr;
}
VORLANE_EXPORT bool ModuleEntry(void*) {
    return false;
}
VORLANE_EXPORT bool ModuleExit() {
    return false;
}
}
