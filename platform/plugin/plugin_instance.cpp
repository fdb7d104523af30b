/*
 * Runs one instrument for a host and keeps its calls from overlapping with a single lock.
 * Activation and deactivation wait for that lock for a limited time, while reset and process only
 * try it, so audio never waits. A block that cannot render is written as silence and its parameter
 * changes still land. What goes wrong there is only counted in atomics, and log_audio_reports()
 * turns the counts into log lines later, off the audio thread.
 */
#include "platform/plugin/plugin_instance.hpp"

#include "platform/plugin/boundary_guard.hpp"
#include "platform/plugin/denormal_guard.hpp"
#include "platform/plugin/logger.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

namespace platform::plugin {

namespace {

// Bounds the wait in activate() and deactivate(), so a stuck audio call cannot hang the caller for
// good.
constexpr auto kLockTimeLimit = std::chrono::seconds(1);
constexpr const char* kLogTarget = "platform::plugin";

void write_silence(std::span<float* const> channels, std::uint32_t offset, std::uint32_t frames) {
    for (float* channel : channels) {
        if (channel != nullptr) {
            std::fill_n(channel + offset, frames, 0.0f);
        }
    }
}

// Counters only grow, and reported remembers how far they were logged: with 5 reported and 8 now,
// the line says 3. It is updated after log(), so a throwing log leaves the difference for the next
// call. It is a plain integer, so calls must not overlap.
void report_growth(std::uint64_t now, std::uint64_t& reported, const char* what) {
    if (now == reported) {
        return;
    }
    log(LogLevel::Warn, kLogTarget, std::to_string(now - reported) + " " + what);
    reported = now;
}

} // namespace

// params_ is filled through plugin_, so plugin_ has to be declared before it, and the pointer
// passed in must not be null.
PluginInstance::PluginInstance(std::unique_ptr<Plugin> plugin)
    : plugin_(std::move(plugin)), params_(plugin_->param_record().param_list()),
      splitter_(kCarryCapacity) {}

PluginInstance::~PluginInstance() {
    log_audio_reports();
}

bool PluginInstance::check_sample_rate(double sample_rate, std::string_view call) {
    // Written so that NaN fails too.
    if (sample_rate >= kMinSampleRate && sample_rate <= kMaxSampleRate) {
        return true;
    }
    // 32 characters are enough, since the shortest form of a double takes at most 24.
    std::array<char, 32> rate{};
    const auto end = std::to_chars(rate.data(), rate.data() + rate.size(), sample_rate).ptr;
    // The limits are written out in the text, so a change to kMinSampleRate or kMaxSampleRate has
    // to be repeated here.
    log(LogLevel::Error, kLogTarget,
        std::string(call) + " refused: sample rate " + std::string(rate.data(), end) +
            " Hz is outside 1000..1536000 Hz");
    return false;
}

bool PluginInstance::activate(double sample_rate) {
    if (!check_sample_rate(sample_rate, "activation")) {
        return false;
    }
    std::unique_lock guard(lock_, kLockTimeLimit);
    if (!guard.owns_lock()) {
        log(LogLevel::Error, kLogTarget, "activation skipped: the instance stayed busy");
        return false;
    }
    // Cleared first, so that an instrument whose activation fails or throws is left inactive and
    // its blocks stay silent.
    active_.store(false, std::memory_order_release);
    // The smoothers come before the instrument's own activate(), which may rely on them being set
    // up for the rate.
    activate_smoothers(params_, static_cast<float>(sample_rate));
    const bool ok = plugin_->activate(sample_rate);
    active_.store(ok, std::memory_order_release);
    return ok;
}

void PluginInstance::deactivate() {
    std::unique_lock guard(lock_, kLockTimeLimit);
    if (!guard.owns_lock()) {
        log(LogLevel::Error, kLogTarget, "deactivation skipped: the instance stayed busy");
        return;
    }
    // Only the flag falls; the instrument is not told, and later blocks take the silent path.
    active_.store(false, std::memory_order_release);
}

bool PluginInstance::reset() {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) {
        // Counted instead of logged, because this may be the audio thread and log() locks and
        // formats.
        skipped_resets_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    plugin_->reset();
    return true;
}

void PluginInstance::count_dropped(std::size_t n) {
    if (n != 0) {
        dropped_events_.fetch_add(n, std::memory_order_relaxed);
    }
}

bool PluginInstance::apply_param_change(std::uint32_t param_index, float normalized) {
    if (param_index >= params_.size()) {
        return false;
    }
    // The index is the position in params_, the order param_list() gave at construction.
    return params_[param_index].param.set_normalized(normalized);
}

void PluginInstance::apply_param_change(const HostParamChange& change) {
    apply_param_change(change.param_index, change.normalized);
}

ProcessStatus PluginInstance::process(const HostBlock& block, HostInput& input) {
    DenormalGuard denormals;
    std::unique_lock guard(lock_, std::try_to_lock);
    // The relaxed load is enough because active_ is written under the same lock, which is held
    // once the first test passes.
    if (!guard.owns_lock() || !active_.load(std::memory_order_relaxed)) {
        write_silence(block.main_output, 0, block.frames);
        // Values are atomics, so automation still lands; the block's notes go with it.
        input.apply_changes_through(HostInput::kEveryTiming, *this);
        std::size_t notes = 0;
        // next_event() only looks at the front event; take_event() removes it, so the loop ends
        // when none is left.
        for (; input.next_event() != nullptr; input.take_event()) {
            ++notes;
        }
        count_dropped(notes);
        skipped_blocks_.fetch_add(1, std::memory_order_relaxed);
    } else {
        // render_piece() reads the block through this pointer, which is valid only during run()
        // and is cleared right after, since the block belongs to the caller.
        block_ = &block;
        // A NaN or infinite tempo is passed on as no tempo at all.
        block_tempo_ = block.tempo && std::isfinite(*block.tempo) ? block.tempo : std::nullopt;
        count_dropped(splitter_.run(block.frames, input, *this));
        block_ = nullptr;
    }
    return ProcessStatus::KeepAlive;
}

// Shifts the channel pointers so the instrument sees each piece as starting at sample 0. If a
// 512-frame block is split at 200, the second piece has offset 200 and 312 frames. The pointer
// tables live on the stack, which avoids allocation, and the instrument must not keep them after
// process().
void PluginInstance::render_piece(std::uint32_t offset, std::uint32_t frames, NoteEvents& events) {
    const HostBlock& b = *block_;
    std::array<float*, kMaxChannels> outputs{};
    const std::size_t output_count = std::min(b.main_output.size(), kMaxChannels);
    for (std::size_t c = 0; c < output_count; ++c) {
        // A null channel stays null, as adding the offset would turn it into a bogus address.
        outputs[c] = b.main_output[c] != nullptr ? b.main_output[c] + offset : nullptr;
    }
    // Channels the instrument cannot be handed are still written.
    write_silence(b.main_output.subspan(output_count), offset, frames);

    std::array<std::array<const float*, kMaxChannels>, kMaxAuxBuses> aux_channels{};
    std::array<InputBus, kMaxAuxBuses> aux{};
    // Buses and channels beyond the limits are left out; being inputs, they need no silence
    // written.
    const std::size_t aux_count = std::min(b.aux_inputs.size(), kMaxAuxBuses);
    for (std::size_t bus = 0; bus < aux_count; ++bus) {
        const auto& in = b.aux_inputs[bus].channels;
        const std::size_t n = std::min(in.size(), kMaxChannels);
        for (std::size_t c = 0; c < n; ++c) {
            aux_channels[bus][c] = in[c] != nullptr ? in[c] + offset : nullptr;
        }
        aux[bus].channels = std::span<const float* const>(aux_channels[bus].data(), n);
    }

    const ProcessBuffers buffers{frames, std::span<float* const>(outputs.data(), output_count),
                                 std::span<const InputBus>(aux.data(), aux_count)};
    plugin_->process(buffers, ProcessContext{block_tempo_, events});
}

void PluginInstance::log_audio_reports() noexcept {
    // Runs in the destructor too: a report that cannot be written is left for the next call.
    run_guarded(
        [](const char*) {},
        [&] {
            report_growth(skipped_blocks_.load(std::memory_order_relaxed), reported_skipped_blocks_,
                          "blocks written as silence: the instance was busy or inactive");
            report_growth(skipped_resets_.load(std::memory_order_relaxed), reported_skipped_resets_,
                          "resets skipped: the instance was busy");
            report_growth(dropped_events_.load(std::memory_order_relaxed), reported_dropped_events_,
                          "host events dropped: their block could not render, or they did not fit "
                          "the room kept for them");
            report_growth(failed_calls_.load(std::memory_order_relaxed), reported_failed_calls_,
                          "audio-thread calls failed and were answered as errors");
        });
}

} // namespace platform::plugin
