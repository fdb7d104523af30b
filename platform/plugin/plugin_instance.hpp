#pragma once

#include "platform/plugin/block_splitter.hpp"
#include "platform/plugin/host_event.hpp"
#include "platform/plugin/host_input.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/plugin.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>

namespace platform::plugin {

// One host block as a format wrapper hands it over. Channel pointers address `frames` samples.
struct HostBlock {
    std::uint32_t frames = 0;
    std::span<float* const> main_output;
    std::span<const InputBus> aux_inputs;
    std::optional<double> tempo; // absent, or not finite: the instrument's default
};

// The format-independent half of every wrapper: owns one instrument instance, serialises
// activation, reset and processing with its own lock (the audio side only tries it) and applies
// host parameter changes at their samples. Events are read where the host holds them, so none
// is lost to a lack of room; only events carried past a block take room of their own.
//
// A wrapper, per host call: create -> PluginInstance(definition.build()); activate ->
// activate(rate); start of processing or host reset -> reset(); process -> process(block,
// input) with a HostInput over the host's lists (MIDI through host_event_from_midi, values
// normalised, ids mapped to list indices); flush outside process -> apply_param_change; state
// -> save_state / load_state on param_record(); on the main thread now and then ->
// log_audio_reports(). A block that cannot render (lock busy, not active) is written as
// silence and counted.
class PluginInstance final : private PieceSink {
public:
    static constexpr std::size_t kCarryCapacity = 4096; // events carried past a block
    static constexpr std::size_t kMaxChannels = 16;
    static constexpr std::size_t kMaxAuxBuses = 4;
    // Rates outside these make the instrument's loops and buffers unbounded.
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 1536000.0;

    // Main thread: whether activation accepts the rate; when not, logs one line naming `call`.
    static bool check_sample_rate(double sample_rate, std::string_view call);

    // Main thread: reads the parameter list once and makes every buffer's room.
    explicit PluginInstance(std::unique_ptr<Plugin> plugin);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    Plugin& plugin() { return *plugin_; }
    ParamRecord& param_record() { return plugin_->param_record(); }
    const ParamList& params() const { return params_; }

    // Main thread. Sets the smoothers up for the rate, then activates the instrument. False
    // (logged) for a rate activation does not support, before anything is sized from it, or
    // when the lock could not be taken within its time limit. An activation that fails or
    // throws leaves the instance inactive.
    bool activate(double sample_rate);
    void deactivate();
    bool is_active() const { return active_.load(std::memory_order_acquire); }

    // Audio thread, or main thread while no processing runs. Never waits: a busy lock skips
    // the reset and counts it. False when skipped.
    bool reset();

    // Audio thread: renders the block, reading its events and changes from `input`.
    ProcessStatus process(const HostBlock& block, HostInput& input);

    // Any thread: the parameter's value only, never smoother state (a flush outside process;
    // the next block's smoothers pick the new target up). False for an unknown index or a
    // value that is not finite.
    bool apply_param_change(std::uint32_t param_index, float normalized);

    // Audio thread: events a wrapper could not read, logged with the next reports.
    void count_dropped(std::size_t n);
    // Audio thread: a host call that failed at the boundary, logged with the next reports.
    void count_failed_call() noexcept { failed_calls_.fetch_add(1, std::memory_order_relaxed); }

    // Main thread: logs and clears what the audio thread counted.
    void log_audio_reports() noexcept;
    std::uint64_t skipped_blocks() const { return skipped_blocks_.load(std::memory_order_relaxed); }
    std::uint64_t dropped_events() const { return dropped_events_.load(std::memory_order_relaxed); }
    std::size_t carried_events() const { return splitter_.carried_events(); }

private:
    void apply_param_change(const HostParamChange& change) override;
    void render_piece(std::uint32_t offset, std::uint32_t frames, NoteEvents& events) override;

    std::unique_ptr<Plugin> plugin_;
    ParamList params_;
    std::timed_mutex lock_;
    std::atomic<bool> active_{false};
    BlockSplitter splitter_;
    const HostBlock* block_ = nullptr; // the block being split, during process only
    std::optional<double> block_tempo_;
    std::atomic<std::uint64_t> skipped_blocks_{0};
    std::atomic<std::uint64_t> skipped_resets_{0};
    std::atomic<std::uint64_t> dropped_events_{0};
    std::atomic<std::uint64_t> failed_calls_{0};
    std::uint64_t reported_failed_calls_ = 0;
    std::uint64_t reported_skipped_blocks_ = 0;
    std::uint64_t reported_skipped_resets_ = 0;
    std::uint64_t reported_dropped_events_ = 0;
};

} // namespace platform::plugin
