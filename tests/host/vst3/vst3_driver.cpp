/*
 * Drives one plug-in instance block by block for the tests. The constructor creates and
 * initializes the component and queries its processor and controller; the destructor undoes those
 * steps in reverse. Notes and automation wait in events_ and changes_ until process() hands them
 * over and empties both, while set() goes straight to the controller. Blocks stay silent until
 * activate() has succeeded.
 */
#include "tests/host/vst3/vst3_driver.hpp"

#include "platform/plugin/param_id.hpp"
#include "tests/support/result_assertions.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace vorlane::e2e {

std::shared_ptr<host::Vst3Library> vst3_library() {
    // The lambda runs once, so a failed open is reported a single time and later calls return the
    // same null pointer without trying again.
    static const std::shared_ptr<host::Vst3Library> library = [] {
        auto opened = host::Vst3Library::open(VORLANE_LIBRARY);
        if (const auto error = testing::error_of(opened)) {
            ADD_FAILURE() << *error;
            return std::shared_ptr<host::Vst3Library>();
        }
        return opened.value();
    }();
    return library;
}

const vst3::Tuid& vorlane_class_id() {
    // The id fills all sixteen bytes and has no closing zero, so it is compared by length and not
    // as a C string.
    static const vst3::Tuid id = {'b', 'r', 'i', 'n', 'd', 'm', 'o', 'o',
                                  'r', '_', 'v', 'o', 'r', 'l', 'a', 'n'};
    return id;
}

vst3::ParamId param_id(const std::string& text_id) {
    return platform::plugin::param_id_of_text(text_id);
}

Vst3Driver::Vst3Driver() {
    void* object = nullptr;
    EXPECT_EQ(vst3_library()->factory()->create_instance(vorlane_class_id(),
                                                         vst3::IComponent::iid.data(), &object),
              vst3::result_ok);
    component_ = static_cast<vst3::IComponent*>(object);
    EXPECT_EQ(component_->initialize(&host_application_), vst3::result_ok);
    // Both queries take a reference on top of the one from create_instance; the destructor gives
    // back all three.
    processor_ = query<vst3::IAudioProcessor>(component_);
    controller_ = query<vst3::IEditController>(component_);
    EXPECT_EQ(controller_->set_component_handler(&handler_), vst3::result_ok);
    changes_.reserve(256, 64);
    events_.reserve(256);
}

Vst3Driver::~Vst3Driver() {
    // The handler is a member of this driver, so the controller must let go of it before it is
    // destroyed.
    controller_->set_component_handler(nullptr);
    controller_->release();
    processor_->release();
    component_->set_active(0);
    component_->terminate();
    component_->release();
}

bool Vst3Driver::activate(double sample_rate, std::int32_t max_frames) {
    vst3::ProcessSetup setup{vst3::process_mode_realtime, vst3::sample_32, max_frames, sample_rate};
    // The && keeps the order of setup, active, processing and stops at the first refusal, so a
    // failed setup never activates the component.
    return processor_->setup_processing(setup) == vst3::result_ok &&
           component_->set_active(1) == vst3::result_ok &&
           processor_->set_processing(1) == vst3::result_ok;
}

void Vst3Driver::set(const std::string& text_id, double normalized) {
    EXPECT_EQ(controller_->set_param_normalized(param_id(text_id), normalized), vst3::result_ok)
        << text_id;
}

void Vst3Driver::note_on(std::int32_t offset, std::int16_t key, float velocity,
                         std::int16_t channel) {
    vst3::Event e{};
    e.sample_offset = offset;
    e.type = vst3::event_note_on;
    // A note id of -1 means the note has none, so a later note-off is matched by its key.
    e.note_on = {channel, key, 0, velocity, 0, -1};
    events_.add_event(e);
}

void Vst3Driver::note_off(std::int32_t offset, std::int16_t key, std::int16_t channel) {
    vst3::Event e{};
    e.sample_offset = offset;
    e.type = vst3::event_note_off;
    e.note_off = {channel, key, 0, -1, 0};
    events_.add_event(e);
}

void Vst3Driver::change(vst3::ParamId id, std::int32_t offset, double value) {
    // A refused point fails the test at once; larger loads call make_room() first.
    EXPECT_TRUE(changes_.add(id, offset, value));
}

void Vst3Driver::make_room(std::size_t queues, std::size_t points_per_queue, std::size_t events) {
    changes_.reserve(queues, points_per_queue);
    events_.reserve(events);
}

Stereo Vst3Driver::process(std::int32_t frames, AuxInput aux) {
    const auto n = static_cast<std::size_t>(std::max(frames, 0));
    // The 7.0 filler stands out in the result if the plug-in leaves a sample unwritten.
    Stereo out{std::vector<float>(n, 7.0f), std::vector<float>(n, 7.0f)};
    float* outs[2] = {out.left.data(), out.right.data()};
    std::vector<float> square(n);
    // The sign flips every 40 samples: 0 to 39 give -1 and 40 to 79 give +1. The wave starts over
    // with each call.
    for (std::size_t i = 0; i < n; ++i)
        square[i] = (i / 40) % 2 ? 1.0f : -1.0f;
    float* ins[2] = {square.data(), square.data()};
    float* null_ins[2] = {nullptr, nullptr};

    vst3::AudioBusBuffers output{};
    output.num_channels = 2;
    output.channel_buffers32 = outs;
    // All bits start set, so a sounding block reads 0 only if the plug-in clears them itself.
    output.silence_flags = ~std::uint64_t{0};
    vst3::AudioBusBuffers input{};
    input.num_channels = aux == AuxInput::no_channels ? 0 : 2;
    input.channel_buffers32 = aux == AuxInput::null_buffers    ? nullptr
                              : aux == AuxInput::null_channels ? null_ins
                                                               : ins;
    // A deactivated bus still carries the square wave in its buffers, so only the bus state tells
    // the plug-in to ignore it.
    component_->activate_bus(vst3::media_audio, vst3::bus_input, 0,
                             aux == AuxInput::deactivated ? 0 : 1);

    vst3::ProcessData data{};
    data.process_mode = vst3::process_mode_realtime;
    data.symbolic_sample_size = vst3::sample_32;
    data.num_samples = frames;
    data.num_inputs = aux == AuxInput::absent ? 0 : 1;
    data.num_outputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.input_parameter_changes = &changes_;
    data.input_events = &events_;
    EXPECT_EQ(processor_->process(data), vst3::result_ok);
    out.silent = output.silence_flags;
    changes_.clear();
    events_.clear();
    return out;
}

std::vector<std::uint8_t> Vst3Driver::save() {
    host::MemoryStream stream(0);
    EXPECT_EQ(component_->get_state(&stream), vst3::result_ok);
    return stream.bytes();
}

vst3::TResult Vst3Driver::load(const std::vector<std::uint8_t>& bytes) {
    host::MemoryStream stream(0, bytes);
    // The result goes back unchecked, so a test can also load state it expects to be refused.
    return component_->set_state(&stream);
}

// Takes samples from up to but not including to, cut at the end of the vector; an empty range
// gives 0. A NaN never wins the comparison, so it leaves the peak unchanged and needs its own
// check.
double peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
        p = std::max(p, std::fabs(static_cast<double>(samples[i])));
    return p;
}

} // namespace vorlane::e2e
