/*
 * Picks the CLAP or VST3 classes from a PluginFormat, so callers handle both formats through the
 * same listing and instance types. Listing opens the library, copies ids and names into strings
 * and drops its own handle on return; opening a plug-in hands the library on to the instance
 * instead. A failure to open or create passes to the caller with its message unchanged.
 */
#include "tools/host/clap_instance.hpp"
#include "tools/host/vst3_instance.hpp"

namespace vorlane::host {

Result<std::vector<PluginListing>> list_plugins(PluginFormat format,
                                                const std::string& library_path) {
    using R = Result<std::vector<PluginListing>>;
    std::vector<PluginListing> listings;
    switch (format) {
    case PluginFormat::clap: {
        auto library = ClapLibrary::open(library_path);
        if (!library)
            return R::failure(library.error());
        // A std::string must not be built from a null pointer, so a null id or name is listed as
        // an empty string.
        for (const auto* d : library.value()->descriptors())
            listings.push_back({d->id ? d->id : "", d->name ? d->name : ""});
        break;
    }
    case PluginFormat::vst3: {
        auto library = Vst3Library::open(library_path);
        if (!library)
            return R::failure(library.error());
        for (const auto& module : library.value()->audio_modules())
            listings.push_back(module.first);
        break;
    }
    }
    return R::success(std::move(listings));
}

namespace {

template <typename Library, typename Instance>
Result<std::unique_ptr<PluginInstance>> open_as(const std::string& path, const std::string& id) {
    using R = Result<std::unique_ptr<PluginInstance>>;
    auto library = Library::open(path);
    if (!library)
        return R::failure(library.error());
    // The library is moved into the instance here, so library.value() must not be used after this
    // line.
    auto instance = Instance::create(std::move(library.value()), id);
    if (!instance)
        return R::failure(instance.error());
    return R::success(std::move(instance.value()));
}

} // namespace

Result<std::unique_ptr<PluginInstance>>
open_plugin(PluginFormat format, const std::string& library_path, const std::string& plugin_id) {
    switch (format) {
    case PluginFormat::clap:
        return open_as<ClapLibrary, ClapInstance>(library_path, plugin_id);
    case PluginFormat::vst3:
        return open_as<Vst3Library, Vst3Instance>(library_path, plugin_id);
    }
    // Reached only when format holds a value outside the enumerators; list_plugins gives an empty
    // list for the same value.
    return Result<std::unique_ptr<PluginInstance>>::failure("unknown plug-in format");
}

} // namespace vorlane::host
