#pragma once

#include "tools/host/plugin_instance.hpp"
#include "tools/sound_analysis/preset_figures.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace vorlane::bank_report {

// One plug-in instance loaded through the library's CLAP entry with one factory preset applied
// as a host sends it; every request is a fresh activation, so no tail carries over.
class ClapRenderer {
public:
    static std::variant<ClapRenderer, std::string> open(const std::string& library,
                                                        std::uint8_t preset);

    analysis::Stereo operator()(const analysis::NoteRequest& request);

private:
    explicit ClapRenderer(std::shared_ptr<host::PluginInstance> plugin)
        : plugin_(std::move(plugin)) {}

    std::shared_ptr<host::PluginInstance> plugin_;
};

} // namespace vorlane::bank_report
