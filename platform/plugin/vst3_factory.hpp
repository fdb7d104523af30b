#pragma once

#include "platform/plugin/plugin.hpp"
#include "platform/plugin/vst3/factory.hpp"

namespace platform::plugin {

// What the library's VST3 exports do, for the one instrument it carries. Host main thread.

// A new factory on each call, holding one reference for the caller.
vst3::IPluginFactory* vst3_get_factory(const PluginDefinition& definition);
// Installs the logger once per process.
bool vst3_module_entry(void* shared_library_handle);

} // namespace platform::plugin
