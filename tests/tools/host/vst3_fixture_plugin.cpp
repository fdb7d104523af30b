// The VST3 twin of fixture_plugin.cpp: one object that is component, processor and controller,
// with output = input * gain + level (a note on sets the level to its velocity from its sample
// offset on, a note off clears it). Gain is twice its normalised value. Controller 1 (mod wheel)
// reaches a hidden parameter through IMidiMapping and sets the level too. A block longer than
// setup allowed comes out non-finite.

#include "platform/plugin/vst3/audio_processor.hpp"
#include "platform/plugin/vst3/component.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/factory.hpp"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace vst3 = platform::plugin::vst3;

namespace {

constexpr vst3::ParamId gain_id = 1;
constexpr vst3::ParamId mode_id = 7;
constexpr vst3::ParamId tempo_id = 9; // read-only: the last tempo / 1000, 0 without one
constexpr vst3::ParamId wheel_id = 20;
const vst3::Uid class_id = vst3::make_uid(0x766F726C, 0x616E655F, 0x66697874, 0x75726521);

// Stops after 127 characters so that the terminator still fits in the 128 units of a String128.
// Each byte becomes one unit with no decoding, so the text passed in has to be ASCII.
void copy16(vst3::String128 to, const char* from) {
    std::size_t i = 0;
    for (; from[i] != 0 && i < 127; ++i)
        to[i] = static_cast<char16_t>(from[i]);
    to[i] = 0;
}

// The reverse of copy16: it cuts each unit down to one char, which keeps ASCII intact and nothing
// beyond it.
std::string narrow(const vst3::TChar* text) {
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char>(*text));
    return out;
}

// IComponent and IEditController both name get_state and set_state; these give each its own.
class ComponentSide : public vst3::IComponent {
public:
    // Final, so that Fixture implements load_component and save_component and cannot override the
    // shared name for both interfaces at once.
    vst3::TResult set_state(vst3::IBStream* stream) final { return load_component(stream); }
    vst3::TResult get_state(vst3::IBStream* stream) final { return save_component(stream); }
    virtual vst3::TResult load_component(vst3::IBStream* stream) = 0;
    virtual vst3::TResult save_component(vst3::IBStream* stream) = 0;

protected:
    // Protected and not virtual: nobody can delete through this base, which leaves release as the
    // way to end the object's life.
    ~ComponentSide() = default;
};

// The controller keeps no state of its own.
class ControllerSide : public vst3::IEditController {
public:
    vst3::TResult set_state(vst3::IBStream*) final { return vst3::result_ok; }
    vst3::TResult get_state(vst3::IBStream*) final { return vst3::result_ok; }

protected:
    ~ControllerSide() = default;
};

// Host calls arrive through four interfaces but work on one set of fields, so a gain set on the
// controller side is heard in process at once, with no messages between the two halves. The object
// counts its own references and deletes itself when the last one goes.
class Fixture final : public ComponentSide,
                      public vst3::IAudioProcessor,
                      public ControllerSide,
                      public vst3::IMidiMapping {
public:
    // Each interface has its own base subobject, so the casts are needed to hand out the right
    // address. FUnknown and IPluginBase can be reached through more than one base; both are
    // answered through IComponent, which avoids an ambiguous cast and gives one stable identity
    // pointer.
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) override {
        if (vst3::FUnknown::iid.matches(iid) || vst3::IPluginBase::iid.matches(iid) ||
            vst3::IComponent::iid.matches(iid))
            *obj = static_cast<vst3::IComponent*>(this);
        else if (vst3::IAudioProcessor::iid.matches(iid))
            *obj = static_cast<vst3::IAudioProcessor*>(this);
        else if (vst3::IEditController::iid.matches(iid))
            *obj = static_cast<vst3::IEditController*>(this);
        else if (vst3::IMidiMapping::iid.matches(iid))
            *obj = static_cast<vst3::IMidiMapping*>(this);
        else {
            *obj = nullptr;
            return vst3::result_no_interface;
        }
        // The pointer handed out carries a reference that the caller must release.
        add_ref();
        return vst3::result_ok;
    }
    std::uint32_t add_ref() override { return ++refs_; }
    // The new count is kept in a local because refs_ is gone once the object has been deleted.
    std::uint32_t release() override {
        const std::uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    vst3::TResult initialize(vst3::FUnknown*) override { return vst3::result_ok; }
    vst3::TResult terminate() override { return vst3::result_ok; }

    // No separate controller class exists; a host gets the controller by asking this object for
    // IEditController.
    vst3::TResult get_controller_class_id(vst3::Tuid) override { return vst3::result_false; }
    vst3::TResult set_io_mode(vst3::IoMode) override { return vst3::result_ok; }
    // The || binds tighter than the ?:, so there is one bus for audio in, audio out and events in,
    // and none for events out.
    std::int32_t get_bus_count(vst3::MediaType type, vst3::BusDirection dir) override {
        return type == vst3::media_audio || dir == vst3::bus_input ? 1 : 0;
    }
    vst3::TResult get_bus_info(vst3::MediaType type, vst3::BusDirection dir, std::int32_t index,
                               vst3::BusInfo& bus) override {
        // Asking get_bus_count keeps the two answers in step: index 0 of the event output is
        // refused because that direction has no bus.
        if (index != 0 || get_bus_count(type, dir) == 0)
            return vst3::result_invalid_argument;
        bus = {};
        bus.media_type = type;
        bus.direction = dir;
        // Audio buses are stereo; for the event bus the number means the 16 MIDI channels.
        bus.channel_count = type == vst3::media_audio ? 2 : 16;
        copy16(bus.name, type == vst3::media_event ? "Notes"
                         : dir == vst3::bus_input  ? "In"
                                                   : "Out");
        bus.bus_type = vst3::bus_main;
        bus.flags = vst3::bus_default_active;
        return vst3::result_ok;
    }
    vst3::TResult get_routing_info(vst3::RoutingInfo&, vst3::RoutingInfo&) override {
        return vst3::result_not_implemented;
    }
    vst3::TResult activate_bus(vst3::MediaType, vst3::BusDirection, std::int32_t,
                               vst3::TBool) override {
        return vst3::result_ok;
    }
    vst3::TResult set_active(vst3::TBool) override { return vst3::result_ok; }
    // Reads the text that save_component writes. The fields are assigned after the whole pattern
    // has matched, so a refused state leaves the old gain and mode in place.
    vst3::TResult load_component(vst3::IBStream* stream) override {
        std::string text;
        char buffer[16];
        // n starts at 1 just to enter the loop, which then runs until a read delivers 0 bytes.
        // Short reads are therefore fine, and a stream that never ends is given up once more than
        // 200 bytes have been collected.
        for (std::int32_t n = 1; n > 0;) {
            if (stream->read(buffer, sizeof buffer, &n) != vst3::result_ok || text.size() > 200)
                return vst3::result_false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        double gain = 0, mode = 0;
        char end = 0;
        // The %c picks up the character after mode and has to be the newline, so a state cut off
        // before its end converts two items instead of three and is refused.
        if (std::sscanf(text.c_str(), "fixture gain=%lf mode=%lf%c", &gain, &mode, &end) != 3 ||
            end != '\n')
            return vst3::result_false;
        gain_ = gain;
        mode_ = mode;
        return vst3::result_ok;
    }
    // %.17g writes enough digits for a double to come back exactly as it was, so a save and a load
    // leave the values unchanged.
    vst3::TResult save_component(vst3::IBStream* stream) override {
        char text[96];
        const int length =
            std::snprintf(text, sizeof text, "fixture gain=%.17g mode=%.17g\n", gain_, mode_);
        // A stream may take fewer bytes than offered, so the loop goes on from where the last
        // write stopped. Without the test for n <= 0, a stream that reports success but takes
        // nothing would keep it running for ever.
        for (std::int32_t written = 0, n = 0; written < length; written += n)
            if (stream->write(text + written, length - written, &n) != vst3::result_ok || n <= 0)
                return vst3::result_false;
        return vst3::result_ok;
    }

    // Refuses every proposal, so the layout stays the stereo one that get_bus_arrangement reports.
    vst3::TResult set_bus_arrangements(vst3::SpeakerArrangement*, std::int32_t,
                                       vst3::SpeakerArrangement*, std::int32_t) override {
        return vst3::result_false;
    }
    vst3::TResult get_bus_arrangement(vst3::BusDirection, std::int32_t index,
                                      vst3::SpeakerArrangement& arr) override {
        arr = vst3::arrangement_stereo;
        return index == 0 ? vst3::result_ok : vst3::result_invalid_argument;
    }
    // process reads and writes channel_buffers32 alone, so 64-bit samples have to be turned down
    // here.
    vst3::TResult can_process_sample_size(std::int32_t size) override {
        return size == vst3::sample_32 ? vst3::result_ok : vst3::result_false;
    }
    std::uint32_t get_latency_samples() override { return 0; }
    vst3::TResult setup_processing(vst3::ProcessSetup& setup) override {
        // process compares each block with this. It starts at 0, so a block with samples that
        // arrives before setup counts as too long.
        max_block_ = setup.max_samples_per_block;
        return vst3::result_ok;
    }
    vst3::TResult set_processing(vst3::TBool) override { return vst3::result_ok; }
    vst3::TResult process(vst3::ProcessData& data) override;
    std::uint32_t get_tail_samples() override { return 0; }

    // A host hands the component's state to the controller as well. Both are this object, so it
    // simply loads the same text again.
    vst3::TResult set_component_state(vst3::IBStream* stream) override {
        return load_component(stream);
    }
    // Must match the number of rows in the table in get_parameter_info and the bound tested there.
    std::int32_t get_parameter_count() override { return 4; }
    vst3::TResult get_parameter_info(std::int32_t index, vst3::ParameterInfo& info) override {
        const struct {
            vst3::ParamId id;
            const char* title;
            const char* units;
            // A step count of 3 means four positions, the letters A to D in the text conversions;
            // 0 means continuous.
            std::int32_t steps;
            double def;
            std::int32_t flags;
        } table[] = {
            {gain_id, "Gain", "x", 0, 0.5, vst3::param_can_automate},
            {mode_id, "Mode", "", 3, 0, vst3::param_can_automate | vst3::param_is_list},
            {tempo_id, "Tempo", "bpm", 0, 0, vst3::param_is_read_only},
            {wheel_id, "Wheel", "", 0, 0, vst3::param_is_hidden},
        };
        if (index < 0 || index >= 4)
            return vst3::result_invalid_argument;
        const auto& t = table[index];
        info = {};
        info.id = t.id;
        copy16(info.title, t.title);
        copy16(info.short_title, t.title);
        copy16(info.units, t.units);
        info.step_count = t.steps;
        info.default_normalized_value = t.def;
        info.flags = t.flags;
        return vst3::result_ok;
    }
    // Mode rounds to the nearest of four letters: 1/3 gives 65 + 1 + 0.5 = 66.5, cut to 66, which
    // is 'B'. Gain is shown doubled, so 0.5 reads "1.000".
    vst3::TResult get_param_string_by_value(vst3::ParamId id, vst3::ParamValue value,
                                            vst3::String128 string) override {
        char text[32];
        if (id == mode_id)
            std::snprintf(text, sizeof text, "%c", static_cast<char>('A' + value * 3 + 0.5));
        else
            std::snprintf(text, sizeof text, "%.3f", id == gain_id ? 2 * value : value);
        copy16(string, text);
        return vst3::result_ok;
    }
    // The inverse of get_param_string_by_value: "C" gives 2 / 3, and a gain of "1.5" gives 0.75.
    vst3::TResult get_param_value_by_string(vst3::ParamId id, vst3::TChar* string,
                                            vst3::ParamValue& value) override {
        const std::string text = narrow(string);
        if (id == mode_id) {
            if (text.size() != 1 || text[0] < 'A' || text[0] > 'D')
                return vst3::result_false;
            value = (text[0] - 'A') / 3.0;
            return vst3::result_ok;
        }
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        // Refuses text with no number at the start, and text with anything left over after the
        // number, such as a unit.
        if (end == text.c_str() || *end != 0)
            return vst3::result_false;
        value = id == gain_id ? number / 2 : number;
        return vst3::result_ok;
    }
    // Plain and normalised values are the same here, for gain too; its doubling takes place in the
    // text conversions and in process.
    vst3::ParamValue normalized_param_to_plain(vst3::ParamId, vst3::ParamValue v) override {
        return v;
    }
    vst3::ParamValue plain_param_to_normalized(vst3::ParamId, vst3::ParamValue v) override {
        return v;
    }
    vst3::ParamValue get_param_normalized(vst3::ParamId id) override {
        const double* slot = param_slot(id);
        return slot ? *slot : 0;
    }
    // Writes the slot and nothing else. Setting the wheel this way leaves level_ as it was,
    // whereas a change that arrives through process goes to apply_change and moves it.
    vst3::TResult set_param_normalized(vst3::ParamId id, vst3::ParamValue value) override {
        double* slot = param_slot(id);
        if (slot == nullptr)
            return vst3::result_invalid_argument;
        *slot = value;
        return vst3::result_ok;
    }
    vst3::TResult set_component_handler(vst3::IComponentHandler*) override {
        return vst3::result_ok;
    }
    vst3::IPlugView* create_view(vst3::FIDString) override { return nullptr; }

    // Bus and channel are ignored, so the mod wheel of every channel leads to the one wheel
    // parameter. Other controllers have no mapping.
    vst3::TResult get_midi_controller_assignment(std::int32_t, std::int16_t,
                                                 vst3::CtrlNumber number,
                                                 vst3::ParamId& id) override {
        if (number != vst3::ctrl_mod_wheel)
            return vst3::result_false;
        id = wheel_id;
        return vst3::result_ok;
    }

private:
    // Private, so the object can be neither put on the stack nor deleted from outside; release
    // does it.
    ~Fixture() = default;

    // The one place that ties an id to its field. An unknown id gives null, which each caller has
    // to test for.
    double* param_slot(vst3::ParamId id) {
        switch (id) {
        case gain_id:
            return &gain_;
        case mode_id:
            return &mode_;
        case tempo_id:
            return &tempo_;
        case wheel_id:
            return &wheel_;
        default:
            return nullptr;
        }
    }
    void apply_change(vst3::ParamId id, double value) {
        if (double* slot = param_slot(id))
            *slot = value;
        if (id == wheel_id)
            level_ = static_cast<float>(value);
    }

    // Starts at 1 for whoever creates the object; create_instance gives that reference back.
    std::atomic<std::uint32_t> refs_{1};
    double gain_ = 0.5;
    double mode_ = 0;
    double tempo_ = 0;
    double wheel_ = 0;
    // Kept from block to block, so a held note goes on sounding until a note off or a wheel change
    // alters it.
    float level_ = 0;
    std::int32_t max_block_ = 0;
};

// Walks the block sample by sample and applies what is due before computing each sample, so a
// change is heard from its exact offset. The loop makes one extra pass at i == num_samples, which
// takes in whatever is left, including offsets past the end. A call with 0 samples thus still
// applies its parameters and events without touching a buffer.
vst3::TResult Fixture::process(vst3::ProcessData& data) {
    const bool misuse = data.num_samples > max_block_;
    // 120 bpm is stored as 0.12. The valid flag is tested because a context may be present without
    // a usable tempo.
    tempo_ = data.process_context && (data.process_context->state & vst3::context_tempo_valid)
                 ? data.process_context->tempo / 1000
                 : 0;
    vst3::IParameterChanges* changes = data.input_parameter_changes;
    vst3::IEventList* events = data.input_events;
    const std::int32_t queue_count = changes ? changes->get_parameter_count() : 0;
    // One read position per queue, so that each point is applied once. The q < 16 test below keeps
    // the index inside this array.
    std::int32_t cursors[16] = {};
    std::int32_t next_event = 0;
    for (std::int32_t i = 0; i <= data.num_samples; ++i) {
        for (std::int32_t q = 0; q < queue_count && q < 16; ++q) {
            vst3::IParamValueQueue* queue = changes->get_parameter_data(q);
            std::int32_t offset = 0;
            double value = 0;
            // get_point fills offset and value before they are tested. A point that is not yet due
            // leaves the cursor where it is and is fetched again for the next sample.
            while (cursors[q] < queue->get_point_count() &&
                   queue->get_point(cursors[q], offset, value) == vst3::result_ok &&
                   (offset <= i || i == data.num_samples)) {
                apply_change(queue->get_parameter_id(), value);
                ++cursors[q];
            }
        }
        vst3::Event e{};
        // Events come after the parameter changes of the same sample, so when a wheel move and a
        // note on share an offset, the note's velocity is the level that stays.
        while (events && next_event < events->get_event_count() &&
               events->get_event(next_event, e) == vst3::result_ok &&
               (e.sample_offset <= i || i == data.num_samples)) {
            if (e.type == vst3::event_note_on)
                level_ = e.note_on.velocity;
            else if (e.type == vst3::event_note_off)
                level_ = 0;
            // Moves on for other event types too; otherwise one of them would hold up all the
            // events behind it.
            ++next_event;
        }
        // The extra pass ends here, before i is used to index the buffers.
        if (i == data.num_samples)
            break;
        const vst3::AudioBusBuffers& out = data.outputs[0];
        for (std::int32_t c = 0; c < out.num_channels; ++c) {
            // An output channel with no matching input gets silence as its input, so the plugin
            // also works as a pure instrument.
            const float in = data.num_inputs > 0 && c < data.inputs[0].num_channels
                                 ? data.inputs[0].channel_buffers32[c][i]
                                 : 0.0f;
            // With the default gain of 0.5 the factor is 1, so an input of 0.25 at level 0.5 gives
            // 0.75.
            out.channel_buffers32[c][i] = misuse ? std::numeric_limits<float>::quiet_NaN()
                                                 : in * static_cast<float>(2 * gain_) + level_;
        }
    }
    return vst3::result_ok;
}

// There is a single static factory, so its reference count is a constant 1 and releasing it never
// destroys it.
class Factory final : public vst3::IPluginFactory2 {
public:
    vst3::TResult query_interface(const vst3::Tuid iid, void** obj) override {
        if (vst3::FUnknown::iid.matches(iid) || vst3::IPluginFactory::iid.matches(iid) ||
            vst3::IPluginFactory2::iid.matches(iid)) {
            *obj = this;
            return vst3::result_ok;
        }
        *obj = nullptr;
        return vst3::result_no_interface;
    }
    std::uint32_t add_ref() override { return 1; }
    std::uint32_t release() override { return 1; }
    vst3::TResult get_factory_info(vst3::FactoryInfo* info) override {
        *info = {};
        std::snprintf(info->vendor, sizeof info->vendor, "Vorlane tests");
        info->flags = vst3::factory_flags_unicode;
        return vst3::result_ok;
    }
    std::int32_t count_classes() override { return 1; }
    vst3::TResult get_class_info(std::int32_t index, vst3::ClassInfo* info) override {
        if (index != 0)
            return vst3::result_invalid_argument;
        *info = {};
        // The id is 16 raw bytes, not text, so it is copied by length; a zero byte inside it would
        // end a string copy early.
        std::memcpy(info->cid, class_id.data(), 16);
        info->cardinality = vst3::many_instances;
        std::snprintf(info->category, sizeof info->category, "%s", vst3::audio_module_class);
        std::snprintf(info->name, sizeof info->name, "Fixture3");
        return vst3::result_ok;
    }
    vst3::TResult get_class_info2(std::int32_t, vst3::ClassInfo2*) override {
        return vst3::result_not_implemented;
    }
    // The new object starts with one reference and a successful query adds the caller's. The
    // release then drops the first, leaving the caller as sole owner. If the interface is unknown,
    // the same release takes the count to 0 and frees the object, and obj stays null.
    vst3::TResult create_instance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override {
        *obj = nullptr;
        if (!class_id.matches(cid))
            return vst3::result_false;
        auto* fixture = new Fixture;
        vst3::IComponent* component = fixture;
        const vst3::TResult result = component->query_interface(iid, obj);
        component->release();
        return result;
    }
};

Factory factory;

} // namespace

extern "C" {
// A host looks these functions up by name in the loaded library, hence the C linkage and the
// default visibility.
__attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory() {
    return &factory;
}
// Nothing to set up or tear down: the factory is a static object, built when the library loads.
__attribute__((visibility("default"))) bool ModuleEntry(void*) {
    return true;
}
__attribute__((visibility("default"))) bool ModuleExit() {
    return true;
}
}
