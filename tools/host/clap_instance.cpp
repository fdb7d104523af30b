/*
 * Drives a plug-in through the CLAP C interface and translates between its structures and the
 * host's own types. Creation asks the library's factory for the plug-in, initialises it and looks
 * up its optional extensions; methods that need a missing extension return an empty result or a
 * failure. Parameter changes and notes become CLAP events through to_clap, and reach the plug-in
 * either inside process or, when it is not processing, through flush. State travels through
 * in-memory streams that can be told to move only a few bytes per call.
 */
#include "tools/host/clap_instance.hpp"

#include <cstring>
#include <thread>

namespace vorlane::host {

namespace clap = platform::plugin::clap;

namespace {

// Presents a span of events as the C list that CLAP reads. The table stores this object's own
// address, so an EventList must not be copied or moved, and the events must outlive the call that
// uses it.
template <typename Storage> struct EventList {
    std::span<const Storage> events;
    clap::InputEvents table{this, &size, &get};

    static std::uint32_t size(const clap::InputEvents* list) {
        return static_cast<std::uint32_t>(static_cast<EventList*>(list->ctx)->events.size());
    }
    static const clap::EventHeader* get(const clap::InputEvents* list, std::uint32_t index) {
        const auto& events = static_cast<EventList*>(list->ctx)->events;
        // The header sits at the start of every event structure, so its address is also the
        // address of the whole event, and the plug-in casts it by type. An index past the end
        // gives null.
        return index < events.size() ? &events[index].header : nullptr;
    }
};

// The host takes whatever the plug-in sends back; nothing here reads it yet.
const clap::OutputEvents accept_all{
    nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};

std::string copy_text(const char* text, std::size_t capacity) {
    // Stops at the capacity, so a fixed-size field filled to the last byte without a terminator is
    // still read within its bounds.
    return std::string(text, strnlen(text, capacity));
}

} // namespace

Result<std::unique_ptr<ClapInstance>> ClapInstance::create(std::shared_ptr<ClapLibrary> library,
                                                           const std::string& plugin_id) {
    using R = Result<std::unique_ptr<ClapInstance>>;
    const auto* factory = library->factory();
    if (factory == nullptr)
        return R::failure("the library offers no plug-in factory");
    std::string id = plugin_id;
    // An empty id selects the first plug-in the library describes.
    if (id.empty()) {
        const auto descriptors = library->descriptors();
        if (descriptors.empty() || descriptors.front()->id == nullptr)
            return R::failure("the library holds no plug-in");
        id = descriptors.front()->id;
    }
    // The context has to exist before the plug-in, which receives its host record. Moving the
    // unique_ptr later leaves the record's address unchanged.
    auto context = std::make_unique<ClapHostContext>();
    const clap::Plugin* plugin = factory->create_plugin(factory, context->host(), id.c_str());
    if (plugin == nullptr)
        return R::failure("the library cannot create plug-in '" + id + "'");
    if (!plugin->init(plugin)) {
        // No ClapInstance owns the plug-in yet, so it has to be destroyed here, even after a
        // failed init.
        plugin->destroy(plugin);
        return R::failure("plug-in '" + id + "' failed to initialise");
    }
    return R::success(std::unique_ptr<ClapInstance>(
        new ClapInstance(std::move(library), std::move(context), plugin)));
}

ClapInstance::ClapInstance(std::shared_ptr<ClapLibrary> library,
                           std::unique_ptr<ClapHostContext> context, const clap::Plugin* plugin)
    : library_(std::move(library)), context_(std::move(context)), plugin_(plugin) {
    // CLAP allows extension queries only after init, which create() has already run. An extension
    // the plug-in lacks leaves its pointer null.
    auto extension = [&](const char* ext) { return plugin_->get_extension(plugin_, ext); };
    params_ = static_cast<const clap::PluginParams*>(extension(clap::ext_params));
    state_ = static_cast<const clap::PluginState*>(extension(clap::ext_state));
    audio_ports_ = static_cast<const clap::PluginAudioPorts*>(extension(clap::ext_audio_ports));
    latency_ = static_cast<const clap::PluginLatency*>(extension(clap::ext_latency));
}

// Unwinds the states in the order CLAP demands: processing, active, then destroyed. The members
// are still alive while this body runs, so the plug-in can call its host and its code stays
// loaded.
ClapInstance::~ClapInstance() {
    if (processing_)
        stop_processing();
    if (active_)
        deactivate();
    plugin_->destroy(plugin_);
}

std::string ClapInstance::id() const {
    return plugin_->desc->id ? plugin_->desc->id : "";
}

std::string ClapInstance::name() const {
    return plugin_->desc->name ? plugin_->desc->name : "";
}

std::vector<ParamDescription> ClapInstance::params() {
    std::vector<ParamDescription> result;
    if (params_ == nullptr)
        return result;
    const std::uint32_t count = params_->count(plugin_);
    for (std::uint32_t i = 0; i < count; ++i) {
        clap::ParamInfo info{};
        // A refused index is skipped, so positions in the result may differ from the plug-in's own
        // indices; identify a parameter by its id.
        if (!params_->get_info(plugin_, i, &info))
            continue;
        ParamDescription d;
        d.id = info.id;
        d.name = copy_text(info.name, sizeof info.name);
        d.module = copy_text(info.module, sizeof info.module);
        d.min_value = info.min_value;
        d.max_value = info.max_value;
        d.default_value = info.default_value;
        d.stepped = (info.flags & clap::param_is_stepped) != 0;
        d.periodic = (info.flags & clap::param_is_periodic) != 0;
        d.hidden = (info.flags & clap::param_is_hidden) != 0;
        d.read_only = (info.flags & clap::param_is_readonly) != 0;
        d.automatable = (info.flags & clap::param_is_automatable) != 0;
        d.bypass = (info.flags & clap::param_is_bypass) != 0;
        d.is_enum = (info.flags & clap::param_is_enum) != 0;
        result.push_back(std::move(d));
    }
    return result;
}

std::optional<double> ClapInstance::param_value(std::uint32_t id) {
    double value = 0;
    if (params_ == nullptr || !params_->get_value(plugin_, id, &value))
        return std::nullopt;
    return value;
}

std::optional<std::string> ClapInstance::value_to_text(std::uint32_t id, double value) {
    // Zero-filled, so a plug-in that reports success without writing anything yields empty text.
    char text[clap::name_size] = {};
    if (params_ == nullptr || !params_->value_to_text(plugin_, id, value, text, sizeof text))
        return std::nullopt;
    return copy_text(text, sizeof text);
}

std::optional<double> ClapInstance::text_to_value(std::uint32_t id, const std::string& text) {
    double value = 0;
    if (params_ == nullptr || !params_->text_to_value(plugin_, id, text.c_str(), &value))
        return std::nullopt;
    return value;
}

// Builds one CLAP event in a union large enough for any kind produced here, so that mixed events
// can sit in one array.
ClapInstance::EventStorage ClapInstance::to_clap(const HostEvent& event) {
    EventStorage storage;
    std::memset(&storage, 0, sizeof storage);
    // The size is that of the actual event structure, not of the union, since the plug-in relies
    // on it to know how much it may read.
    auto header = [&](std::uint32_t size, std::uint16_t type) {
        return clap::EventHeader{size, event.time, clap::core_event_space_id, type, 0};
    };
    switch (event.kind) {
    case HostEventKind::note_on:
    case HostEventKind::note_off:
    case HostEventKind::choke: {
        const std::uint16_t type = event.kind == HostEventKind::note_on    ? clap::event_note_on
                                   : event.kind == HostEventKind::note_off ? clap::event_note_off
                                                                           : clap::event_note_choke;
        // The note id of -1 means unspecified, so notes are matched by port 0, channel and key.
        storage.note = {
            header(sizeof(clap::EventNote), type), -1, 0, event.channel, event.key, event.velocity};
        break;
    }
    case HostEventKind::midi:
        storage.midi.header = header(sizeof(clap::EventMidi), clap::event_midi);
        storage.midi.port_index = 0;
        std::memcpy(storage.midi.data, event.midi.data(), 3);
        break;
    case HostEventKind::param:
        // The null cookie makes the plug-in look the parameter up by id. The four -1 values are
        // wildcards for note id, port, channel and key, so the change applies to the whole
        // parameter and not to one voice.
        storage.param = {header(sizeof(clap::EventParamValue), clap::event_param_value),
                         event.param.id,
                         nullptr,
                         -1,
                         -1,
                         -1,
                         -1,
                         event.param.value};
        break;
    }
    return storage;
}

bool ClapInstance::flush(std::span<const EventStorage> events) {
    // While processing, events have to travel with process(), because CLAP forbids flush to run
    // alongside it.
    if (params_ == nullptr || processing_)
        return false;
    EventList<EventStorage> list{events};
    auto run = [&] { params_->flush(plugin_, &list.table, &accept_all); };
    if (!active_) {
        run();
        return true;
    }
    // An active plug-in expects flush on the audio thread, so a short-lived thread takes that role
    // and registers itself before the call. Joining it keeps the captured locals valid and makes
    // the flush complete on return. Its id stays registered until start_processing() or another
    // flush records a new one.
    std::thread audio([&] {
        context_->set_audio_thread(std::this_thread::get_id());
        run();
    });
    audio.join();
    return true;
}

bool ClapInstance::apply_params(std::span<const ParamChange> changes) {
    std::vector<EventStorage> events;
    for (const ParamChange& change : changes) {
        HostEvent event;
        event.kind = HostEventKind::param;
        event.param = change;
        events.push_back(to_clap(event));
    }
    // Changes are sent in the order given. The result is false without the params extension or
    // during processing, and then none are applied.
    return flush(events);
}

PortLayout ClapInstance::ports() {
    PortLayout layout;
    if (audio_ports_ == nullptr)
        return layout;
    for (const bool is_input : {true, false}) {
        auto& counts = is_input ? layout.input_channels : layout.output_channels;
        const std::uint32_t count = audio_ports_->count(plugin_, is_input);
        for (std::uint32_t i = 0; i < count; ++i) {
            clap::AudioPortInfo info{};
            // A port the plug-in will not describe is recorded with 0 channels, which keeps list
            // positions equal to port indices.
            counts.push_back(audio_ports_->get(plugin_, i, is_input, &info) ? info.channel_count
                                                                            : 0);
        }
    }
    return layout;
}

std::uint32_t ClapInstance::latency() {
    return latency_ ? latency_->get(plugin_) : 0;
}

bool ClapInstance::activate(double sample_rate, std::uint32_t max_frames) {
    // CLAP does not allow activating twice, so a new rate or block size goes through a
    // deactivation first.
    if (active_)
        deactivate();
    // The 1 is the smallest block size announced, so blocks may be anything from 1 to max_frames.
    active_ = plugin_->activate(plugin_, sample_rate, 1, max_frames);
    return active_;
}

void ClapInstance::deactivate() {
    if (!active_)
        return;
    plugin_->deactivate(plugin_);
    active_ = false;
    // Drops the pointers into the caller's port buffers. A bind() is therefore needed after each
    // activation that follows a deactivation.
    inputs_.clear();
    outputs_.clear();
}

// Only borrows the sample memory: ports must outlive processing, and its pointer lists must not be
// resized until the next bind(). A port with two pointers becomes a two-channel buffer whose
// 64-bit data pointer is null, so audio is exchanged as 32-bit floats.
void ClapInstance::bind(PortSet& ports, std::size_t max_events_per_block) {
    auto buffers_for = [](std::vector<PortBuffers>& set) {
        std::vector<clap::AudioBuffer> buffers;
        for (auto& port : set)
            buffers.push_back({port.pointers.data(), nullptr,
                               static_cast<std::uint32_t>(port.pointers.size()), 0, 0});
        return buffers;
    };
    inputs_ = buffers_for(ports.inputs);
    outputs_ = buffers_for(ports.outputs);
    block_events_.clear();
    // Reserving now lets process() fill the list without allocating on the audio thread.
    block_events_.reserve(max_events_per_block);
}

Result<std::vector<std::uint8_t>> ClapInstance::save_state(std::size_t max_bytes_per_call) {
    using R = Result<std::vector<std::uint8_t>>;
    if (state_ == nullptr)
        return R::failure("the plug-in has no state extension");
    struct Sink {
        std::vector<std::uint8_t> bytes;
        std::size_t limit;
    } sink{{}, max_bytes_per_call};
    const clap::OutputStream stream{
        &sink, [](const clap::OutputStream* s, const void* buffer, std::uint64_t size) {
            auto& out = *static_cast<Sink*>(s->ctx);
            // A limit of 0 accepts everything. Otherwise writes are cut short: with a limit of 4,
            // a plug-in saving 10 bytes has them taken as 4, 4 and 2, and must call again for the
            // remainder.
            const std::uint64_t n = out.limit ? std::min<std::uint64_t>(size, out.limit) : size;
            const auto* bytes = static_cast<const std::uint8_t*>(buffer);
            out.bytes.insert(out.bytes.end(), bytes, bytes + n);
            return static_cast<std::int64_t>(n);
        }};
    if (!state_->save(plugin_, &stream))
        return R::failure("the plug-in could not save its state");
    return R::success(std::move(sink.bytes));
}

Result<> ClapInstance::load_state(std::span<const std::uint8_t> bytes,
                                  std::size_t max_bytes_per_call) {
    if (state_ == nullptr)
        return Result<>::failure("the plug-in has no state extension");
    struct Source {
        std::span<const std::uint8_t> bytes;
        std::size_t at;
        std::size_t limit;
    } source{bytes, 0, max_bytes_per_call};
    const clap::InputStream stream{
        &source, [](const clap::InputStream* s, void* buffer, std::uint64_t size) {
            auto& in = *static_cast<Source*>(s->ctx);
            // Never reads past the end; once all bytes are consumed n is 0, which CLAP defines as
            // end of stream. With 10 bytes, requests of 8 and a limit of 3, the reads return 3, 3,
            // 3, 1 and 0.
            std::uint64_t n = std::min<std::uint64_t>(size, in.bytes.size() - in.at);
            if (in.limit)
                n = std::min<std::uint64_t>(n, in.limit);
            // Empty input may have a null data pointer, which memcpy must not be given.
            if (n > 0)
                std::memcpy(buffer, in.bytes.data() + in.at, n);
            in.at += n;
            return static_cast<std::int64_t>(n);
        }};
    if (!state_->load(plugin_, &stream))
        return Result<>::failure("the plug-in refused the state");
    return Result<>::success();
}

void ClapInstance::idle() {
    // The request is cleared before the plug-in is called, so one raised during on_main_thread
    // survives until the next idle(). Call this on the main thread.
    if (context_->take_callback_request())
        plugin_->on_main_thread(plugin_);
    if (context_->take_flush_request())
        flush({});
}

bool ClapInstance::start_processing() {
    // Recorded before the plug-in is called, because it may check its thread inside
    // start_processing. The caller must be the thread that will run process(), and the plug-in
    // must be active.
    context_->set_audio_thread(std::this_thread::get_id());
    processing_ = plugin_->start_processing(plugin_);
    return processing_;
}

void ClapInstance::stop_processing() {
    // Belongs on the same thread as process(), and before deactivate().
    plugin_->stop_processing(plugin_);
    processing_ = false;
}

void ClapInstance::reset() {
    plugin_->reset(plugin_);
}

// Renders one block on the audio thread into the buffers set by bind(). Events should come sorted
// by time, as CLAP requires; they are passed on in the order given.
bool ClapInstance::process(std::uint32_t frames, std::span<const HostEvent> events,
                           std::optional<double> tempo) {
    block_events_.clear();
    // bind() sized the buffer for the largest block; more would allocate here.
    const bool overflow = events.size() > block_events_.capacity();
    // Surplus events are dropped, but the block is still rendered: with room for 4 and 6 given,
    // the first 4 are sent and the result is false.
    for (const HostEvent& event : events.first(std::min(events.size(), block_events_.capacity())))
        block_events_.push_back(to_clap(event));
    // Without a tempo the plug-in gets a null transport, which CLAP defines as a free-running
    // host.
    if (tempo) {
        transport_ = {};
        transport_.header = {sizeof(clap::EventTransport), 0, clap::core_event_space_id,
                             clap::event_transport, 0};
        transport_.flags = clap::transport_has_tempo | clap::transport_is_playing;
        transport_.tempo = *tempo;
        transport_.tsig_num = 4;
        transport_.tsig_denom = 4;
    }
    // Built after the list is filled, because the span fixes its length when it is made.
    EventList<EventStorage> list{block_events_};
    const clap::Process process{steady_time_,
                                frames,
                                tempo ? &transport_ : nullptr,
                                inputs_.data(),
                                outputs_.data(),
                                static_cast<std::uint32_t>(inputs_.size()),
                                static_cast<std::uint32_t>(outputs_.size()),
                                &list.table,
                                &accept_all};
    // Advances even if the block fails, so the plug-in sees a steady clock: blocks of 512 frames
    // start at 0, 512, 1024.
    steady_time_ += frames;
    return plugin_->process(plugin_, &process) != clap::process_error && !overflow;
}

} // namespace vorlane::host
