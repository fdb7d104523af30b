/*
 * Declares the two owners behind a hosted VST3 plug-in: one keeps the shared library mapped and
 * entered, the other holds the COM-style interfaces of a single plug-in object. The second keeps a
 * shared_ptr to the first, so the library cannot be unloaded under a living instance. The
 * interfaces are raw pointers released by hand in the destructor, and two flags record how far the
 * instance has been started, so that teardown can undo it.
 */
#pragma once

#include "platform/plugin/vst3/component.hpp"
#include "platform/plugin/vst3/factory.hpp"
#include "platform/plugin/vst3/unit_info.hpp"
#include "tools/host/plugin_instance.hpp"
#include "tools/host/vst3_host_objects.hpp"

#include <array>
#include <bitset>
#include <map>

namespace vorlane::host {

// A VST3 module loaded and entered; left and unloaded with its last holder.
class Vst3Library {
public:
    // path: a .vst3 bundle folder or the shared library inside it.
    static Result<std::shared_ptr<Vst3Library>> open(const std::string& path);
    ~Vst3Library();
    Vst3Library(const Vst3Library&) = delete;
    Vst3Library& operator=(const Vst3Library&) = delete;

    // The pointer is borrowed: the library keeps the reference, and callers must neither release
    // it nor use it after the library is gone.
    platform::plugin::vst3::IPluginFactory* factory() const { return factory_; }
    // The audio-module classes: id in 32 hex digits, name and the factory's info record.
    std::vector<std::pair<PluginListing, platform::plugin::vst3::ClassInfo>> audio_modules() const;

private:
    // Takes over the handle and the factory reference; the factory must not be null, as the
    // destructor releases it unchecked.
    Vst3Library(void* handle, platform::plugin::vst3::IPluginFactory* factory)
        : handle_(handle), factory_(factory) {}

    // Kept after loading because the destructor looks up the module's exit function through it.
    void* handle_;
    platform::plugin::vst3::IPluginFactory* factory_;
};

// One audio-module class instance: its component and controller, driven as a host does.
class Vst3Instance final : public PluginInstance {
public:
    // plugin_id: the class id in 32 hex digits or the class name; empty: the first audio module.
    static Result<std::unique_ptr<Vst3Instance>> create(std::shared_ptr<Vst3Library> library,
                                                        const std::string& plugin_id);
    ~Vst3Instance() override;

    // Borrowed, and not null for an instance that create() returned.
    platform::plugin::vst3::IComponent* component() const { return component_; }
    // Borrowed, and null when the plug-in offers no controller.
    platform::plugin::vst3::IEditController* controller() const { return controller_; }

    std::string id() const override { return id_; }
    std::string name() const override { return name_; }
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
    void idle() override {}

    bool start_processing() override;
    void stop_processing() override;
    void reset() override;
    bool process(std::uint32_t frames, std::span<const HostEvent> events,
                 std::optional<double> tempo) override;

private:
    Vst3Instance(std::shared_ptr<Vst3Library> library, std::string id, std::string name);
    std::string unit_path(platform::plugin::vst3::UnitId unit);
    void add_event(const HostEvent& event);
    void add_note(bool on, std::int16_t channel, std::int16_t key, double velocity,
                  std::int32_t offset);
    void add_change(platform::plugin::vst3::ParamId id, std::int32_t offset, double value);
    void add_controller(std::int16_t channel, platform::plugin::vst3::CtrlNumber controller,
                        std::uint32_t time, double value);

    // Declared first and therefore destroyed last, after the members below.
    std::shared_ptr<Vst3Library> library_;
    std::string id_;
    std::string name_;
    // The plug-in receives the addresses of this object and of component_handler_, so the instance
    // must not be moved in memory while the plug-in lives; create() puts it on the heap.
    HostApplication host_application_;
    ComponentHandler component_handler_;
    platform::plugin::vst3::IComponent* component_ = nullptr;
    platform::plugin::vst3::IAudioProcessor* processor_ = nullptr;
    // May be a second interface of the component's object or an object of its own;
    // separate_controller_ tells which.
    platform::plugin::vst3::IEditController* controller_ = nullptr;
    bool separate_controller_ = false;
    // This and units_ are optional interfaces of the controller. When null, MIDI controllers are
    // dropped and unit paths are empty.
    platform::plugin::vst3::IMidiMapping* midi_mapping_ = nullptr;
    platform::plugin::vst3::IUnitInfo* units_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    double sample_rate_ = 48000;
    // Frames requested from process() since construction; deactivating or resetting does not set
    // it back.
    std::int64_t position_ = 0;
    // These bus records point at channel arrays owned by the PortSet given to bind().
    std::vector<platform::plugin::vst3::AudioBusBuffers> inputs_;
    std::vector<platform::plugin::vst3::AudioBusBuffers> outputs_;
    // The four lists are sized in bind() and emptied at the start of each block, so they are
    // reused from block to block.
    ParameterChanges input_changes_;
    ParameterChanges output_changes_;
    EventList input_events_;
    EventList output_events_;
    std::vector<ParamChange> pending_;            // sent at the start of the next block
    std::array<std::bitset<128>, 16> sounding_{}; // keys per channel, for wildcard note offs
    // Covers the current block; process() clears it before it adds changes and events.
    bool overflow_ = false;
    platform::plugin::vst3::ProcessContext context_{};
};

} // namespace vorlane::host
