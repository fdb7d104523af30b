#pragma once

#include "platform/plugin/plugin.hpp"
#include "platform/plugin/vst3/factory.hpp"

namespace platform::plugin {

// What the library's VST3 exports do, for the one instrument it carries. Host main thread; no
// exception reaches the host from these or from any method of the objects they hand out.

// A new factory on each call, holding one reference for the caller; null when none can be made.
vst3::IPluginFactory* vst3_get_factory(const PluginDefinition& definition) noexcept;
// Installs the logger once per process.
bool vst3_module_entry(void* shared_library_handle) noexcept;

} // namespace platform::plugin
