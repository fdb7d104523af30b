/*
 * Builds the library's single CLAP descriptor once and creates an instance when the host asks for
 * its id. The descriptor only points at text owned by the definition and at the features_ array,
 * so both must stay unchanged while a host can read it. clap_factory_for hands the host the
 * function table whose entries lead back here.
 */
#include "platform/plugin/clap_factory.hpp"

#include "platform/plugin/clap_plugin.hpp"
#include "platform/plugin/logger.hpp"

#include <string_view>

namespace platform::plugin {

namespace {

// The host then sees no address at all rather than a blank one.
const char* text_or_null(const std::string& text) {
    return text.empty() ? nullptr : text.c_str();
}

} // namespace

ClapFactory::ClapFactory(const PluginDefinition& definition, const clap::PluginFactory& table)
    : definition_(definition), table_(table) {
    const PluginDescriptor& d = definition_.descriptor();
    for (const std::string& feature : d.clap_features) {
        features_.push_back(feature.c_str());
    }
    // The host reads up to this null. The array's address is taken only after this last push,
    // since growing may move it.
    features_.push_back(nullptr);
    clap_descriptor_ = clap::PluginDescriptor{clap::version,
                                              d.clap_id.c_str(),
                                              d.name.c_str(),
                                              d.vendor.c_str(),
                                              d.url.c_str(),
                                              d.manual_url.c_str(),
                                              text_or_null(d.support_url),
                                              d.version.c_str(),
                                              d.description.c_str(),
                                              features_.data()};
}

const clap::PluginDescriptor* ClapFactory::descriptor(std::uint32_t index) const {
    return index == 0 ? &clap_descriptor_ : nullptr;
}

const clap::Plugin* ClapFactory::create(const clap::Host* host, const char* plugin_id) const {
    // Null is tested first because a string_view cannot be made from it.
    if (plugin_id == nullptr || std::string_view(plugin_id) != clap_descriptor_.id) {
        return nullptr;
    }
    // The host owns the new instance and ends it through the record's destroy function.
    auto* plugin =
        new ClapPlugin(host, &clap_descriptor_, definition_.descriptor(), definition_.build());
    return plugin->clap_plugin();
}

const void* clap_factory_for(const char* factory_id, const ClapFactory& factory) {
    if (factory_id == nullptr || std::string_view(factory_id) != clap::plugin_factory_id) {
        return nullptr;
    }
    return factory.factory();
}

bool clap_library_init() {
    install_logger();
    return true;
}

} // namespace platform::plugin
