#pragma once

#include "platform/plugin/plugin_instance.hpp"
#include "platform/plugin/timed_buffer.hpp"
#include "src/lib/vorlane_plugin.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vorlane::testing {

using platform::plugin::HostEventKind;
using platform::plugin::HostNoteEvent;
using platform::plugin::HostParamChange;

HostNoteEvent note_on(std::uint32_t timing, int key, float velocity = 0.8f);
HostNoteEvent note_off(std::uint32_t timing, int key);
HostNoteEvent choke(std::uint32_t timing, int key);
HostNoteEvent control(std::uint32_t timing, std::uint8_t controller, float value);
HostNoteEvent event_of(HostEventKind kind, std::uint32_t timing, float value);

// The instrument behind the framework's instance, as a wrapper drives it: events and changes
// put in time order, then one process call. Buffers are made once, so render() itself never
// allocates for blocks up to kMaxFrames.
class SynthRunner {
public:
    static constexpr std::uint32_t kMaxFrames = 8192;
    static constexpr std::size_t kMaxEvents = 8192; // of each kind, per block

    explicit SynthRunner(double sample_rate = 48000.0, bool activate = true);

    platform::plugin::PluginInstance& instance() { return instance_; }
    SynthPlugin& synth() { return plugin_.synth(); }
    SynthParams& params() { return *plugin_.synth().params; }
    bool activate(double sample_rate) { return instance_.activate(sample_rate); }

    // Output channels for the next renders: 0, 1 or 2.
    void set_output_channels(std::size_t count) { output_channels_ = count; }
    void set_excite(std::span<const float> samples);

    // One host block; the left and right outputs stay readable until the next call.
    void render(std::uint32_t frames, std::span<const HostNoteEvent> events = {},
                std::span<const HostParamChange> changes = {},
                std::optional<double> tempo = std::nullopt);
    const std::vector<float>& left() const { return left_; }
    const std::vector<float>& right() const { return right_; }

    std::uint32_t param_index(std::string_view id) const;
    HostParamChange change(std::string_view id, float normalized, std::uint32_t timing = 0) const;

    std::size_t active_voices();

private:
    VorlanePlugin& plugin_;
    platform::plugin::PluginInstance instance_;
    std::vector<float> left_;
    std::vector<float> right_;
    std::vector<float> excite_;
    platform::plugin::TimedBuffer<HostNoteEvent> events_;
    platform::plugin::TimedBuffer<HostParamChange> changes_;
    std::size_t output_channels_ = 2;
};

// Index of the first sample whose magnitude exceeds `threshold`, or the length.
std::size_t first_sound(std::span<const float> samples, float threshold = 1e-7f);
float peak(std::span<const float> samples);

} // namespace vorlane::testing
