/*
 * Reduces one raw CLAP event to a note event, a parameter value with its id unresolved, or
 * nothing. The header's space and type choose the struct and the stated size is checked before the
 * cast; notes are then range-checked here, while MIDI bytes go to host_event_from_midi. An event
 * that fails a check ends as monostate, which the callers pass over.
 */
#include "platform/plugin/clap_events.hpp"

#include <array>
#include <cmath>
#include <span>

namespace platform::plugin {

namespace {

// The header sits at the start of its event, so the cast may be read only when the stated size
// covers the whole struct. A larger size is accepted.
template <typename Event> const Event* as(const clap::EventHeader& header) {
    return header.size >= sizeof(Event) ? reinterpret_cast<const Event*>(&header) : nullptr;
}

ClapInput note_event(const clap::EventNote& e, HostEventKind kind) {
    // A key of -1 means every key, which suits an off or a choke; a note-on must name one from 0
    // to 127.
    const bool wildcard = e.key == -1 && kind != HostEventKind::NoteOn;
    if (!wildcard && (e.key < 0 || e.key > 127)) {
        return std::monostate{};
    }
    // fmax/fmin so that a NaN velocity reads as silence rather than travelling on.
    const float velocity = static_cast<float>(std::fmin(std::fmax(e.velocity, 0.0), 1.0));
    return HostNoteEvent{.timing = e.header.time,
                         .kind = kind,
                         .channel = e.channel,
                         .key = e.key,
                         .value = velocity};
}

} // namespace

ClapInput read_clap_event(const clap::EventHeader& header) {
    // Type numbers have meaning only within their space, so the space is tested first.
    if (header.space_id != clap::core_event_space_id) {
        return std::monostate{};
    }
    switch (header.type) {
    case clap::event_note_on:
    case clap::event_note_off:
    case clap::event_note_choke:
        if (const auto* e = as<clap::EventNote>(header)) {
            const HostEventKind kind = header.type == clap::event_note_on ? HostEventKind::NoteOn
                                       : header.type == clap::event_note_off
                                           ? HostEventKind::NoteOff
                                           : HostEventKind::Choke;
            return note_event(*e, kind);
        }
        break;
    case clap::event_midi:
        if (const auto* e = as<clap::EventMidi>(header)) {
            const std::array<std::uint8_t, 3> bytes{e->data[0], e->data[1], e->data[2]};
            if (auto event = host_event_from_midi(header.time, std::span(bytes))) {
                return *event;
            }
        }
        break;
    case clap::event_param_value:
        if (const auto* e = as<clap::EventParamValue>(header)) {
            return ClapParamValue{header.time, e->param_id, e->value};
        }
        break;
    default:
        break;
    }
    return std::monostate{};
}

} // namespace platform::plugin
