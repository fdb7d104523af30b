/*
 * Turns short test calls into raw CLAP traffic with the loaded plug-in and hands back the audio it
 * wrote. Events are built by value in a zeroed union, and a list of pointers to them is lent to
 * the plug-in for one call, so they must stay in place until it returns. A driver holds one
 * instance, which has to be activated before it sounds; values can be flushed before or after
 * that. Longer runs are cut into blocks, event times are made relative to their block, and each
 * block takes the same single-block path.
 */
#include "tests/host/clap_driver.hpp"

#include "platform/plugin/param_id.hpp"
#include "tests/support/clap_event_makers.hpp"
#include "tests/support/result_assertions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace vorlane::e2e {

namespace {

// Clears the whole union, so a field no maker sets reaches the plug-in as zero, whichever member
// it is read through.
AnyEvent blank() {
    AnyEvent e;
    std::memset(&e, 0, sizeof e);
    return e;
}

AnyEvent note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity,
              std::int16_t channel) {
    AnyEvent e = blank();
    e.note = testing::clap_note_event(type, time, key, velocity, channel);
    return e;
}

// The table's context points back at this object, so a copy would still refer to the original; it
// is built and used in place. It holds only pointers, and the events belong to the caller.
struct EventList {
    std::vector<const clap::EventHeader*> headers;
    clap::InputEvents table{this, &size, &get};

    static std::uint32_t size(const clap::InputEvents* list) {
        return static_cast<std::uint32_t>(static_cast<EventList*>(list->ctx)->headers.size());
    }
    static const clap::EventHeader* get(const clap::InputEvents* list, std::uint32_t index) {
        return static_cast<EventList*>(list->ctx)->headers.at(index);
    }
};

// Takes whatever the plug-in sends out and drops it.
const clap::OutputEvents accept_all{
    nullptr, [](const clap::OutputEvents*, const clap::EventHeader*) { return true; }};

} // namespace

const std::string& library_path() {
    static const std::string path = VORLANE_LIBRARY;
    return path;
}

std::shared_ptr<host::ClapLibrary> library() {
    // The lambda runs once. A failed open is reported at that first call, and the empty pointer is
    // what later callers get, with no second attempt.
    static const std::shared_ptr<host::ClapLibrary> loaded = [] {
        auto opened = host::ClapLibrary::open(library_path());
        if (const auto error = testing::error_of(opened)) {
            ADD_FAILURE() << *error;
            return std::shared_ptr<host::ClapLibrary>();
        }
        return opened.value();
    }();
    return loaded;
}

AnyEvent note_on(std::uint32_t time, std::int16_t key, double velocity, std::int16_t channel) {
    return note(clap::event_note_on, time, key, velocity, channel);
}
AnyEvent note_off(std::uint32_t time, std::int16_t key, std::int16_t channel) {
    return note(clap::event_note_off, time, key, 0.0, channel);
}
AnyEvent choke(std::uint32_t time, std::int16_t key, std::int16_t channel) {
    return note(clap::event_note_choke, time, key, 0.0, channel);
}

// The status byte carries the channel in its low four bits: 0x99 is a note on for channel 10.
AnyEvent midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    AnyEvent e = blank();
    e.midi.header = testing::clap_event_header(sizeof(clap::EventMidi), time, clap::event_midi);
    e.midi.data[0] = status;
    e.midi.data[1] = data1;
    e.midi.data[2] = data2;
    return e;
}

AnyEvent param(std::uint32_t time, clap::Id id, double value) {
    AnyEvent e = blank();
    e.param = testing::clap_param_value_event(time, id, value);
    return e;
}

clap::Id id_of(const std::string& text_id) {
    return platform::plugin::param_id_of_text(text_id);
}

// A constructor has no result to return, so a failed creation is recorded as a test failure and
// instance_ stays empty.
ClapDriver::ClapDriver() {
    auto created = host::ClapInstance::create(library(), "");
    if (const auto error = testing::error_of(created)) {
        ADD_FAILURE() << *error;
        return;
    }
    instance_ = std::move(created.value());
}

bool ClapDriver::activate(double sample_rate, std::uint32_t max_frames) {
    // Processing is started only if activation succeeded, and the result is true only when both
    // did.
    return instance_->activate(sample_rate, max_frames) && instance_->start_processing();
}

void ClapDriver::flush(const std::vector<AnyEvent>& events) {
    EventList list;
    for (const AnyEvent& e : events) {
        list.headers.push_back(&e.header);
    }
    const auto* params = extension<clap::PluginParams>(clap::ext_params);
    params->flush(plugin(), &list.table, &accept_all);
}

void ClapDriver::set(const std::string& text_id, double value) {
    // The plug-in ignores ids it does not know, so a misspelled name would otherwise change
    // nothing and go unnoticed.
    EXPECT_TRUE(instance_->param_value(id_of(text_id))) << "no parameter " << text_id;
    flush({param(0, id_of(text_id), value)});
}

void ClapDriver::all_effects_at_half_mix() {
    for (const char* effect : {"filter", "dist", "chorus", "flanger", "delay", "reverb", "eq"}) {
        set(std::string("fx_") + effect + "_on", 1);
        set(std::string("fx_") + effect + "_mix", 0.5);
    }
}

Stereo ClapDriver::process(std::uint32_t frames, const std::vector<AnyEvent>& events,
                           std::optional<double> tempo, const Stereo* aux,
                           std::uint32_t output_channels) {
    // A sample the plug-in leaves unwritten keeps the value 1e9 and shows up as a huge peak
    // instead of passing for silence.
    Stereo out{std::vector<float>(frames, 1e9f), std::vector<float>(frames, 1e9f)};
    float* outputs[2] = {out.left.data(), out.right.data()};
    // All mask bits start set, so a channel counts as sounding only if the plug-in cleared its
    // bit.
    clap::AudioBuffer output{outputs, nullptr, output_channels, 0, ~std::uint64_t{0}};
    // Both aux vectors need at least `frames` samples, as only their pointers are passed on.
    const float* inputs[2] = {aux ? aux->left.data() : nullptr, aux ? aux->right.data() : nullptr};
    clap::AudioBuffer input{const_cast<float**>(inputs), nullptr, 2, 0, 0};

    clap::EventTransport transport{};
    if (tempo) {
        transport.header = testing::clap_event_header(sizeof transport, 0, clap::event_transport);
        transport.flags = clap::transport_has_tempo | clap::transport_is_playing;
        transport.tempo = *tempo;
    }
    EventList list;
    for (const AnyEvent& e : events) {
        list.headers.push_back(&e.header);
    }
    const clap::Process process{-1,
                                frames,
                                tempo ? &transport : nullptr,
                                aux ? &input : nullptr,
                                &output,
                                aux ? 1u : 0u,
                                1,
                                &list.table,
                                &accept_all};
    EXPECT_EQ(plugin()->process(plugin(), &process), clap::process_continue);
    out.silent = output.constant_mask;
    // With one channel the right buffer was never offered to the plug-in and still holds the fill
    // value, so it is emptied.
    if (output_channels < 2) {
        out.right.clear();
    }
    return out;
}

Stereo ClapDriver::render(std::uint32_t frames, std::uint32_t block, std::vector<AnyEvent> events,
                          std::optional<double> tempo) {
    // The sort is stable, so events with equal times keep the caller's order; a note-off listed
    // after its note-on stays after it.
    std::stable_sort(events.begin(), events.end(), [](const AnyEvent& a, const AnyEvent& b) {
        return a.header.time < b.header.time;
    });
    Stereo all;
    std::size_t next = 0;
    for (std::uint32_t start = 0; start < frames; start += block) {
        // The last block may be short: 600 frames in blocks of 256 give 256, 256 and 88.
        const std::uint32_t n = std::min(block, frames - start);
        std::vector<AnyEvent> these;
        // Takes the events that fall inside this block and rebases them: with blocks of 256, time
        // 300 becomes 44 in the second block. An event at or past `frames` is not sent.
        while (next < events.size() && events[next].header.time < start + n) {
            these.push_back(events[next++]);
            these.back().header.time -= start;
        }
        const Stereo part = process(n, these, tempo);
        all.left.insert(all.left.end(), part.left.begin(), part.left.end());
        all.right.insert(all.right.end(), part.right.begin(), part.right.end());
    }
    return all;
}

// The end is clipped to the vector, so the default means up to the last sample; an empty range
// gives 0.
double peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double p = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) {
        p = std::max(p, static_cast<double>(std::fabs(samples[i])));
    }
    return p;
}

} // namespace vorlane::e2e
