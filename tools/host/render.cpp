/*
 * Renders a note script through a plug-in, offline and block by block, into memory. Parameter
 * events are resolved and the length is fixed first, then buffers are bound, and one audio thread
 * runs all the blocks while the calling thread waits for it. Whatever can be allocated or looked
 * up is done before that thread starts. Script events must be in ascending frame order, since both
 * the counting pass and the audio loop walk them once with a single index.
 */
#include "tools/host/render.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace vorlane::host {
namespace {

// The frame counts from the start of the render; the event's own time is set later, relative to
// its block.
struct TimedEvent {
    std::uint64_t frame;
    HostEvent event;
};

// Runs before activation, so a bad key or value ends the render with nothing to undo.
Result<std::vector<TimedEvent>> resolve(PluginInstance& plugin, const NoteScript& script,
                                        const TextIdMapper& map_text_id) {
    using R = Result<std::vector<TimedEvent>>;
    std::vector<TimedEvent> timed;
    std::vector<ParamDescription> params;
    for (const ScriptEvent& s : script.events) {
        HostEvent e = s.event;
        if (e.kind == HostEventKind::param) {
            // The parameter list is fetched at the first parameter event and reused for the later
            // ones; a script of notes alone does not ask for it.
            if (params.empty())
                params = plugin.params();
            auto change =
                resolve_param_setting(plugin, params, s.param, s.value, false, map_text_id);
            if (!change)
                return R::failure(change.error());
            e.param = change.value();
        }
        timed.push_back({s.frame, e});
    }
    return R::success(std::move(timed));
}

std::uint64_t render_length(const NoteScript& script, const RenderOptions& options,
                            const std::vector<TimedEvent>& events) {
    if (options.length)
        return *options.length;
    if (script.end_frame)
        return *script.end_frame;
    if (options.input != nullptr)
        return options.input->frames();
    // With the last event at frame 1000 and a rate of 48000, the length is 49000; without events
    // it is one second.
    const std::uint64_t last = events.empty() ? 0 : events.back().frame;
    return last + static_cast<std::uint64_t>(std::llround(options.sample_rate));
}

PortBuffers make_port(std::uint32_t channels, std::uint32_t frames) {
    PortBuffers port;
    port.channels.assign(channels, std::vector<float>(std::max<std::uint32_t>(frames, 1)));
    // The pointers refer to the inner vectors' storage. Moving a PortBuffers keeps them valid, but
    // copying one leaves the copy pointing at the original's samples.
    for (auto& channel : port.channels)
        port.pointers.push_back(channel.data());
    return port;
}

// Walks the same blocks as the audio loop in render, and must be changed with it, or bind() is
// told a wrong maximum. Sizes {256, 0} and length 600 give blocks of 256, 0, 256, 0 and 88.
std::size_t most_events_in_a_block(const std::vector<TimedEvent>& events,
                                   const std::vector<std::uint32_t>& sizes, std::uint64_t length) {
    std::size_t most = 0;
    std::size_t next = 0;
    std::uint64_t start = 0;
    for (std::size_t block = 0; start < length; ++block) {
        const std::uint64_t end = std::min(length, start + sizes[block % sizes.size()]);
        std::size_t count = 0;
        for (; next < events.size() && events[next].frame < end; ++next)
            ++count;
        most = std::max(most, count);
        start = end;
    }
    return most;
}

} // namespace

std::vector<std::uint32_t> random_block_sizes(std::size_t count, std::uint32_t max_size,
                                              std::uint32_t seed) {
    std::vector<std::uint32_t> sizes;
    // A zero state would stay zero through every shift and xor, giving blocks of 1 only, so seed 0
    // is replaced.
    std::uint32_t x = seed == 0 ? 0x9E3779B9u : seed;
    for (std::size_t i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        sizes.push_back(1 + x % std::max<std::uint32_t>(max_size, 1));
    }
    return sizes;
}

Result<RenderResult> render(PluginInstance& plugin, const NoteScript& script,
                            const RenderOptions& options) {
    using R = Result<RenderResult>;
    // Written as a negated comparison so that NaN is refused too.
    if (!(options.sample_rate > 0) || !std::isfinite(options.sample_rate))
        return R::failure("the sample rate must be a positive number");
    const auto& sizes = options.block_sizes;
    // At least one size must be above 0: the block loops advance by these sizes and would never
    // reach the length otherwise.
    if (sizes.empty() || *std::max_element(sizes.begin(), sizes.end()) == 0)
        return R::failure("the block sizes must include one above 0");
    auto resolved = resolve(plugin, script, options.map_text_id);
    if (!resolved)
        return R::failure(resolved.error());
    const auto events = std::move(resolved.value());
    const std::uint64_t length = render_length(script, options, events);
    const std::uint32_t max_block = *std::max_element(sizes.begin(), sizes.end());

    // A plug-in that was already active is left active at the end.
    const bool activated_here = !plugin.is_active();
    if (activated_here && !plugin.activate(options.sample_rate, max_block))
        return R::failure("the plug-in refused to activate");

    const PortLayout layout = plugin.ports();
    PortSet ports;
    for (std::uint32_t channels : layout.input_channels)
        ports.inputs.push_back(make_port(channels, max_block));
    for (std::uint32_t channels : layout.output_channels)
        ports.outputs.push_back(make_port(channels, max_block));
    // The largest event count must be known here, before processing, so the plug-in can make its
    // room ahead of the audio thread.
    plugin.bind(ports, most_events_in_a_block(events, sizes, length));

    RenderResult result;
    result.output.sample_rate = static_cast<std::uint32_t>(std::lround(options.sample_rate));
    const std::uint32_t out_channels =
        layout.output_channels.empty() ? 0 : layout.output_channels[0];
    result.output.channels.assign(out_channels, std::vector<float>(length));
    std::vector<HostEvent> block_events;
    // Room for every event at once, so the push_back in the audio loop never reallocates.
    block_events.reserve(events.size());

    // A plain bool is enough: the audio thread writes it, and this one reads it only after join().
    bool failed = false;
    std::thread audio([&] {
        if (!plugin.start_processing()) {
            failed = true;
            return;
        }
        std::size_t next = 0;
        std::uint64_t start = 0;
        for (std::size_t block = 0; start < length; ++block) {
            const auto frames = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(sizes[block % sizes.size()], length - start));
            block_events.clear();
            for (; next < events.size() && events[next].frame < start + frames; ++next) {
                block_events.push_back(events[next].event);
                // Event times are offsets within the block: frame 300 in a block starting at 256
                // becomes 44.
                block_events.back().time = static_cast<std::uint32_t>(events[next].frame - start);
            }
            if (options.input != nullptr && !ports.inputs.empty()) {
                const auto& source = options.input->channels;
                auto& port = ports.inputs.front().channels;
                for (std::size_t c = 0; c < port.size() && !source.empty(); ++c) {
                    // A mono source feeds both channels of a stereo port. Past the end of the
                    // source the port gets silence, which also overwrites the previous block's
                    // samples.
                    const auto& from = source[std::min(c, source.size() - 1)];
                    for (std::uint32_t i = 0; i < frames; ++i)
                        port[c][i] = start + i < from.size() ? from[start + i] : 0.0f;
                }
            }
            // A failed block does not end the loop; the failure is remembered and reported after
            // the plug-in has been stopped and deactivated.
            failed |= !plugin.process(frames, block_events, options.tempo);
            for (std::uint32_t c = 0; c < out_channels; ++c)
                std::copy_n(ports.outputs.front().channels[c].begin(), frames,
                            result.output.channels[c].begin() + static_cast<std::ptrdiff_t>(start));
            start += frames;
        }
        plugin.stop_processing();
    });
    audio.join();
    // Requests the plug-in made while processing are answered now, on the calling thread and
    // before deactivation.
    plugin.idle();
    if (activated_here)
        plugin.deactivate();
    if (failed)
        return R::failure("the plug-in reported a processing error");
    result.stats = measure(result.output);
    return R::success(std::move(result));
}

} // namespace vorlane::host
