#pragma once

#include "tools/host/plugin_instance.hpp"
#include "tools/host/preset_settings.hpp"
#include "tools/sound_analysis/preset_figures.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorlane::bank_report {

// One factory preset played through the library's CLAP entry, applied as a host sends it. Every
// request gets an instance of its own: a re-activated instance keeps the voices it had, and no
// tail may carry over into the next measurement.
class ClapRenderer {
public:
    static host::Result<ClapRenderer> open(const std::string& library, std::uint8_t preset);

    analysis::Stereo operator()(const analysis::NoteRequest& request) const;

private:
    ClapRenderer(std::string library, std::vector<host::PresetSetting> settings)
        : library_(std::move(library)), settings_(std::move(settings)) {}

    host::Result<std::unique_ptr<host::PluginInstance>> instance() const;

    std::string library_;
    std::vector<host::PresetSetting> settings_;
};

} // namespace vorlane::bank_report
