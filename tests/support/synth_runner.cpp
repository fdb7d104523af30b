/*
 * Drives one plugin instance block by block as a host would and keeps the output for tests to
 * inspect. The free functions build note events and measure samples, while SynthRunner owns the
 * instance and its buffers. Each render replaces the last block's output and lists, but the
 * plugin's state and the excite signal carry over.
 */
#include "tests/support/synth_runner.hpp"

#include "tests/support/listed_input.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vorlane::testing {

namespace {

VorlanePlugin* fresh_plugin() {
    return new VorlanePlugin();
}

} // namespace

HostNoteEvent note_on(std::uint32_t timing, int key, float velocity) {
    return {.timing = timing,
            .kind = HostEventKind::NoteOn,
            .key = static_cast<std::int16_t>(key),
            .value = velocity};
}

HostNoteEvent note_off(std::uint32_t timing, int key) {
    return {
        .timing = timing, .kind = HostEventKind::NoteOff, .key = static_cast<std::int16_t>(key)};
}

HostNoteEvent choke(std::uint32_t timing, int key) {
    return {.timing = timing, .kind = HostEventKind::Choke, .key = static_cast<std::int16_t>(key)};
}

HostNoteEvent control(std::uint32_t timing, std::uint8_t controller, float value) {
    return {.timing = timing,
            .kind = HostEventKind::ControlChange,
            .controller = controller,
            .value = value};
}

HostNoteEvent event_of(HostEventKind kind, std::uint32_t timing, float value) {
    return {.timing = timing, .kind = kind, .value = value};
}

// plugin_ refers to the same object that instance_ owns, which keeps the concrete type at hand. It
// is used to initialise instance_, so it must be declared before it.
SynthRunner::SynthRunner(double sample_rate, bool activate)
    : plugin_(*fresh_plugin()), instance_(std::unique_ptr<platform::plugin::Plugin>(&plugin_)),
      events_(kMaxEvents), changes_(kMaxEvents) {
    left_.reserve(kMaxFrames);
    right_.reserve(kMaxFrames);
    excite_.reserve(kMaxFrames);
    if (activate) {
        instance_.activate(sample_rate);
    }
}

// Copies the samples, which then serve every later render until replaced.
void SynthRunner::set_excite(std::span<const float> samples) {
    excite_.assign(samples.begin(), samples.end());
}

void SynthRunner::render(std::uint32_t frames, std::span<const HostNoteEvent> events,
                         std::span<const HostParamChange> changes, std::optional<double> tempo) {
    // Starting from NaN makes a sample that the plugin failed to write stand out from silence.
    left_.assign(frames, std::nanf(""));
    right_.assign(frames, std::nanf(""));
    // Kept in time order as a host keeps its lists.
    events_.clear();
    changes_.clear();
    for (const HostNoteEvent& e : events) {
        // A full list throws before the plugin runs, so a test cannot lose events unnoticed.
        if (!events_.push(e)) {
            throw std::length_error("more events than the runner holds");
        }
    }
    for (const HostParamChange& c : changes) {
        if (!changes_.push(c)) {
            throw std::length_error("more changes than the runner holds");
        }
    }
    std::array<float*, 2> outputs{left_.data(), right_.data()};
    // The one mono signal feeds both channels of the aux bus.
    const std::array<const float*, 2> excite{excite_.data(), excite_.data()};
    const std::array<platform::plugin::InputBus, 1> aux{
        platform::plugin::InputBus{std::span<const float* const>(excite)}};
    // The bus is passed only if the signal covers the block: 48 samples are left out of a 64-frame
    // render. Each render reads from the signal's start. The empty test matters when frames is 0.
    const bool with_excite = excite_.size() >= frames && !excite_.empty();
    // output_channels_ sets how many of the two pointers the plugin sees; with 1, the right buffer
    // stays NaN.
    platform::plugin::HostBlock block{frames,
                                      std::span<float* const>(outputs.data(), output_channels_),
                                      with_excite ? std::span<const platform::plugin::InputBus>(aux)
                                                  : std::span<const platform::plugin::InputBus>(),
                                      tempo};
    ListedInput input(events_.items(), changes_.items());
    instance_.process(block, input);
}

// Searches by id and throws on an unknown one, so that a misspelt id fails the test instead of
// changing another parameter.
std::uint32_t SynthRunner::param_index(std::string_view id) const {
    const auto& list = instance_.params();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == id) {
            return static_cast<std::uint32_t>(i);
        }
    }
    throw std::invalid_argument("no parameter " + std::string(id));
}

HostParamChange SynthRunner::change(std::string_view id, float normalized,
                                    std::uint32_t timing) const {
    return {timing, param_index(id), normalized};
}

std::size_t SynthRunner::active_voices() {
    std::size_t n = 0;
    for (const Voice& v : synth().voices) {
        n += v.active ? 1 : 0;
    }
    return n;
}

// Gives the size of the span when nothing exceeds the threshold.
std::size_t first_sound(std::span<const float> samples, float threshold) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Negated so that NaN, for which every ordered comparison is false, counts as sound.
        if (!(std::fabs(samples[i]) <= threshold)) {
            return i;
        }
    }
    return samples.size();
}

float peak(std::span<const float> samples) {
    float m = 0.0f;
    for (float v : samples) {
        // fmax drops a NaN operand, so unwritten samples do not show here; an empty span gives 0.
        m = std::fmax(m, std::fabs(v));
    }
    return m;
}

} // namespace vorlane::testing
