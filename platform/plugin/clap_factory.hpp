#pragma once

#include "platform/plugin/clap/plugin.hpp"
#include "platform/plugin/plugin.hpp"

#include <vector>

namespace platform::plugin {

// The CLAP plug-in factory of a library's one instrument and its CLAP descriptor, built from
// the instrument's descriptor (which must outlive it). `table` holds the factory's functions.
class ClapFactory {
public:
    ClapFactory(const PluginDefinition& definition, const clap::PluginFactory& table);
    ClapFactory(const ClapFactory&) = delete;
    ClapFactory& operator=(const ClapFactory&) = delete;

    // Main thread, each of them.
    const clap::PluginFactory* factory() const { return &table_; }

    std::uint32_t plugin_count() const { return 1; }
    const clap::PluginDescriptor* descriptor(std::uint32_t index) const;
    // A new instance for exactly our id, else null (also for a null id).
    const clap::Plugin* create(const clap::Host* host, const char* plugin_id) const;

private:
    const PluginDefinition& definition_;
    clap::PluginFactory table_;
    std::vector<const char*> features_; // null-terminated
    clap::PluginDescriptor clap_descriptor_;
};

// The factory for exactly "clap.plugin-factory", else null (also for a null id).
const void* clap_factory_for(const char* factory_id, const ClapFactory& factory);

// Installs the framework's logger once per process.
bool clap_library_init();

} // namespace platform::plugin
