// The library's exported entry points: the only symbols Vorlane.so shows a host.

#include "platform/clipboard/lease.hpp"
#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/clap_entry.hpp"
#include "platform/plugin/vst3_factory.hpp"
#include "src/editor/editor_program.hpp"
#include "src/lib/vorlane_plugin.hpp"

namespace clap = platform::plugin::clap;

namespace {

// The clipboard's service thread must be joined before the host unmaps our code.
void unload_library() {
    platform::clipboard::shutdown();
}

// The instrument with its editor application, which only the whole library brings together.
std::unique_ptr<platform::plugin::Plugin> build_with_editor() {
    return std::make_unique<vorlane::VorlanePlugin>(vorlane::open_editor_window);
}

const platform::plugin::PluginDefinition& definition() {
    static const platform::plugin::PluginDefinition with_editor{vorlane::vorlane_descriptor,
                                                                build_with_editor};
    return with_editor;
}

using VorlaneClapEntry = platform::plugin::ClapEntry<definition, unload_library>;

} // namespace

#define VORLANE_EXPORT __attribute__((visibility("default")))

extern "C" {

VORLANE_EXPORT extern const clap::PluginEntry clap_entry;
const clap::PluginEntry clap_entry = VorlaneClapEntry::entry;

VORLANE_EXPORT platform::plugin::vst3::IPluginFactory* GetPluginFactory() noexcept {
    return platform::plugin::guarded(
        "vst3 GetPluginFactory", static_cast<platform::plugin::vst3::IPluginFactory*>(nullptr),
        [] { return platform::plugin::vst3_get_factory(definition()); });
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
