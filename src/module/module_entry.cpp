// The library's exported entry points: the only symbols Vorlane.so shows a host.

#include "platform/clipboard/lease.hpp"
#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/clap_entry.hpp"
#include "platform/plugin/vst3_factory.hpp"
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

VORLANE_EXPORT platform::plugin::vst3::IPluginFactory* GetPluginFactory() noexcept {
    return platform::plugin::guarded(
        "vst3 GetPluginFactory", static_cast<platform::plugin::vst3::IPluginFactory*>(nullptr),
        [] { return platform::plugin::vst3_get_factory(vorlane::vorlane_definition()); });
}
VORLANE_EXPORT bool ModuleEntry(void* shared_library_handle) noexcept {
    return platform::plugin::vst3_module_entry(shared_library_handle);
}
VORLANE_EXPORT bool ModuleExit() noexcept {
    return platform::plugin::guarded("vst3 ModuleExit", false, [] {
        unload_library();
        return true;
    });
}
}
