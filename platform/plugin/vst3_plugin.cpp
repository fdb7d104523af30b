/*
 * Answers the host's questions about buses, units and controllers from lists the constructor
 * builds, and passes state, activation and reset on to the instance. setup_processing only records
 * the sample rate, set_active later activates the instance with it, and set_processing resets the
 * instance when processing starts. Calls that look up a bus or unit check the host's index first.
 * Many calls run inside a guard, because an exception leaving a noexcept method would end the
 * whole host process.
 */
#include "platform/plugin/vst3_plugin.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/state_document.hpp"
#include "platform/plugin/utf16.hpp"
#include "platform/plugin/vst3_stream.hpp"

#include <algorithm>
#include <cstring>

namespace platform::plugin {

namespace {

// The largest 32-bit value is how VST3 spells a tail without end.
constexpr std::uint32_t kInfiniteTail = 0xFFFFFFFFu;
// Serves both as the channel count reported for the event bus and as the upper bound for channels
// in the MIDI mapping, so the two cannot disagree.
constexpr std::int32_t kEventChannels = 16;
// The capacity of a String128 in UTF-16 units, passed to copy_utf16 as the limit for each name.
constexpr std::size_t kTextUnits = 128;

// Only mono and stereo have a speaker layout here. A port with, say, 4 channels is reported as the
// empty arrangement, though get_bus_info still gives its channel count as 4.
vst3::SpeakerArrangement arrangement_of(const AudioPort& port) {
    switch (port.channels) {
    case 1:
        return vst3::arrangement_mono;
    case 2:
        return vst3::arrangement_stereo;
    default:
        return vst3::arrangement_empty;
    }
}

} // namespace

// The initialisers depend on one another: the units come from the instance's parameters, the table
// from those parameters and the units, and the block input from the table. The descriptor must
// offer at least one audio layout, and the first one is used.
Vst3Plugin::Vst3Plugin(const PluginDescriptor& descriptor, std::unique_ptr<Plugin> plugin)
    : instance_(std::move(plugin)), units_(instance_.params()), table_(instance_.params(), units_),
      input_(table_) {
    const AudioLayout& layout = descriptor.audio_layouts.front();
    for (const AudioPort& port : layout.aux_inputs) {
        // The cap keeps every index into inputs_ valid for input_active_, which has kMaxAuxBuses
        // entries. Ports beyond it are left out and the host does not see them.
        if (inputs_.size() < PluginInstance::kMaxAuxBuses) {
            inputs_.push_back({port, vst3::bus_aux});
        }
    }
    if (layout.main_output) {
        outputs_.push_back({*layout.main_output, vst3::bus_main});
    }
    // Matches the default-active flag that get_bus_info reports, so a host that never calls
    // activate_bus agrees with the plug-in about which inputs are on.
    for (auto& active : input_active_) {
        active.store(true, std::memory_order_relaxed);
    }
    for (std::size_t i = 0; i < kVst3MidiControllers.size(); ++i) {
        controller_values_[i].store(kVst3MidiControllers[i].default_value,
                                    std::memory_order_relaxed);
    }
    // A plug-in without an editor returns null, and editor_ then stays null.
    if (std::unique_ptr<Editor> editor = instance_.plugin().create_editor()) {
        editor_ =
            std::make_unique<EditorWindow>(std::move(editor), instance_.params(), EditorApi::Vst3);
    }
}

Vst3Plugin::~Vst3Plugin() {
    // The instance may be released without terminate having been called, so the handler is let go
    // here too. After terminate this is a harmless repeat.
    set_component_handler(nullptr);
}

vst3::TResult Vst3Plugin::query_interface(const vst3::Tuid iid, void** obj) noexcept {
    if (obj == nullptr) {
        return vst3::result_invalid_argument;
    }
    *obj = nullptr;
    // These three ids share the IComponent pointer. The object contains FUnknown and IPluginBase
    // through more than one base, so a direct cast to either would be ambiguous, and FUnknown has
    // to give the same address every time.
    const vst3::Uid* const unknown_ids[] = {&vst3::FUnknown::iid, &vst3::IPluginBase::iid,
                                            &vst3::IComponent::iid};
    for (const vst3::Uid* known : unknown_ids) {
        if (known->matches(iid)) {
            *obj = static_cast<vst3::IComponent*>(this);
        }
    }
    // Each interface has its own subobject, so the cast must name the exact base: a void pointer
    // carries no type from which the host could correct the address.
    if (vst3::IAudioProcessor::iid.matches(iid)) {
        *obj = static_cast<vst3::IAudioProcessor*>(this);
    } else if (vst3::IEditController::iid.matches(iid)) {
        *obj = static_cast<vst3::IEditController*>(this);
    } else if (vst3::IMidiMapping::iid.matches(iid)) {
        *obj = static_cast<vst3::IMidiMapping*>(this);
    } else if (vst3::IUnitInfo::iid.matches(iid)) {
        *obj = static_cast<vst3::IUnitInfo*>(this);
    } else if (vst3::IProcessContextRequirements::iid.matches(iid)) {
        *obj = static_cast<vst3::IProcessContextRequirements*>(this);
    }
    // The reference is added only once an interface was found. A refused query leaves null in the
    // output and the count as it was.
    if (*obj == nullptr) {
        return vst3::result_no_interface;
    }
    add_ref();
    return vst3::result_ok;
}

std::uint32_t Vst3Plugin::add_ref() noexcept {
    return references_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Vst3Plugin::release() noexcept {
    // The count is copied to a local before the delete, since the member no longer exists
    // afterwards. The ordering makes the work of other threads, done before their own release,
    // visible to the destructor.
    const std::uint32_t left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

vst3::TResult Vst3Plugin::initialize(vst3::FUnknown*) noexcept {
    return vst3::result_ok;
}

vst3::TResult Vst3Plugin::terminate() noexcept {
    // Logged here because this is the main thread and may be the last call before the instance
    // goes away.
    instance_.log_audio_reports();
    // Hosts may tear their handler down once the plug-in is terminated.
    set_component_handler(nullptr);
    return vst3::result_ok;
}

// ---- IComponent

vst3::TResult Vst3Plugin::get_controller_class_id(vst3::Tuid class_id) noexcept {
    // This object is its own controller: a host that asked the factory for a separate one
    // would get a second instance with values of its own.
    if (class_id != nullptr) {
        // Cleared even though the call fails, so the host does not read leftover bytes as a class
        // id.
        std::memset(class_id, 0, sizeof(vst3::Tuid));
    }
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::set_io_mode(vst3::IoMode) noexcept {
    return vst3::result_ok;
}

// Null means the direction is neither input nor output. Callers treat that as no buses or as an
// invalid argument.
const std::vector<Vst3Plugin::Bus>* Vst3Plugin::audio_buses(vst3::BusDirection dir) const {
    if (dir == vst3::bus_input) {
        return &inputs_;
    }
    return dir == vst3::bus_output ? &outputs_ : nullptr;
}

std::int32_t Vst3Plugin::get_bus_count(vst3::MediaType type, vst3::BusDirection dir) noexcept {
    // There is one event input and no event output. An unknown media type falls through to a count
    // of 0, which makes every index for it invalid.
    if (type == vst3::media_event) {
        return dir == vst3::bus_input ? 1 : 0;
    }
    const auto* buses = type == vst3::media_audio ? audio_buses(dir) : nullptr;
    return buses != nullptr ? static_cast<std::int32_t>(buses->size()) : 0;
}

vst3::TResult Vst3Plugin::get_bus_info(vst3::MediaType type, vst3::BusDirection dir,
                                       std::int32_t index, vst3::BusInfo& bus) noexcept {
    return guarded("vst3 get_bus_info", vst3::result_false, [&]() -> vst3::TResult {
        // This check also protects the dereference of audio_buses below: a bad direction or media
        // type has count 0, so it is turned away here and the pointer is never null there.
        if (index < 0 || index >= get_bus_count(type, dir)) {
            return vst3::result_invalid_argument;
        }
        bus = {};
        bus.media_type = type;
        bus.direction = dir;
        bus.flags = vst3::bus_default_active;
        if (type == vst3::media_event) {
            bus.channel_count = kEventChannels;
            bus.bus_type = vst3::bus_main;
            copy_utf16("Note Input", bus.name, kTextUnits);
            return vst3::result_ok;
        }
        const Bus& b = (*audio_buses(dir))[static_cast<std::size_t>(index)];
        bus.channel_count = static_cast<std::int32_t>(b.port.channels);
        bus.bus_type = b.type;
        const std::string_view fallback = dir == vst3::bus_input ? "Input" : "Output";
        // An unnamed port is shown by its direction instead of as a blank entry.
        copy_utf16(b.port.name.empty() ? fallback : std::string_view(b.port.name), bus.name,
                   kTextUnits);
        return vst3::result_ok;
    });
}

vst3::TResult Vst3Plugin::get_routing_info(vst3::RoutingInfo&, vst3::RoutingInfo&) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::activate_bus(vst3::MediaType type, vst3::BusDirection dir,
                                       std::int32_t index, vst3::TBool state) noexcept {
    if (index < 0 || index >= get_bus_count(type, dir)) {
        return vst3::result_invalid_argument;
    }
    // Only audio inputs have a switch to keep. Activating the event bus or an output is accepted
    // without effect. Relaxed order is enough because the flag publishes no other data.
    if (type == vst3::media_audio && dir == vst3::bus_input) {
        input_active_[static_cast<std::size_t>(index)].store(state != 0, std::memory_order_relaxed);
    }
    return vst3::result_ok;
}

vst3::TResult Vst3Plugin::set_active(vst3::TBool state) noexcept {
    return guarded("vst3 set_active", vst3::result_false, [&]() -> vst3::TResult {
        instance_.log_audio_reports();
        if (state == 0) {
            instance_.deactivate();
            return vst3::result_ok;
        }
        // Uses the rate from the last setup_processing, or the field's default if there was none.
        // A failed activation is reported to the host.
        return instance_.activate(sample_rate_) ? vst3::result_ok : vst3::result_false;
    });
}

vst3::TResult Vst3Plugin::load_component_state(vst3::IBStream* state) noexcept {
    return guarded("vst3 load_component_state", vst3::result_false, [&]() -> vst3::TResult {
        const StateLoad loaded = load_state_from(instance_.param_record(), instance_.params(),
                                                 vst3_stream_reader(state));
        // The host keeps its own copy of the parameter values, so it is told to read them again,
        // but only if the load changed some. A load that changed nothing still succeeds, and a
        // refused one returns false without a notice.
        if (loaded == StateLoad::ValuesChanged && component_handler_ != nullptr) {
            component_handler_->restart_component(vst3::restart_param_values_changed);
        }
        return loaded != StateLoad::Refused ? vst3::result_ok : vst3::result_false;
    });
}

vst3::TResult Vst3Plugin::save_component_state(vst3::IBStream* state) noexcept {
    return guarded("vst3 save_component_state", vst3::result_false, [&]() -> vst3::TResult {
        return write_vst3_stream(state, save_state(instance_.param_record())) ? vst3::result_ok
                                                                              : vst3::result_false;
    });
}

// ---- IAudioProcessor

vst3::TResult Vst3Plugin::set_bus_arrangements(vst3::SpeakerArrangement* inputs,
                                               std::int32_t num_ins,
                                               vst3::SpeakerArrangement* outputs,
                                               std::int32_t num_outs) noexcept {
    // The proposal must equal the fixed layout exactly, in number and order. With one stereo
    // output, a request for one mono output is refused, and the host can ask get_bus_arrangement
    // what is offered. A null array is accepted only with a count of 0.
    const auto matches = [](const std::vector<Bus>& buses, const vst3::SpeakerArrangement* arr,
                            std::int32_t n) {
        if (n != static_cast<std::int32_t>(buses.size()) || (n > 0 && arr == nullptr)) {
            return false;
        }
        for (std::size_t i = 0; i < buses.size(); ++i) {
            if (arr[i] != arrangement_of(buses[i].port)) {
                return false;
            }
        }
        return true;
    };
    return matches(inputs_, inputs, num_ins) && matches(outputs_, outputs, num_outs)
               ? vst3::result_true
               : vst3::result_false;
}

vst3::TResult Vst3Plugin::get_bus_arrangement(vst3::BusDirection dir, std::int32_t index,
                                              vst3::SpeakerArrangement& arr) noexcept {
    const auto* buses = audio_buses(dir);
    if (buses == nullptr || index < 0 || index >= static_cast<std::int32_t>(buses->size())) {
        return vst3::result_invalid_argument;
    }
    arr = arrangement_of((*buses)[static_cast<std::size_t>(index)].port);
    return vst3::result_ok;
}

vst3::TResult Vst3Plugin::can_process_sample_size(std::int32_t symbolic_sample_size) noexcept {
    return symbolic_sample_size == vst3::sample_32 ? vst3::result_true : vst3::result_false;
}

std::uint32_t Vst3Plugin::get_latency_samples() noexcept {
    return 0;
}

vst3::TResult Vst3Plugin::setup_processing(vst3::ProcessSetup& setup) noexcept {
    return guarded("vst3 setup_processing", vst3::result_false, [&]() -> vst3::TResult {
        // Both checks come before the assignment, so a refused setup leaves the earlier rate in
        // force.
        if (setup.symbolic_sample_size != vst3::sample_32 ||
            !PluginInstance::check_sample_rate(setup.sample_rate, "processing setup")) {
            return vst3::result_false;
        }
        sample_rate_ = setup.sample_rate;
        return vst3::result_ok;
    });
}

vst3::TResult Vst3Plugin::set_processing(vst3::TBool state) noexcept {
    // This may run on the audio thread, so it uses the audio guard, which is given a counter to
    // raise on failure. Only a start resets the instance; a stop changes nothing.
    return guarded_audio([this] { instance_.count_failed_call(); }, vst3::result_false,
                         [&]() -> vst3::TResult {
                             if (state != 0) {
                                 instance_.reset();
                             }
                             return vst3::result_ok;
                         });
}

// The instrument plays on, so the host must keep calling after its notes end.
std::uint32_t Vst3Plugin::get_tail_samples() noexcept {
    return kInfiniteTail;
}

// ---- IProcessContextRequirements

std::uint32_t Vst3Plugin::get_process_context_requirements() noexcept {
    // Tempo is the only thing asked for, so a host may leave the other parts of the process
    // context unfilled.
    return vst3::need_tempo;
}

// ---- IUnitInfo

std::int32_t Vst3Plugin::get_unit_count() noexcept {
    return static_cast<std::int32_t>(units_.units().size());
}

vst3::TResult Vst3Plugin::get_unit_info(std::int32_t unit_index, vst3::UnitInfo& info) noexcept {
    return guarded("vst3 get_unit_info", vst3::result_false, [&]() -> vst3::TResult {
        if (unit_index < 0 || unit_index >= get_unit_count()) {
            return vst3::result_invalid_argument;
        }
        const Vst3Unit& unit = units_.units()[static_cast<std::size_t>(unit_index)];
        info = {};
        info.id = unit.id;
        info.parent_unit_id = unit.parent;
        copy_utf16(unit.name, info.name, kTextUnits);
        // States that the unit has no programs, in line with the list count of 0 and the refusals
        // below.
        info.program_list_id = vst3::no_program_list_id;
        return vst3::result_ok;
    });
}

std::int32_t Vst3Plugin::get_program_list_count() noexcept {
    return 0;
}

vst3::TResult Vst3Plugin::get_program_list_info(std::int32_t, vst3::ProgramListInfo&) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::get_program_name(vst3::ProgramListId, std::int32_t,
                                           vst3::String128) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::get_program_info(vst3::ProgramListId, std::int32_t, const vst3::Char8*,
                                           vst3::String128) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::has_program_pitch_names(vst3::ProgramListId, std::int32_t) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::get_program_pitch_name(vst3::ProgramListId, std::int32_t, std::int16_t,
                                                 vst3::String128) noexcept {
    return vst3::result_false;
}

vst3::UnitId Vst3Plugin::get_selected_unit() noexcept {
    return vst3::root_unit_id;
}

vst3::TResult Vst3Plugin::select_unit(vst3::UnitId) noexcept {
    return vst3::result_false;
}

vst3::TResult Vst3Plugin::get_unit_by_bus(vst3::MediaType, vst3::BusDirection, std::int32_t,
                                          std::int32_t, vst3::UnitId& unit_id) noexcept {
    // Every bus and channel belongs to the root unit, so the arguments are not looked at.
    unit_id = vst3::root_unit_id;
    return vst3::result_ok;
}

vst3::TResult Vst3Plugin::set_unit_program_data(std::int32_t, std::int32_t,
                                                vst3::IBStream*) noexcept {
    return vst3::result_false;
}

// ---- IMidiMapping

vst3::TResult Vst3Plugin::get_midi_controller_assignment(std::int32_t bus_index,
                                                         std::int16_t channel,
                                                         vst3::CtrlNumber midi_controller_number,
                                                         vst3::ParamId& id) noexcept {
    // The channel is checked but does not affect the result: a controller on channel 0 and on
    // channel 15 gives the same parameter id. The bus must be 0, the index of the single event
    // input, and an unknown controller number is refused.
    const Vst3Param* p = table_.find_controller(midi_controller_number);
    if (bus_index != 0 || channel < 0 || channel >= kEventChannels || p == nullptr) {
        return vst3::result_false;
    }
    id = p->id;
    return vst3::result_true;
}

} // namespace platform::plugin
