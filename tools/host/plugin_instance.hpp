#pragma once

// What the host needs of a loaded plug-in, whatever its format: clap_instance and
// vst3_instance implement it, open_plugin picks one. VST3 values are normalised (0..1).

#include "platform/base/result.hpp"
#include "tools/host/host_event.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorlane::host {

using platform::base::Result;

struct ParamDescription {
    std::uint32_t id = 0;
    std::string name;
    std::string module; // "/"-separated group path
    std::string unit;   // VST3 gives the unit apart from the value text
    std::int32_t step_count = 0;
    double min_value = 0;
    double max_value = 0;
    double default_value = 0;
    bool stepped = false;
    bool periodic = false;
    bool hidden = false;
    bool read_only = false;
    bool automatable = false;
    bool bypass = false;
    bool is_enum = false;
};

// One audio port's channels, each as long as the largest block.
struct PortBuffers {
    std::vector<std::vector<float>> channels;
    std::vector<float*> pointers;
};

struct PortSet {
    std::vector<PortBuffers> inputs;
    std::vector<PortBuffers> outputs;
};

struct PortLayout {
    std::vector<std::uint32_t> input_channels; // per port, main port first
    std::vector<std::uint32_t> output_channels;
};

class PluginInstance {
public:
    virtual ~PluginInstance() = default;

    // Main thread.
    virtual std::string id() const = 0;
    virtual std::string name() const = 0;
    virtual std::vector<ParamDescription> params() = 0;
    virtual std::optional<double> param_value(std::uint32_t id) = 0;
    virtual std::optional<std::string> value_to_text(std::uint32_t id, double value) = 0;
    virtual std::optional<double> text_to_value(std::uint32_t id, const std::string& text) = 0;
    // Sends parameter changes as a host does between blocks; not while processing.
    virtual bool apply_params(std::span<const ParamChange> changes) = 0;
    virtual PortLayout ports() = 0;
    virtual std::uint32_t latency() = 0;
    virtual bool activate(double sample_rate, std::uint32_t max_frames) = 0;
    virtual void deactivate() = 0;
    virtual bool is_active() const = 0;
    // Hands the buffers and the largest per-block event count to use until deactivation.
    virtual void bind(PortSet& ports, std::size_t max_events_per_block) = 0;
    // max_bytes_per_call 0: no limit; otherwise the streams move at most that many per call.
    virtual Result<std::vector<std::uint8_t>> save_state(std::size_t max_bytes_per_call) = 0;
    // Fails with the reason when the plug-in did not take the state.
    virtual Result<> load_state(std::span<const std::uint8_t> bytes,
                                std::size_t max_bytes_per_call) = 0;
    // Answers what the plug-in asked for on the main thread (callbacks, flushes).
    virtual void idle() = 0;

    // Audio thread, between activate and deactivate; allocates nothing.
    virtual bool start_processing() = 0;
    virtual void stop_processing() = 0;
    virtual void reset() = 0;
    // tempo: the transport's tempo, or none for a block without transport. False when the
    // plug-in failed, or when the events did not fit what bind() was told.
    virtual bool process(std::uint32_t frames, std::span<const HostEvent> events,
                         std::optional<double> tempo) = 0;
};

enum class PluginFormat { clap, vst3 };

struct PluginListing {
    std::string id;
    std::string name;
};

// The plug-ins a library offers, in its order.
Result<std::vector<PluginListing>> list_plugins(PluginFormat format,
                                                const std::string& library_path);

// plugin_id empty: the first plug-in of the library.
Result<std::unique_ptr<PluginInstance>>
open_plugin(PluginFormat format, const std::string& library_path, const std::string& plugin_id);

} // namespace vorlane::host
