#include "tools/host/clap_instance.hpp"
#include "tools/host/vst3_instance.hpp"

namespace vorlane::host {

std::variant<std::vector<PluginListing>, std::string>
list_plugins(PluginFormat format, const std::string& library_path) {
    std::vector<PluginListing> listings;
    switch (format) {
    case PluginFormat::clap: {
        auto library = ClapLibrary::open(library_path);
        if (auto* error = std::get_if<std::string>(&library))
            return *error;
        for (const auto* d : std::get<std::shared_ptr<ClapLibrary>>(library)->descriptors())
            listings.push_back({d->id ? d->id : "", d->name ? d->name : ""});
        break;
    }
    case PluginFormat::vst3: {
        auto library = Vst3Library::open(library_path);
        if (auto* error = std::get_if<std::string>(&library))
            return *error;
        for (const auto& module : std::get<std::shared_ptr<Vst3Library>>(library)->audio_modules())
            listings.push_back(module.first);
        break;
    }
    }
    return listings;
}

namespace {

template <typename Library, typename Instance>
std::variant<std::unique_ptr<PluginInstance>, std::string> open_as(const std::string& path,
                                                                   const std::string& id) {
    auto library = Library::open(path);
    if (auto* error = std::get_if<std::string>(&library))
        return *error;
    auto instance = Instance::create(std::get<std::shared_ptr<Library>>(std::move(library)), id);
    if (auto* error = std::get_if<std::string>(&instance))
        return *error;
    return std::unique_ptr<PluginInstance>(
        std::get<std::unique_ptr<Instance>>(std::move(instance)));
}

} // namespace

std::variant<std::unique_ptr<PluginInstance>, std::string>
open_plugin(PluginFormat format, const std::string& library_path, const std::string& plugin_id) {
    switch (format) {
    case PluginFormat::clap:
        return open_as<ClapLibrary, ClapInstance>(library_path, plugin_id);
    case PluginFormat::vst3:
        return open_as<Vst3Library, Vst3Instance>(library_path, plugin_id);
    }
    return std::string("unknown plug-in format");
}

} // namespace vorlane::host
