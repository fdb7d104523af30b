#pragma once

#include "platform/base/result.hpp"
#include "platform/plugin/clap/plugin.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vorlane::host {

// A CLAP library loaded and initialised; deinitialised and unloaded with its last holder.
class ClapLibrary {
public:
    static platform::base::Result<std::shared_ptr<ClapLibrary>> open(const std::string& path);
    ~ClapLibrary();
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const platform::plugin::clap::PluginEntry& entry() const { return *entry_; }
    // Null when the library offers no plug-in factory.
    const platform::plugin::clap::PluginFactory* factory() const { return factory_; }
    std::vector<const platform::plugin::clap::PluginDescriptor*> descriptors() const;

private:
    ClapLibrary(void* handle, const platform::plugin::clap::PluginEntry* entry);

    void* handle_;
    const platform::plugin::clap::PluginEntry* entry_;
    const platform::plugin::clap::PluginFactory* factory_ = nullptr;
};

} // namespace vorlane::host
