#pragma once

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/clap_factory.hpp"
#include "platform/plugin/plugin.hpp"

namespace platform::plugin {

// The entry record of a library that exports `definition`; `unload` runs at deinit (the
// library's own services let go before the host unloads it). No exception reaches the host. A
// library exports it as
//   extern "C" const clap::PluginEntry clap_entry = ClapEntry<def, unload>::entry;
template <const PluginDefinition& (*definition)(), void (*unload)()> struct ClapEntry {
    static const ClapFactory& factory() {
        static const ClapFactory instance(definition(), table);
        return instance;
    }

    static constexpr clap::PluginFactory table{
        [](const clap::PluginFactory*) noexcept {
            return guarded("factory.count", 0u, [] { return factory().plugin_count(); });
        },
        [](const clap::PluginFactory*, std::uint32_t index) noexcept {
            return guarded("factory.descriptor",
                           static_cast<const clap::PluginDescriptor*>(nullptr),
                           [&] { return factory().descriptor(index); });
        },
        [](const clap::PluginFactory*, const clap::Host* host, const char* id) noexcept {
            return guarded("factory.create", static_cast<const clap::Plugin*>(nullptr),
                           [&] { return factory().create(host, id); });
        },
    };

    static constexpr clap::PluginEntry entry{
        clap::version,
        [](const char*) noexcept {
            return guarded("entry.init", false, [] { return clap_library_init(); });
        },
        []() noexcept { guarded("entry.deinit", [] { unload(); }); },
        [](const char* id) noexcept {
            return guarded("entry.get_factory", static_cast<const void*>(nullptr),
                           [&] { return clap_factory_for(id, factory()); });
        },
    };
};

} // namespace platform::plugin
