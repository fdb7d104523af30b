/*
 * Keeps a loaded library, a host context and a raw plug-in pointer together for the plug-in's
 * whole life, and tracks which CLAP state it is in. Rendering needs a fixed order of calls:
 * create, activate, bind, start_processing, process for each block, then stop_processing and
 * deactivate. The two state flags decide which calls are legal and let the destructor finish
 * whatever is still open.
 */
#pragma once

#include "platform/plugin/clap/ext/audio_ports.hpp"
#include "platform/plugin/clap/ext/latency.hpp"
#include "platform/plugin/clap/ext/params.hpp"
#include "platform/plugin/clap/ext/state.hpp"
#include "platform/plugin/clap/plugin.hpp"
#include "tools/host/clap_host_context.hpp"
#include "tools/host/clap_library.hpp"
#include "tools/host/plugin_instance.hpp"

namespace vorlane::host {

// One CLAP plug-in instance created, initialised and driven as a host drives it.
class ClapInstance final : public PluginInstance {
public:
    // plugin_id empty: the first descriptor of the factory.
    static Result<std::unique_ptr<ClapInstance>> create(std::shared_ptr<ClapLibrary> library,
                                                        const std::string& plugin_id);
    ~ClapInstance() override;

    // Still owned by this instance; callers must not destroy it or use it afterwards.
    const platform::plugin::clap::Plugin* plugin() const { return plugin_; }
    ClapHostContext& context() { return *context_; }

    std::string id() const override;
    std::string name() const override;
    std::vector<ParamDescription> params() override;
    std::optional<double> param_value(std::uint32_t id) override;
    std::optional<std::string> value_to_text(std::uint32_t id, double value) override;
    std::optional<double> text_to_value(std::uint32_t id, const std::string& text) override;
    bool apply_params(std::span<const ParamChange> changes) override;
    PortLayout ports() override;
    std::uint32_t latency() override;
    bool activate(double sample_rate, std::uint32_t max_frames) override;
    void deactivate() override;
    bool is_active() const override { return active_; }
    void bind(PortSet& ports, std::size_t max_events_per_block) override;
    Result<std::vector<std::uint8_t>> save_state(std::size_t max_bytes_per_call) override;
    Result<> load_state(std::span<const std::uint8_t> bytes,
                        std::size_t max_bytes_per_call) override;
    void idle() override;

    bool start_processing() override;
    void stop_processing() override;
    void reset() override;
    bool process(std::uint32_t frames, std::span<const HostEvent> events,
                 std::optional<double> tempo) override;

private:
    // Each member begins with the same EventHeader, so header can be read whichever event was
    // stored.
    union EventStorage {
        platform::plugin::clap::EventHeader header;
        platform::plugin::clap::EventNote note;
        platform::plugin::clap::EventMidi midi;
        platform::plugin::clap::EventParamValue param;
    };

    // Takes ownership of a plug-in that has already been initialised; private so that create() is
    // the only way in.
    ClapInstance(std::shared_ptr<ClapLibrary> library, std::unique_ptr<ClapHostContext> context,
                 const platform::plugin::clap::Plugin* plugin);
    static EventStorage to_clap(const HostEvent& event);
    // Flushes parameter events on the thread CLAP asks for: main when inactive, else audio.
    bool flush(std::span<const EventStorage> events);

    // Declared first and so destroyed last, which keeps the plug-in's code loaded until everything
    // else is gone.
    std::shared_ptr<ClapLibrary> library_;
    // On the heap because the plug-in keeps a pointer to the host record inside it.
    std::unique_ptr<ClapHostContext> context_;
    const platform::plugin::clap::Plugin* plugin_;
    // The extension pointers belong to the plug-in and are null where it lacks the extension.
    const platform::plugin::clap::PluginParams* params_ = nullptr;
    const platform::plugin::clap::PluginState* state_ = nullptr;
    const platform::plugin::clap::PluginAudioPorts* audio_ports_ = nullptr;
    const platform::plugin::clap::PluginLatency* latency_ = nullptr;
    bool active_ = false;
    // True only between a successful start_processing() and stop_processing(); flush() refuses to
    // run meanwhile.
    bool processing_ = false;
    // Frames handed to process() so far; neither reset() nor a new activation sets it back.
    std::int64_t steady_time_ = 0;
    // These hold pointers into the PortSet last given to bind(), not samples of their own.
    std::vector<platform::plugin::clap::AudioBuffer> inputs_;
    std::vector<platform::plugin::clap::AudioBuffer> outputs_;
    // Its capacity, not its size, is the limit on events per block.
    std::vector<EventStorage> block_events_;
    platform::plugin::clap::EventTransport transport_{};
};

} // namespace vorlane::host
