#pragma once

#include "tools/host/plugin_instance.hpp"
#include "tools/sound_analysis/preset_figures.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace vorlane::bank_report {

// One factory preset played through the library's CLAP entry, applied as a host sends it. Every
// request gets an instance of its own: the plug-in keeps its voices across activations, so a
// long release would otherwise sound into the next request.
class ClapRenderer {
public:
    static std::variant<ClapRenderer, std::string> open(const std::string& library,
                                                        std::uint8_t preset);

    analysis::Stereo operator()(const analysis::NoteRequest& request);

private:
    ClapRenderer(std::shared_ptr<host::PluginInstance> plugin, std::string library,
                 std::uint8_t preset)
        : plugin_(std::move(plugin)), library_(std::move(library)), preset_(preset) {}

    std::shared_ptr<host::PluginInstance> plugin_;
    std::string library_;
    std::uint8_t preset_;
};

} // namespace vorlane::bank_report
