#pragma once

#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/clap_factory.hpp"
#include "platform/plugin/plugin.hpp"

namespace platform::plugin {

// The entry record of a library that exports `definition`; `unload` runs at deinit (the
// library's own services let go before the host unloads it). A library exports it as
//   extern "C" const clap::PluginEntry clap_entry = ClapEntry<def, unload>::entry;
template <const PluginDefinition& (*definition)(), void (*unload)()> struct ClapEntry {
    static const ClapFactory& factory() {
        static const ClapFactory instance(definition(), table);
        return instance;
    }

    static constexpr clap::PluginFactory table{
        [](const clap::PluginFactory*) { return factory().plugin_count(); },
        [](const clap::PluginFactory*, std::uint32_t index) { return factory().descriptor(index); },
        [](const clap::PluginFactory*, const clap::Host* host, const char* id) {
            return factory().create(host, id);
        },
    };

    static constexpr clap::PluginEntry entry{
        clap::version,
        [](const char*) { return clap_library_init(); },
        [] { unload(); },
        [](const char* id) { return clap_factory_for(id, factory()); },
    };
};

} // namespace platform::plugin
