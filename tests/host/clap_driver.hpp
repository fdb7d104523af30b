#pragma once

// Drives the built Vorlane library through its real CLAP entry: instances come from the host
// core, blocks are sent as raw CLAP events so every event form a host may send can be tried.

#include "platform/plugin/clap/events.hpp"
#include "tools/host/clap_instance.hpp"
#include "tools/host/clap_library.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorlane::e2e {

namespace clap = platform::plugin::clap;

// The library under test, loaded once per test program.
std::shared_ptr<host::ClapLibrary> library();
const std::string& library_path();

// Any event a test sends, stored by value.
union AnyEvent {
    clap::EventHeader header;
    clap::EventNote note;
    clap::EventNoteExpression expression;
    clap::EventParamValue param;
    clap::EventMidi midi;
    clap::EventMidiSysex sysex;
    clap::EventMidi2 midi2;
};

AnyEvent note_on(std::uint32_t time, std::int16_t key, double velocity = 0.8,
                 std::int16_t channel = 0);
AnyEvent note_off(std::uint32_t time, std::int16_t key, std::int16_t channel = 0);
AnyEvent choke(std::uint32_t time, std::int16_t key, std::int16_t channel = 0);
AnyEvent midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
AnyEvent param(std::uint32_t time, clap::Id id, double value);

// The CLAP id of a parameter by its text id.
clap::Id id_of(const std::string& text_id);

struct Stereo {
    std::vector<float> left;
    std::vector<float> right;
    std::uint64_t silent = 0; // the channels the plug-in reported silent
};

class ClapDriver {
public:
    ClapDriver();

    host::ClapInstance& instance() { return *instance_; }
    const clap::Plugin* plugin() const { return instance_->plugin(); }
    template <typename T> const T* extension(const char* id) const {
        return static_cast<const T*>(plugin()->get_extension(plugin(), id));
    }

    bool activate(double sample_rate, std::uint32_t max_frames = 4096);
    // Values flushed on the calling thread, as a host does between blocks.
    void flush(const std::vector<AnyEvent>& events);
    void set(const std::string& text_id, double value);
    // Every effect switched on with its mix at 0.5 (at mix 0 an effect is skipped).
    void all_effects_at_half_mix();

    // One block into two output channels (one when mono), with the aux bus fed `aux` (absent
    // when null). tempo: sent as the transport's tempo; none: no transport.
    Stereo process(std::uint32_t frames, const std::vector<AnyEvent>& events = {},
                   std::optional<double> tempo = std::nullopt, const Stereo* aux = nullptr,
                   std::uint32_t output_channels = 2);
    // Consecutive blocks of `block` frames, the events of the whole run placed in their block.
    Stereo render(std::uint32_t frames, std::uint32_t block, std::vector<AnyEvent> events = {},
                  std::optional<double> tempo = std::nullopt);

private:
    std::unique_ptr<host::ClapInstance> instance_;
};

double peak(const std::vector<float>& samples, std::size_t from = 0,
            std::size_t to = static_cast<std::size_t>(-1));

} // namespace vorlane::e2e
