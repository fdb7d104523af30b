/*
 * Turns note requests into stereo audio by running a plug-in offline. open() looks up the preset's
 * settings and tries them on an instance once; each later call then opens a new instance, applies
 * the same settings, plays a script of note events and copies out the rendered channels. Failures
 * while opening come back as a Result, while the call operator has no error path and marks failure
 * in the samples.
 */
#include "tools/bank_report/clap_renderer.hpp"

#include "tools/host/render.hpp"

#include <cmath>

namespace vorlane::bank_report {

host::Result<ClapRenderer> ClapRenderer::open(const std::string& library, std::uint8_t preset) {
    using R = host::Result<ClapRenderer>;
    auto settings = host::factory_preset_settings(std::to_string(preset));
    if (!settings)
        return R::failure(settings.error());
    // The settings are moved into the renderer, which applies them again to every instance it
    // opens.
    ClapRenderer renderer(library, std::move(settings.value()));
    // Opened once here, so that a library or preset the plug-in refuses is reported at once.
    if (const auto first = renderer.instance(); !first)
        return R::failure(first.error());
    return R::success(std::move(renderer));
}

host::Result<std::unique_ptr<host::PluginInstance>> ClapRenderer::instance() const {
    using R = host::Result<std::unique_ptr<host::PluginInstance>>;
    auto opened = host::open_plugin(host::PluginFormat::clap, library_, "");
    if (!opened)
        return opened;
    // The reference only borrows from opened, which keeps ownership and passes it to the caller.
    // If the parameters are refused, the instance is destroyed on return.
    host::PluginInstance& plugin = *opened.value();
    if (!plugin.apply_params(
            host::preset_param_changes(plugin, host::PluginFormat::clap, settings_)))
        return R::failure("the plug-in refused the preset's parameters");
    return opened;
}

analysis::Stereo ClapRenderer::operator()(const analysis::NoteRequest& request) const {
    // Times are rounded to the nearest frame: 0.5 s at 48000 Hz is frame 24000.
    const auto frames_at = [&](float seconds) {
        return static_cast<std::uint64_t>(std::llround(seconds * request.sample_rate));
    };
    host::NoteScript script;
    // All note-ons are written before all note-offs, so the keys start together at frame 0 and end
    // together at held_s, and the events stand in time order.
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
    // The sum is rounded once, not each part, and the tail is counted from the release.
    options.length = frames_at(request.held_s + request.tail_s);
    analysis::Stereo out;
    const auto plugin = instance();
    // A failure to open is converted to a failed render result, so one branch below handles both
    // cases.
    const auto rendered = plugin ? host::render(*plugin.value(), script, options)
                                 : host::Result<host::RenderResult>::failure(plugin.error());
    if (rendered) {
        const auto& channels = rendered.value().output.channels;
        if (!channels.empty()) {
            // With a single channel, front and back are the same one, so mono output fills both
            // sides.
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
