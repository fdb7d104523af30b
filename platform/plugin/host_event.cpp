/*
 * Turns a three-byte MIDI message into one event with its value scaled to 0..1. The upper half of
 * the first byte selects the kind, the lower half is the channel.
 */
#include "platform/plugin/host_event.hpp"

namespace platform::plugin {

namespace {

// 0, 8192 and 16383 land exactly on 0, 0.5 and 1, so a centred wheel bends nothing.
float bend_value(std::uint16_t v) {
    // The upper half has 8191 steps against 8192 below the centre, hence the two divisors: 4096
    // gives 0.25, and 16383 gives 0.5 + 8191 / 16382 = 1.
    return v <= 8192 ? static_cast<float>(v) / 16384.0f
                     : 0.5f + static_cast<float>(v - 8192) / 16382.0f;
}

} // namespace

std::optional<HostNoteEvent> host_event_from_midi(std::uint32_t timing,
                                                  std::span<const std::uint8_t, 3> bytes) {
    const std::uint8_t status = bytes[0] & 0xF0u;
    const auto channel = static_cast<std::int16_t>(bytes[0] & 0x0Fu);
    // Masking to seven bits keeps keys within 0..127 and scaled values at 1 or below.
    const std::uint8_t data1 = bytes[1] & 0x7Fu;
    const std::uint8_t data2 = bytes[2] & 0x7Fu;
    const auto seventh = [](std::uint8_t v) { return static_cast<float>(v) / 127.0f; };
    HostNoteEvent e{.timing = timing, .channel = channel};
    switch (status) {
    case 0x90:
        e.kind = data2 == 0 ? HostEventKind::NoteOff : HostEventKind::NoteOn;
        e.key = data1;
        e.value = seventh(data2);
        return e;
    case 0x80:
        e.kind = HostEventKind::NoteOff;
        e.key = data1;
        e.value = seventh(data2);
        return e;
    case 0xB0:
        e.kind = HostEventKind::ControlChange;
        e.controller = data1;
        e.value = seventh(data2);
        return e;
    case 0xD0:
        e.kind = HostEventKind::ChannelPressure;
        // Pressure arrives in the first data byte; the second is ignored.
        e.value = seventh(data1);
        return e;
    case 0xE0:
        e.kind = HostEventKind::PitchBend;
        // The low seven bits come first: data 0 and 64 give 64 * 128 = 8192, the centre.
        e.value = bend_value(static_cast<std::uint16_t>(data1 | (data2 << 7)));
        return e;
    default:
        return std::nullopt;
    }
}

} // namespace platform::plugin
