#include "tools/bank_report/clap_renderer.hpp"

#include "tools/host/preset_settings.hpp"
#include "tools/host/render.hpp"

#include <cmath>

namespace vorlane::bank_report {

std::variant<ClapRenderer, std::string> ClapRenderer::open(const std::string& library,
                                                           std::uint8_t preset) {
    auto opened = host::open_plugin(host::PluginFormat::clap, library, "");
    if (auto* error = std::get_if<std::string>(&opened))
        return *error;
    std::shared_ptr<host::PluginInstance> plugin =
        std::move(std::get<std::unique_ptr<host::PluginInstance>>(opened));
    auto settings = host::factory_preset_settings(std::to_string(preset));
    if (auto* error = std::get_if<std::string>(&settings))
        return *error;
    if (!plugin->apply_params(
            host::preset_param_changes(*plugin, host::PluginFormat::clap,
                                       std::get<std::vector<host::PresetSetting>>(settings))))
        return std::string("the plug-in refused the preset's parameters");
    return ClapRenderer(std::move(plugin), library, preset);
}

analysis::Stereo ClapRenderer::operator()(const analysis::NoteRequest& request) {
    auto reopened = open(library_, preset_);
    if (auto* fresh = std::get_if<ClapRenderer>(&reopened)) {
        plugin_ = fresh->plugin_;
    }
    const auto frames_at = [&](float seconds) {
        return static_cast<std::uint64_t>(std::llround(seconds * request.sample_rate));
    };
    host::NoteScript script;
    for (const bool on : {true, false}) {
        for (int key : request.keys) {
            host::HostEvent e;
            e.kind = on ? host::HostEventKind::note_on : host::HostEventKind::note_off;
            e.key = static_cast<std::int16_t>(key);
            e.velocity = on ? request.velocity : 0.0;
            script.events.push_back({on ? 0 : frames_at(request.held_s), e, {}, {}});
        }
    }
    host::RenderOptions options;
    options.sample_rate = request.sample_rate;
    options.length = frames_at(request.held_s + request.tail_s);
    analysis::Stereo out;
    auto rendered = host::render(*plugin_, script, options);
    if (auto* result = std::get_if<host::RenderResult>(&rendered)) {
        auto& channels = result->output.channels;
        if (!channels.empty()) {
            out.left = channels.front();
            out.right = channels.back();
        }
    } else {
        // A failed render reads as non-finite, so that the report flags it.
        out.left.assign(1, NAN);
        out.right.assign(1, NAN);
    }
    return out;
}

} // namespace vorlane::bank_report
