/*
 * Loads a VST3 module through the dynamic linker, picks one of its audio classes and drives the
 * object through its life: create, activate, bind, start, process, stop, deactivate. Parameter
 * changes made outside processing wait in pending_ and join the events of the next block, where
 * process() turns both into the plug-in's change and event lists. The add_ helpers fill those
 * lists and record a failed insertion in overflow_, which process() folds into its result.
 * Teardown reverses setup, and the module's code stays loaded until the objects made from it are
 * released.
 */
#include "tools/host/vst3_instance.hpp"

#include "platform/plugin/utf16.hpp"

#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>

namespace vorlane::host {

namespace vst3 = platform::plugin::vst3;
using platform::plugin::utf16_from_utf8;
using platform::plugin::utf8_from_utf16;

namespace {

// Gives 32 upper-case digits in the byte order of the id, without dashes. The cast to unsigned
// char matters where char is signed: 0xAB would otherwise widen to FFFFFFAB and be cut to "FF" by
// the three-byte buffer.
std::string hex_of(const char* id) {
    std::string text;
    for (int i = 0; i < 16; ++i) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(id[i]));
        text += digits;
    }
    return text;
}

std::string library_in(const std::string& path) {
    const std::filesystem::path bundle(path);
    if (!std::filesystem::is_directory(bundle))
        return path;
    return (bundle / "Contents" / "x86_64-linux" / bundle.stem().concat(".so")).string();
}

// Clears the pointer after giving up the reference, so a second call does nothing and the null
// members of a half-built instance are accepted.
template <typename Interface> void release(Interface*& object) {
    if (object != nullptr)
        object->release();
    object = nullptr;
}

} // namespace

Result<std::shared_ptr<Vst3Library>> Vst3Library::open(const std::string& path) {
    using R = Result<std::shared_ptr<Vst3Library>>;
    const std::string file = library_in(path);
    // RTLD_NOW resolves the symbols here, so a missing dependency fails the load and not some
    // later call. RTLD_LOCAL keeps one module's symbols from satisfying those of another.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() may return null, which must not reach the string concatenation.
        const char* why = dlerror();
        return R::failure("cannot load " + file + ": " + (why ? why : "unknown error"));
    }
    const auto get_factory =
        reinterpret_cast<vst3::GetFactoryProc>(dlsym(handle, vst3::factory_symbol));
    if (get_factory == nullptr) {
        dlclose(handle);
        return R::failure(file + " has no " + vst3::factory_symbol);
    }
    const auto entry =
        reinterpret_cast<vst3::ModuleEntryProc>(dlsym(handle, vst3::module_entry_symbol));
    // The entry function is optional, but when present it has to succeed before the factory is
    // asked for. After a failed entry the module is closed without calling its exit function.
    if (entry != nullptr && !entry(handle)) {
        dlclose(handle);
        return R::failure(file + ": ModuleEntry failed");
    }
    vst3::IPluginFactory* factory = get_factory();
    if (factory == nullptr) {
        // The module has been entered by now, so its exit function runs before the code is
        // unmapped.
        if (const auto exit =
                reinterpret_cast<vst3::ModuleExitProc>(dlsym(handle, vst3::module_exit_symbol)))
            exit();
        dlclose(handle);
        return R::failure(file + " gave no factory");
    }
    // From here the destructor owns both the handle and the factory reference. The constructor is
    // private, so std::make_shared could not call it.
    return R::success(std::shared_ptr<Vst3Library>(new Vst3Library(handle, factory)));
}

std::vector<std::pair<PluginListing, vst3::ClassInfo>> Vst3Library::audio_modules() const {
    std::vector<std::pair<PluginListing, vst3::ClassInfo>> result;
    for (std::int32_t i = 0; i < factory_->count_classes(); ++i) {
        vst3::ClassInfo info{};
        // Classes whose info cannot be read are skipped along with those of another category. The
        // fixed-size text fields may be filled to the last byte without a terminator, hence
        // strnlen() with the field size as its bound.
        if (factory_->get_class_info(i, &info) != vst3::result_ok ||
            std::string(info.category, strnlen(info.category, sizeof info.category)) !=
                vst3::audio_module_class)
            continue;
        result.push_back(
            {{hex_of(info.cid), std::string(info.name, strnlen(info.name, sizeof info.name))},
             info});
    }
    return result;
}

// The order is fixed: releasing the factory and calling the exit function both run code inside the
// library, so dlclose() comes last.
Vst3Library::~Vst3Library() {
    factory_->release();
    if (const auto exit =
            reinterpret_cast<vst3::ModuleExitProc>(dlsym(handle_, vst3::module_exit_symbol)))
        exit();
    dlclose(handle_);
}

Result<std::unique_ptr<Vst3Instance>> Vst3Instance::create(std::shared_ptr<Vst3Library> library,
                                                           const std::string& plugin_id) {
    using R = Result<std::unique_ptr<Vst3Instance>>;
    vst3::IPluginFactory* factory = library->factory();
    // Points into `modules`, which therefore has to outlive the uses of `chosen` below.
    const vst3::ClassInfo* chosen = nullptr;
    const auto modules = library->audio_modules();
    // The first match wins, so of two classes with the same name the one listed earlier is taken;
    // the id selects the other. Both comparisons are exact, and an id must be in upper case as
    // hex_of() writes it.
    for (const auto& [listing, info] : modules)
        if (chosen == nullptr &&
            (plugin_id.empty() || plugin_id == listing.id || plugin_id == listing.name))
            chosen = &info;
    if (chosen == nullptr)
        return R::failure(plugin_id.empty() ? std::string("the module holds no audio module class")
                                            : "the module has no class '" + plugin_id + "'");

    // Built before the plug-in objects exist so that each later failure return runs the
    // destructor, which releases whatever has been stored up to that point.
    std::unique_ptr<Vst3Instance> instance(new Vst3Instance(
        library, hex_of(chosen->cid), std::string(chosen->name, strnlen(chosen->name, 64))));
    void* object = nullptr;
    if (factory->create_instance(chosen->cid, vst3::IComponent::iid.data(), &object) !=
            vst3::result_ok ||
        object == nullptr)
        return R::failure("the module cannot create its component");
    instance->component_ = static_cast<vst3::IComponent*>(object);
    if (instance->component_->initialize(&instance->host_application_) != vst3::result_ok)
        return R::failure("the component failed to initialise");
    // Held as a reference of its own, which the destructor gives back apart from component_.
    instance->processor_ = query<vst3::IAudioProcessor>(instance->component_);
    if (instance->processor_ == nullptr)
        return R::failure("the component is no audio processor");

    // A plug-in may implement the controller on the component object itself. If it does not, the
    // component names a controller class and the factory creates that as a second object.
    instance->controller_ = query<vst3::IEditController>(instance->component_);
    if (instance->controller_ == nullptr) {
        vst3::Tuid controller_id{};
        void* controller = nullptr;
        if (instance->component_->get_controller_class_id(controller_id) == vst3::result_ok &&
            factory->create_instance(controller_id, vst3::IEditController::iid.data(),
                                     &controller) == vst3::result_ok &&
            controller != nullptr) {
            instance->controller_ = static_cast<vst3::IEditController*>(controller);
            // Tells the destructor that this controller needs its own terminate(). A controller
            // that shares the component's object is terminated through component_, and a second
            // call would end it twice.
            instance->separate_controller_ = true;
            instance->controller_->initialize(&instance->host_application_);
        }
    }
    // Having no controller is no failure: the instance still processes audio, but params() is
    // empty, values and texts are nullopt and apply_params() returns false.
    if (instance->controller_ != nullptr) {
        instance->controller_->set_component_handler(&instance->component_handler_);
        instance->midi_mapping_ = query<vst3::IMidiMapping>(instance->controller_);
        instance->units_ = query<vst3::IUnitInfo>(instance->controller_);
        // A host syncs a separate controller with the component's state at the start.
        MemoryStream state(0);
        if (instance->component_->get_state(&state) == vst3::result_ok) {
            // get_state() leaves the stream at its end, so without the rewind the controller would
            // find nothing to read.
            state.rewind();
            instance->controller_->set_component_state(&state);
        }
    }
    return R::success(std::move(instance));
}

Vst3Instance::Vst3Instance(std::shared_ptr<Vst3Library> library, std::string id, std::string name)
    : library_(std::move(library)), id_(std::move(id)), name_(std::move(name)) {}

// Processing stops before deactivation, and both come before the interfaces go. The handler is
// detached before the controller ends so that the plug-in drops its pointer to a member of this
// object. library_ is destroyed after this body, so the plug-in's code is still mapped during
// these calls.
Vst3Instance::~Vst3Instance() {
    if (processing_)
        stop_processing();
    if (active_)
        deactivate();
    release(units_);
    release(midi_mapping_);
    if (controller_ != nullptr) {
        controller_->set_component_handler(nullptr);
        if (separate_controller_)
            controller_->terminate();
        release(controller_);
    }
    release(processor_);
    if (component_ != nullptr) {
        component_->terminate();
        release(component_);
    }
}

// Walks from the unit up to the root and puts each parent's name in front: a unit "Osc 1" whose
// parent "Synth" lies under the root gives "Synth/Osc 1". The root itself adds no name, so a
// parameter placed there has an empty path.
std::string Vst3Instance::unit_path(vst3::UnitId unit) {
    if (units_ == nullptr || unit == vst3::root_unit_id)
        return {};
    std::map<vst3::UnitId, vst3::UnitInfo> all;
    for (std::int32_t i = 0; i < units_->get_unit_count(); ++i) {
        vst3::UnitInfo info{};
        if (units_->get_unit_info(i, info) == vst3::result_ok)
            all[info.id] = info;
    }
    std::string path;
    // The depth limit ends the walk if the plug-in reports units that are each other's parents. An
    // unknown parent id ends it too, leaving the part of the path found so far.
    for (int depth = 0; depth < 32 && unit != vst3::root_unit_id && all.count(unit); ++depth) {
        const auto& info = all[unit];
        const std::string name = utf8_from_utf16(info.name, 128);
        path = path.empty() ? name : name + "/" + path;
        unit = info.parent_unit_id;
    }
    return path;
}

// Parameters whose info cannot be read are left out, so a position in the result may differ from
// the controller's index; use the id to address a parameter.
std::vector<ParamDescription> Vst3Instance::params() {
    std::vector<ParamDescription> result;
    if (controller_ == nullptr)
        return result;
    for (std::int32_t i = 0; i < controller_->get_parameter_count(); ++i) {
        vst3::ParameterInfo info{};
        if (controller_->get_parameter_info(i, info) != vst3::result_ok)
            continue;
        ParamDescription d;
        d.id = info.id;
        d.name = utf8_from_utf16(info.title, 128);
        d.unit = utf8_from_utf16(info.units, 128);
        d.module = unit_path(info.unit_id);
        // VST3 passes parameter values in normalised form, so the range is 0 to 1 whatever the
        // unit says. value_to_text() gives the plain value as text.
        d.min_value = 0;
        d.max_value = 1;
        d.default_value = info.default_normalized_value;
        d.step_count = info.step_count;
        d.stepped = info.step_count > 0;
        d.periodic = (info.flags & vst3::param_is_wrap_around) != 0;
        d.hidden = (info.flags & vst3::param_is_hidden) != 0;
        d.read_only = (info.flags & vst3::param_is_read_only) != 0;
        d.automatable = (info.flags & vst3::param_can_automate) != 0;
        d.bypass = (info.flags & vst3::param_is_bypass) != 0;
        d.is_enum = (info.flags & vst3::param_is_list) != 0;
        result.push_back(std::move(d));
    }
    return result;
}

std::optional<double> Vst3Instance::param_value(std::uint32_t id) {
    if (controller_ == nullptr)
        return std::nullopt;
    return controller_->get_param_normalized(id);
}

std::optional<std::string> Vst3Instance::value_to_text(std::uint32_t id, double value) {
    vst3::String128 text{};
    if (controller_ == nullptr ||
        controller_->get_param_string_by_value(id, value, text) != vst3::result_ok)
        return std::nullopt;
    return utf8_from_utf16(text, 128);
}

std::optional<double> Vst3Instance::text_to_value(std::uint32_t id, const std::string& text) {
    std::u16string wide = utf16_from_utf8(text);
    double value = 0;
    if (controller_ == nullptr ||
        controller_->get_param_value_by_string(id, wide.data(), value) != vst3::result_ok)
        return std::nullopt;
    return value;
}

// A change has to reach two sides: the controller gets it at once, and the processor gets it from
// pending_ in the next process() call. It is refused during processing, when process() reads and
// clears that list. A false return means nothing was queued.
bool Vst3Instance::apply_params(std::span<const ParamChange> changes) {
    if (controller_ == nullptr || processing_)
        return false;
    for (const ParamChange& change : changes) {
        controller_->set_param_normalized(change.id, change.value);
        pending_.push_back(change);
    }
    return true;
}

// Lists the channel count of each audio bus in bus order. A bus whose info fails, or reports a
// negative count, still gets an entry of 0, so the index in the list stays the bus index.
PortLayout Vst3Instance::ports() {
    PortLayout layout;
    for (const auto direction : {vst3::bus_input, vst3::bus_output}) {
        auto& counts =
            direction == vst3::bus_input ? layout.input_channels : layout.output_channels;
        for (std::int32_t i = 0; i < component_->get_bus_count(vst3::media_audio, direction); ++i) {
            vst3::BusInfo info{};
            counts.push_back(component_->get_bus_info(vst3::media_audio, direction, i, info) ==
                                     vst3::result_ok
                                 ? static_cast<std::uint32_t>(std::max(info.channel_count, 0))
                                 : 0);
        }
    }
    return layout;
}

std::uint32_t Vst3Instance::latency() {
    return processor_->get_latency_samples();
}

// Setup and bus activation have to precede set_active(1), which is why an active instance is
// deactivated first. That step also clears the bound buffers, so bind() is needed again after a
// reactivation. If setup is refused, the instance stays inactive.
bool Vst3Instance::activate(double sample_rate, std::uint32_t max_frames) {
    if (active_)
        deactivate();
    vst3::ProcessSetup setup{vst3::process_mode_realtime, vst3::sample_32,
                             static_cast<std::int32_t>(max_frames), sample_rate};
    if (processor_->setup_processing(setup) != vst3::result_ok)
        return false;
    for (const auto type : {vst3::media_audio, vst3::media_event})
        for (const auto direction : {vst3::bus_input, vst3::bus_output})
            for (std::int32_t i = 0; i < component_->get_bus_count(type, direction); ++i)
                component_->activate_bus(type, direction, i, 1);
    sample_rate_ = sample_rate;
    active_ = component_->set_active(1) == vst3::result_ok;
    return active_;
}

void Vst3Instance::deactivate() {
    if (!active_)
        return;
    component_->set_active(0);
    active_ = false;
    inputs_.clear();
    outputs_.clear();
}

// Stores pointers into `ports` and not copies, so the port set must stay alive with its pointer
// arrays unmoved until the next bind() or deactivate(). Capacity for changes and events is
// reserved here, ahead of processing.
void Vst3Instance::bind(PortSet& ports, std::size_t max_events_per_block) {
    auto buffers_for = [](std::vector<PortBuffers>& set) {
        std::vector<vst3::AudioBusBuffers> buffers;
        // Taken by reference because the bus keeps the address of this port's pointer array; the
        // array of a copy would be gone after the loop step.
        for (auto& port : set) {
            vst3::AudioBusBuffers bus{};
            bus.num_channels = static_cast<std::int32_t>(port.pointers.size());
            bus.channel_buffers32 = port.pointers.data();
            buffers.push_back(bus);
        }
        return buffers;
    };
    inputs_ = buffers_for(ports.inputs);
    outputs_ = buffers_for(ports.outputs);
    // Each event opens at most one queue, also for parameters the controller does not list.
    const std::size_t listed =
        controller_ ? static_cast<std::size_t>(controller_->get_parameter_count()) : 0;
    // With 10 listed parameters, 64 events and 2 pending changes this makes 77 queues and 67
    // points. An event yields at most one change, so `points` also covers a block whose changes
    // all go to one parameter.
    const std::size_t queues = listed + max_events_per_block + pending_.size() + 1;
    const std::size_t points = max_events_per_block + pending_.size() + 1;
    input_changes_.reserve(queues, points);
    output_changes_.reserve(queues, 64);
    input_events_.reserve(max_events_per_block + 128); // room for one wildcard note off
    output_events_.reserve(256);
}

Result<std::vector<std::uint8_t>> Vst3Instance::save_state(std::size_t max_bytes_per_call) {
    using R = Result<std::vector<std::uint8_t>>;
    MemoryStream stream(max_bytes_per_call);
    if (component_->get_state(&stream) != vst3::result_ok)
        return R::failure("the component could not save its state");
    return R::success(stream.bytes());
}

// The component takes the state first, and a refusal leaves the controller untouched. The
// controller then reads the same bytes from the start, so that its parameter values follow the
// component; its own result is not checked.
Result<> Vst3Instance::load_state(std::span<const std::uint8_t> bytes,
                                  std::size_t max_bytes_per_call) {
    MemoryStream stream(max_bytes_per_call, bytes);
    if (component_->set_state(&stream) != vst3::result_ok)
        return Result<>::failure("the component refused the state");
    if (controller_ != nullptr) {
        stream.rewind();
        controller_->set_component_state(&stream);
    }
    return Result<>::success();
}

// processing_ becomes true only if the plug-in agrees, and from then on apply_params() refuses
// changes.
bool Vst3Instance::start_processing() {
    processing_ = processor_->set_processing(1) == vst3::result_ok;
    return processing_;
}

void Vst3Instance::stop_processing() {
    processor_->set_processing(0);
    processing_ = false;
}

// Switches processing off and on again without touching processing_, so it is meant for an
// instance that is already processing. The sample position runs on.
void Vst3Instance::reset() {
    processor_->set_processing(0);
    processor_->set_processing(1);
}

// overflow_ collects failures with |=, so a later successful insertion does not hide an earlier
// one.
void Vst3Instance::add_change(vst3::ParamId id, std::int32_t offset, double value) {
    overflow_ |= !input_changes_.add(id, offset, value);
}

// VST3 delivers MIDI controllers as parameter changes, so the plug-in's mapping has to supply a
// parameter id. A controller without a mapping is dropped and does not count as an overflow. The 0
// in the query is the event bus index.
void Vst3Instance::add_controller(std::int16_t channel, vst3::CtrlNumber controller,
                                  std::uint32_t time, double value) {
    vst3::ParamId id = 0;
    if (midi_mapping_ != nullptr && midi_mapping_->get_midi_controller_assignment(
                                        0, channel, controller, id) == vst3::result_ok)
        add_change(id, static_cast<std::int32_t>(time), value);
}

// The range test protects the indexing of sounding_ and drops a note outside it without marking an
// overflow.
void Vst3Instance::add_note(bool on, std::int16_t channel, std::int16_t key, double velocity,
                            std::int32_t offset) {
    if (channel < 0 || channel > 15 || key < 0 || key > 127)
        return;
    vst3::Event event{};
    event.sample_offset = offset;
    if (on) {
        event.type = vst3::event_note_on;
        // The note-on and note-off structs order their fields differently. The -1, last here and
        // fourth in the note off, says that the note has no id, so channel and key identify it.
        event.note_on = {channel, key, 0, static_cast<float>(velocity), 0, -1};
    } else {
        event.type = vst3::event_note_off;
        event.note_off = {channel, key, static_cast<float>(velocity), -1, 0};
    }
    sounding_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)] = on;
    overflow_ |= input_events_.add_event(event) != vst3::result_ok;
}

void Vst3Instance::add_event(const HostEvent& e) {
    const auto offset = static_cast<std::int32_t>(e.time);
    switch (e.kind) {
    case HostEventKind::note_on:
        add_note(true, e.channel, e.key, e.velocity, offset);
        break;
    // VST3 has no choke and no key wildcard: those end each sounding key of the channel.
    case HostEventKind::note_off:
    case HostEventKind::choke:
        if (e.key >= 0) {
            add_note(false, e.channel, e.key, e.velocity, offset);
        } else if (e.channel >= 0 && e.channel < 16) {
            // Asks sounding_ which keys are down and sends one note off for each, at the same
            // offset; with keys 60 and 64 held, two events go out. A wildcard with a channel
            // outside 0 to 15 does nothing.
            for (std::int16_t key = 0; key < 128; ++key)
                if (sounding_[static_cast<std::size_t>(e.channel)][static_cast<std::size_t>(key)])
                    add_note(false, e.channel, key, 0, offset);
        }
        break;
    case HostEventKind::param:
        add_change(e.param.id, offset, e.param.value);
        break;
    case HostEventKind::midi: {
        // The high four bits give the message type and the low four the channel, so 0x93 is a note
        // on for channel 3. Types not tested below are ignored.
        const int status = e.midi[0] & 0xF0;
        const auto channel = static_cast<std::int16_t>(e.midi[0] & 0x0F);
        // By MIDI convention a note on with velocity 0 is a note off: 0x90 60 0 releases key 60.
        // Seven-bit data is divided by 127 to reach 0 to 1. Pitch bend joins two such bytes, low
        // one first, so the centre 0x00 0x40 gives 8192 / 16383, about 0.5.
        if (status == 0x90 || status == 0x80)
            add_note(status == 0x90 && e.midi[2] > 0, channel, e.midi[1], e.midi[2] / 127.0,
                     offset);
        else if (status == 0xB0)
            add_controller(channel, e.midi[1], e.time, e.midi[2] / 127.0);
        else if (status == 0xD0)
            add_controller(channel, vst3::ctrl_after_touch, e.time, e.midi[1] / 127.0);
        else if (status == 0xE0)
            add_controller(channel, vst3::ctrl_pitch_bend, e.time,
                           (e.midi[1] | (e.midi[2] << 7)) / 16383.0);
        break;
    }
    }
}

// Expects an active, bound and started instance, and no more frames than activate() was given.
// False means that the plug-in failed or that a change or event did not fit; in the second case
// the block has still been processed.
bool Vst3Instance::process(std::uint32_t frames, std::span<const HostEvent> events,
                           std::optional<double> tempo) {
    input_changes_.clear();
    output_changes_.clear();
    input_events_.clear();
    output_events_.clear();
    overflow_ = false;
    // Pending changes go in at offset 0 ahead of the block's events, so an event for the same
    // parameter is added after them.
    for (const ParamChange& change : pending_)
        add_change(change.id, 0, change.value);
    pending_.clear();
    for (const HostEvent& event : events)
        add_event(event);

    context_ = {};
    context_.sample_rate = sample_rate_;
    context_.project_time_samples = position_;
    context_.continous_time_samples = position_;
    context_.time_sig_numerator = 4;
    context_.time_sig_denominator = 4;
    // Without a tempo the state stays 0: the context is still passed, but the transport is not
    // playing and neither tempo nor time signature is marked valid.
    if (tempo) {
        context_.state =
            vst3::context_tempo_valid | vst3::context_playing | vst3::context_time_sig_valid;
        context_.tempo = *tempo;
    }
    vst3::ProcessData data{};
    data.process_mode = vst3::process_mode_realtime;
    data.symbolic_sample_size = vst3::sample_32;
    data.num_samples = static_cast<std::int32_t>(frames);
    data.num_inputs = static_cast<std::int32_t>(inputs_.size());
    data.num_outputs = static_cast<std::int32_t>(outputs_.size());
    data.inputs = inputs_.data();
    data.outputs = outputs_.data();
    data.input_parameter_changes = &input_changes_;
    data.output_parameter_changes = &output_changes_;
    data.input_events = &input_events_;
    data.output_events = &output_events_;
    data.process_context = &context_;
    // Advances even if the call below fails, so the position counts the frames requested.
    position_ += frames;
    // The plug-in call is the left operand, so it runs whether or not the lists overflowed.
    return processor_->process(data) == vst3::result_ok && !overflow_;
}

} // namespace vorlane::host
