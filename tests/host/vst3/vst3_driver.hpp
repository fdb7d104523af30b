#pragma once

// One instance of the built library's VST3 class, reached through the factory the way hosts
// reach it, with what a test needs to run blocks by hand.

#include "platform/plugin/vst3/audio_processor.hpp"
#include "platform/plugin/vst3/component.hpp"
#include "platform/plugin/vst3/edit_controller.hpp"
#include "platform/plugin/vst3/plug_view.hpp"
#include "platform/plugin/vst3/unit_info.hpp"
#include "tools/host/vst3_host_objects.hpp"
#include "tools/host/vst3_instance.hpp"

#include <memory>
#include <string>
#include <vector>

namespace vorlane::e2e {

namespace vst3 = platform::plugin::vst3;

// The library under test, loaded and entered once per test program.
std::shared_ptr<host::Vst3Library> vst3_library();
const vst3::Tuid& vorlane_class_id();

vst3::ParamId param_id(const std::string& text_id);

using host::query;

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
    std::uint64_t silent = 0; // the channels the plug-in reported silent
};

// What the host hands as the "Excite" bus.
enum class AuxInput { absent, signal, deactivated, no_channels, null_buffers, null_channels };

class Vst3Driver {
public:
    Vst3Driver();
    ~Vst3Driver();
    Vst3Driver(const Vst3Driver&) = delete;
    Vst3Driver& operator=(const Vst3Driver&) = delete;

    vst3::IComponent* component() const { return component_; }
    vst3::IAudioProcessor* processor() const { return processor_; }
    vst3::IEditController* controller() const { return controller_; }
    // The host's component handler, set on the controller.
    host::ComponentHandler& handler() { return handler_; }

    bool activate(double sample_rate = 48000, std::int32_t max_frames = 4096);
    void set(const std::string& text_id, double normalized);

    void note_on(std::int32_t offset, std::int16_t key, float velocity = 0.8f,
                 std::int16_t channel = 0);
    void note_off(std::int32_t offset, std::int16_t key, std::int16_t channel = 0);
    void change(vst3::ParamId id, std::int32_t offset, double value);
    // Room for the next blocks' changes and notes (at first 256 queues of 64 points, 256 notes).
    void make_room(std::size_t queues, std::size_t points_per_queue, std::size_t events);
    // One block with the queued notes and changes; the aux bus gets a full-scale square wave.
    Stereo process(std::int32_t frames, AuxInput aux = AuxInput::absent);

    std::vector<std::uint8_t> save();
    vst3::TResult load(const std::vector<std::uint8_t>& bytes);

private:
    host::HostApplication host_application_;
    host::ComponentHandler handler_;
    vst3::IComponent* component_ = nullptr;
    vst3::IAudioProcessor* processor_ = nullptr;
    vst3::IEditController* controller_ = nullptr;
    host::ParameterChanges changes_;
    host::EventList events_;
};

double peak(const std::vector<float>& samples, std::size_t from = 0,
            std::size_t to = static_cast<std::size_t>(-1));

} // namespace vorlane::e2e
