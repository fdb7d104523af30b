/*
 * Wraps one SynthPlugin for the plug-in framework. The constructor builds it, and the overrides
 * hand parameters, activation, reset, audio and editor creation to free functions that work on
 * that same object. The descriptor is independent of any instance: it is filled in once and then
 * shared by reference.
 */
#include "src/lib/vorlane_plugin.hpp"

#include "src/lib/process_block.hpp"

namespace vorlane {

namespace {

using platform::plugin::AudioLayout;
using platform::plugin::AudioPort;
using platform::plugin::PluginDescriptor;

PluginDescriptor make_descriptor() {
    PluginDescriptor d;
    d.clap_id = "com.brindmoor.vorlane";
    d.name = "Vorlane";
    d.vendor = "Brindmoor";
    d.url = "https://brindmoor.com/vorlane";
    d.manual_url = d.url;
    d.version = "0.1.0";
    d.description = "Vorlane \u2014 Polyphonic scanned synthesis (mass-spring chain)";
    d.clap_features = {"instrument", "synthesizer", "stereo"};
    constexpr char class_id[] = "brindmoor_vorlan";
    // The loop is bounded by the ID's size, not the text's. A VST3 class ID is 16 bytes and the
    // text has 16 characters, so the terminator is left out. Hosts find the plug-in in saved
    // projects by this ID, so it has to stay stable.
    for (std::size_t i = 0; i < d.vst3_class_id.size(); ++i) {
        d.vst3_class_id[i] = static_cast<std::uint8_t>(class_id[i]);
    }
    d.vst3_subcategories = "Instrument|Synth";
    d.email = "info@brindmoor.com";
    AudioLayout with_excite;
    with_excite.name = "Stereo with excite input";
    with_excite.main_output = AudioPort{2, ""};
    with_excite.aux_inputs = {AudioPort{2, "Excite"}};
    AudioLayout stereo;
    stereo.main_output = AudioPort{2, ""};
    d.audio_layouts = {with_excite, stereo};
    return d;
}

} // namespace

VorlanePlugin::VorlanePlugin(EditorWindowOpener open_window)
    : synth_(build_synth_plugin()), open_window_(open_window) {}

platform::plugin::ParamRecord& VorlanePlugin::param_record() {
    return *synth_->params;
}

bool VorlanePlugin::activate(double sample_rate) {
    return activate_synth_plugin(*synth_, sample_rate);
}

void VorlanePlugin::reset() {
    reset_synth_plugin(*synth_);
}

platform::plugin::ProcessStatus
VorlanePlugin::process(const platform::plugin::ProcessBuffers& buffers,
                       const platform::plugin::ProcessContext& context) {
    return process_synth_plugin(*synth_, buffers, context);
}

std::unique_ptr<platform::plugin::Editor> VorlanePlugin::create_editor() {
    return create_synth_editor(*synth_, open_window_);
}

const PluginDescriptor& vorlane_descriptor() {
    // Built on the first call; C++ makes that initialisation thread-safe.
    static const PluginDescriptor descriptor = make_descriptor();
    return descriptor;
}

std::unique_ptr<platform::plugin::Plugin> build_vorlane_plugin() {
    // Uses the constructor's default null opener.
    return std::make_unique<VorlanePlugin>();
}

} // namespace vorlane
