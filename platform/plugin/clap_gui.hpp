#pragma once

#include "platform/plugin/clap/ext/gui.hpp"

namespace platform::plugin {

// The gui extension of ClapPlugin (main thread): an embedded X11 window.
extern const clap::PluginGui clap_gui_extension;

} // namespace platform::plugin
