#pragma once

#include "platform/clipboard/lease.hpp"
#include "platform/plugin/plugin.hpp"
#include "src/lib/synth_plugin.hpp"

#include <memory>

namespace vorlane {

// The instrument as the plug-in framework drives it, for both formats.
class VorlanePlugin final : public platform::plugin::Plugin {
public:
    // Without an opener the editor has no window (the tests of the instrument alone).
    explicit VorlanePlugin(EditorWindowOpener open_window = nullptr);

    SynthPlugin& synth() { return *synth_; }

    platform::plugin::ParamRecord& param_record() override;
    bool activate(double sample_rate) override;
    void reset() override;
    platform::plugin::ProcessStatus
    process(const platform::plugin::ProcessBuffers& buffers,
            const platform::plugin::ProcessContext& context) override;
    std::unique_ptr<platform::plugin::Editor> create_editor() override;

private:
    // While any instance lives, a preset copied from its editor stays on the clipboard.
    platform::clipboard::Lease clipboard_lease_;
    std::unique_ptr<SynthPlugin> synth_;
    EditorWindowOpener open_window_;
};

// Identity, port layouts and event settings both formats announce.
const platform::plugin::PluginDescriptor& vorlane_descriptor();

std::unique_ptr<platform::plugin::Plugin> build_vorlane_plugin();

} // namespace vorlane
