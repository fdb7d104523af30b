/*
 * Loads a CLAP library with dlopen, checks its entry symbol and version, and initialises it before
 * a ClapLibrary exists. Each failure after dlopen closes the handle again, so only a fully
 * initialised library reaches the constructor, which asks it for the plug-in factory. The
 * destructor undoes both steps once the last shared_ptr goes.
 */
#include "tools/host/clap_library.hpp"

#include <dlfcn.h>

namespace vorlane::host {

namespace clap = platform::plugin::clap;

platform::base::Result<std::shared_ptr<ClapLibrary>> ClapLibrary::open(const std::string& path) {
    using R = platform::base::Result<std::shared_ptr<ClapLibrary>>;
    // RTLD_NOW makes unresolved symbols fail here, not in the middle of a later call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of others.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return R::failure("cannot load " + path + ": " + (why ? why : "unknown error"));
    }
    const auto* entry = static_cast<const clap::PluginEntry*>(dlsym(handle, clap::entry_symbol));
    if (entry == nullptr) {
        dlclose(handle);
        return R::failure(path + " has no " + clap::entry_symbol);
    }
    if (!clap::version_is_compatible(entry->clap_version)) {
        dlclose(handle);
        return R::failure(path + " speaks an incompatible CLAP version");
    }
    if (entry->init == nullptr || !entry->init(path.c_str())) {
        dlclose(handle);
        return R::failure(path + ": clap_entry.init failed");
    }
    return R::success(std::shared_ptr<ClapLibrary>(new ClapLibrary(handle, entry)));
}

ClapLibrary::ClapLibrary(void* handle, const clap::PluginEntry* entry)
    : handle_(handle), entry_(entry) {
    if (entry_->get_factory != nullptr)
        factory_ =
            static_cast<const clap::PluginFactory*>(entry_->get_factory(clap::plugin_factory_id));
}

ClapLibrary::~ClapLibrary() {
    // deinit is code inside the library, so it has to run before dlclose unmaps it.
    if (entry_->deinit != nullptr)
        entry_->deinit();
    dlclose(handle_);
}

// The descriptors belong to the library: keep this object alive while using them.
std::vector<const clap::PluginDescriptor*> ClapLibrary::descriptors() const {
    std::vector<const clap::PluginDescriptor*> result;
    if (factory_ == nullptr)
        return result;
    const std::uint32_t count = factory_->get_plugin_count(factory_);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* d = factory_->get_plugin_descriptor(factory_, i); d != nullptr)
            result.push_back(d);
    return result;
}

} // namespace vorlane::host
