/*
 * Gives a VST3 host a single reference-counted object for all it asks of one instance. Calls
 * arrive through the interface bases, and the two that share the names set_state and get_state
 * pass through a side class that tells them apart. The constructor fills the unit, parameter and
 * bus lists from which later calls answer. The same object is the owner of the editor's view,
 * which holds a reference to it, so the editor outlives the view. Main-thread and audio-thread
 * state sit side by side, and a field's thread has to be respected when it is used.
 */
#pragma once

#include "platform/plugin/editor_window.hpp"
#include "platform/plugin/plugin.hpp"
#include "platform/plugin/plugin_instance.hpp"
#include "platform/plugin/vst3/audio_processor.hpp"
#include "platform/plugin/vst3/component.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/unit_info.hpp"
#include "platform/plugin/vst3_block_input.hpp"
#include "platform/plugin/vst3_param_table.hpp"
#include "platform/plugin/vst3_plug_view.hpp"
#include "platform/plugin/vst3_units.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::plugin {

// IComponent and IEditController both name get_state and set_state, with different meanings;
// each side forwards them to a name of its own.
class Vst3ComponentSide : public vst3::IComponent {
public:
    // Final, so the class below cannot override both set_state functions with one body. It
    // overrides the separately named functions instead.
    vst3::TResult set_state(vst3::IBStream* state) noexcept final {
        return load_component_state(state);
    }
    vst3::TResult get_state(vst3::IBStream* state) noexcept final {
        return save_component_state(state);
    }

protected:
    // Protected and not virtual: the object cannot be deleted through this base, only by its own
    // release.
    ~Vst3ComponentSide() = default;
    // Loads the values that are processed and saved with a project. A false result means the
    // stream was refused.
    virtual vst3::TResult load_component_state(vst3::IBStream* state) noexcept = 0;
    // Returns false if the stream did not take the whole write.
    virtual vst3::TResult save_component_state(vst3::IBStream* state) noexcept = 0;
};

// The controller's half of the same split. A host holding an IEditController pointer reaches these
// functions, while one holding an IComponent pointer reaches the component's.
class Vst3ControllerSide : public vst3::IEditController {
public:
    vst3::TResult set_state(vst3::IBStream* state) noexcept final {
        return load_controller_state(state);
    }
    vst3::TResult get_state(vst3::IBStream* state) noexcept final {
        return save_controller_state(state);
    }

protected:
    // Protected for the same reason as on the component side: lifetime is governed by the
    // reference count alone.
    ~Vst3ControllerSide() = default;
    virtual vst3::TResult load_controller_state(vst3::IBStream* state) noexcept = 0;
    virtual vst3::TResult save_controller_state(vst3::IBStream* state) noexcept = 0;
};

// One instance: component, processor and controller in one object over the one parameter
// record, so a value the controller sets is what the component saves and processes. Created
// with one reference; the last release deletes it.
class Vst3Plugin final : public Vst3ComponentSide,
                         public Vst3ControllerSide,
                         public vst3::IAudioProcessor,
                         public vst3::IMidiMapping,
                         public vst3::IUnitInfo,
                         public vst3::IProcessContextRequirements,
                         private Vst3ViewOwner {
public:
    // Takes over the plug-in. The descriptor is read during construction and no reference to it is
    // kept in the fields below.
    Vst3Plugin(const PluginDescriptor& descriptor, std::unique_ptr<Plugin> plugin);
    // Hosts and the view hold pointers to this very object and count references on it, so a copy
    // would have no meaning.
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    // FUnknown: any thread.
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) noexcept override;
    // Returns the new count. Each successful query_interface calls it, so the host owes one
    // release for each.
    std::uint32_t add_ref() noexcept override;
    // Returns the count that is left. At 0 the object is already deleted, so a caller must not
    // touch its pointer afterwards.
    std::uint32_t release() noexcept override;

    // IPluginBase (both sides), main thread: may come twice; the instance lives from creation to
    // release.
    vst3::TResult initialize(vst3::FUnknown* context) noexcept override;
    // Lets go of the component handler but keeps the instance, its buses and its values, so the
    // object can still be initialised again.
    vst3::TResult terminate() noexcept override;

    // IComponent: main thread.
    vst3::TResult get_controller_class_id(vst3::Tuid class_id) noexcept override;
    vst3::TResult set_io_mode(vst3::IoMode mode) noexcept override;
    // The count bounds the index that get_bus_info and activate_bus accept, so a change here
    // changes what they allow.
    std::int32_t get_bus_count(vst3::MediaType type, vst3::BusDirection dir) noexcept override;
    vst3::TResult get_bus_info(vst3::MediaType type, vst3::BusDirection dir, std::int32_t index,
                               vst3::BusInfo& bus) noexcept override;
    vst3::TResult get_routing_info(vst3::RoutingInfo& in_info,
                                   vst3::RoutingInfo& out_info) noexcept override;
    // The index is the one used with get_bus_info. Out of range it is an invalid argument and no
    // flag changes.
    vst3::TResult activate_bus(vst3::MediaType type, vst3::BusDirection dir, std::int32_t index,
                               vst3::TBool state) noexcept override;
    // Needs the sample rate from setup_processing first, as the instance is activated with the
    // stored value. A new rate takes hold at the next activation.
    vst3::TResult set_active(vst3::TBool state) noexcept override;

    // IAudioProcessor: main thread, except process (audio thread) and set_processing (audio
    // thread or main thread, as the host chooses).
    vst3::TResult set_bus_arrangements(vst3::SpeakerArrangement* inputs, std::int32_t num_ins,
                                       vst3::SpeakerArrangement* outputs,
                                       std::int32_t num_outs) noexcept override;
    // Takes audio buses only. The output is left untouched when the direction or index is invalid.
    vst3::TResult get_bus_arrangement(vst3::BusDirection dir, std::int32_t index,
                                      vst3::SpeakerArrangement& arr) noexcept override;
    // Only 32-bit samples are accepted. setup_processing enforces the same rule, so the two have
    // to change together.
    vst3::TResult can_process_sample_size(std::int32_t symbolic_sample_size) noexcept override;
    // Always 0: the host has no delay to compensate for.
    std::uint32_t get_latency_samples() noexcept override;
    vst3::TResult setup_processing(vst3::ProcessSetup& setup) noexcept override;
    vst3::TResult set_processing(vst3::TBool state) noexcept override;
    vst3::TResult process(vst3::ProcessData& data) noexcept override;
    std::uint32_t get_tail_samples() noexcept override;

    // IEditController: main thread.
    vst3::TResult set_component_state(vst3::IBStream* state) noexcept override;
    std::int32_t get_parameter_count() noexcept override;
    vst3::TResult get_parameter_info(std::int32_t param_index,
                                     vst3::ParameterInfo& info) noexcept override;
    vst3::TResult get_param_string_by_value(vst3::ParamId id, vst3::ParamValue value_normalized,
                                            vst3::String128 string) noexcept override;
    vst3::TResult get_param_value_by_string(vst3::ParamId id, vst3::TChar* string,
                                            vst3::ParamValue& value_normalized) noexcept override;
    vst3::ParamValue normalized_param_to_plain(vst3::ParamId id,
                                               vst3::ParamValue value_normalized) noexcept override;
    vst3::ParamValue plain_param_to_normalized(vst3::ParamId id,
                                               vst3::ParamValue plain_value) noexcept override;
    vst3::ParamValue get_param_normalized(vst3::ParamId id) noexcept override;
    vst3::TResult set_param_normalized(vst3::ParamId id, vst3::ParamValue value) noexcept override;
    // Null must be accepted, and more than once: terminate passes it and the destructor passes it
    // again.
    vst3::TResult set_component_handler(vst3::IComponentHandler* handler) noexcept override;
    vst3::IPlugView* create_view(vst3::FIDString name) noexcept override;

    // IMidiMapping: main thread.
    vst3::TResult get_midi_controller_assignment(std::int32_t bus_index, std::int16_t channel,
                                                 vst3::CtrlNumber midi_controller_number,
                                                 vst3::ParamId& id) noexcept override;

    // IUnitInfo, main thread: units only, no program lists.
    std::int32_t get_unit_count() noexcept override;
    // Index and id are different things: the index is a position from 0 up to the unit count,
    // while the id is what a parameter's unit field refers to.
    vst3::TResult get_unit_info(std::int32_t unit_index, vst3::UnitInfo& info) noexcept override;
    std::int32_t get_program_list_count() noexcept override;
    vst3::TResult get_program_list_info(std::int32_t list_index,
                                        vst3::ProgramListInfo& info) noexcept override;
    vst3::TResult get_program_name(vst3::ProgramListId list_id, std::int32_t program_index,
                                   vst3::String128 name) noexcept override;
    vst3::TResult get_program_info(vst3::ProgramListId list_id, std::int32_t program_index,
                                   const vst3::Char8* attribute_id,
                                   vst3::String128 attribute_value) noexcept override;
    vst3::TResult has_program_pitch_names(vst3::ProgramListId list_id,
                                          std::int32_t program_index) noexcept override;
    vst3::TResult get_program_pitch_name(vst3::ProgramListId list_id, std::int32_t program_index,
                                         std::int16_t midi_pitch,
                                         vst3::String128 name) noexcept override;
    vst3::UnitId get_selected_unit() noexcept override;
    // Refuses every unit, in keeping with a selection that always stays at the root.
    vst3::TResult select_unit(vst3::UnitId id) noexcept override;
    vst3::TResult get_unit_by_bus(vst3::MediaType type, vst3::BusDirection dir,
                                  std::int32_t bus_index, std::int32_t channel,
                                  vst3::UnitId& unit_id) noexcept override;
    vst3::TResult set_unit_program_data(std::int32_t list_or_unit_id, std::int32_t program_index,
                                        vst3::IBStream* data) noexcept override;

    // IProcessContextRequirements: main thread.
    std::uint32_t get_process_context_requirements() noexcept override;

private:
    // Private, so nobody can delete an object to which others still hold references. Only release
    // reaches it.
    ~Vst3Plugin(); // the thread of the last release

    // Vst3ViewOwner, UI thread.
    vst3::IComponentHandler* component_handler() override { return component_handler_; }
    // The view's reference is an ordinary one in the same count as the host's. If the host drops
    // the plug-in before the view, the object stays until the view is gone.
    void add_owner_ref() override { add_ref(); }
    // May delete this object, so the view calls it as the very last step of its destructor.
    void release_owner() override { release(); }
    // The view calls this before release_owner, while the object surely still exists.
    void view_gone() override { view_open_ = false; }

    // Main thread.
    vst3::TResult load_component_state(vst3::IBStream* state) noexcept override;
    vst3::TResult save_component_state(vst3::IBStream* state) noexcept override;
    vst3::TResult load_controller_state(vst3::IBStream* state) noexcept override;
    vst3::TResult save_controller_state(vst3::IBStream* state) noexcept override;

    // A port of the chosen layout together with the role it has for the host. Its position in the
    // list is the host's bus index.
    struct Bus {
        AudioPort port;
        vst3::BusType type = vst3::bus_main;
    };
    // Points into this object's own list, or is null for an unknown direction. The caller does not
    // own it.
    const std::vector<Bus>* audio_buses(vst3::BusDirection dir) const;
    const ParamRef* param_ref(const Vst3Param& param) const;
    HostBlock host_block(const vst3::ProcessData& data, std::uint32_t frames);

    // Starts at 1 for the creator, who must release it without a matching add_ref.
    std::atomic<std::uint32_t> references_{1};
    // Declared ahead of the fields built from it. Members are initialised in declaration order,
    // whatever the constructor's list says, so moving units_, table_ or input_ above what they use
    // would hand them unbuilt objects.
    PluginInstance instance_;
    Vst3UnitTable units_;
    Vst3ParamTable table_;
    Vst3BlockInput input_; // audio thread
    // Auxiliary inputs only, at most kMaxAuxBuses of them, in the order of the layout.
    std::vector<Bus> inputs_;
    // The constructor adds the main output if the layout has one, so this holds one entry or none.
    std::vector<Bus> outputs_;
    // Indexed like inputs_. Value initialisation leaves the flags false, and the constructor then
    // turns all of them on, including those with no bus behind them.
    std::array<std::atomic<bool>, PluginInstance::kMaxAuxBuses> input_active_{};
    // Last value each controller parameter had; written by the audio thread.
    std::array<std::atomic<float>, kVst3MidiControllers.size()> controller_values_{};
    // The view gets this pointer without a reference of its own, so it must not keep it beyond the
    // call in which it asked.
    vst3::IComponentHandler* component_handler_ = nullptr; // main thread; one reference held
    // Declared after instance_ and so destroyed before it, which matters because the window is
    // built over the instance's parameters.
    std::unique_ptr<EditorWindow> editor_;                 // null: no editor
    // Cleared from the view's destructor, not from removed: a view that is detached but still
    // referenced counts as open.
    bool view_open_ = false;                               // UI thread: one view at a time
    // Holds until setup_processing accepts another rate. Only an accepted rate is stored.
    double sample_rate_ = 44100.0;
    bool active_ = false;
    // Room for one block's channel pointers, filled on the audio thread.
    std::array<float*, PluginInstance::kMaxChannels> output_channels_{};
    // The first index is the bus and the second the channel. The size is fixed for the largest
    // case, so filling it needs no allocation on the audio thread.
    std::array<std::array<const float*, PluginInstance::kMaxChannels>, PluginInstance::kMaxAuxBuses>
        input_channels_{};
    std::array<InputBus, PluginInstance::kMaxAuxBuses> input_buses_{};
};

} // namespace platform::plugin
