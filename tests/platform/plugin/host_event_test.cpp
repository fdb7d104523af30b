/*
 * Feeds raw three-byte MIDI messages to host_event_from_midi and compares the fields of the event
 * that comes back, then checks that some other messages yield none. A second test pushes timed
 * items into a TimedBuffer and reads them back in order; the two tests share no state.
 */
#include "platform/plugin/host_event.hpp"
#include "platform/plugin/timed_buffer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace platform::plugin {
namespace {

TEST(HostEventFromMidi, ChannelMessages) {
    struct Case {
        std::array<std::uint8_t, 3> bytes;
        HostEventKind kind;
        std::int16_t channel;
        std::int16_t key;
        std::uint8_t controller;
        float value;
    };
    // The low four bits of the status byte give the channel, so 0x9F is a note-on on channel 15.
    // Messages without a note have key -1. Pitch bend joins two 7-bit bytes, low one first: 0, 64
    // is 8192 and must give 0.5, while 127, 127 is 16383 and must give 1.0, so one plain division
    // cannot serve both.
    const std::vector<Case> cases{
        {{0x90, 60, 127}, HostEventKind::NoteOn, 0, 60, 0, 1.0f},
        {{0x9F, 61, 64}, HostEventKind::NoteOn, 15, 61, 0, 64.0f / 127.0f},
        {{0x93, 62, 0}, HostEventKind::NoteOff, 3, 62, 0, 0.0f}, // velocity 0 is a note-off
        {{0x80, 63, 40}, HostEventKind::NoteOff, 0, 63, 0, 40.0f / 127.0f},
        {{0xB2, 64, 127}, HostEventKind::ControlChange, 2, -1, 64, 1.0f},
        {{0xB0, 1, 0}, HostEventKind::ControlChange, 0, -1, 1, 0.0f},
        {{0xD5, 127, 0}, HostEventKind::ChannelPressure, 5, -1, 0, 1.0f},
        {{0xE0, 0, 0}, HostEventKind::PitchBend, 0, -1, 0, 0.0f},
        {{0xE0, 0, 64}, HostEventKind::PitchBend, 0, -1, 0, 0.5f},
        {{0xE0, 127, 127}, HostEventKind::PitchBend, 0, -1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        const auto e = host_event_from_midi(9, c.bytes);
        ASSERT_TRUE(e) << int(c.bytes[0]);
        EXPECT_EQ(e->timing, 9u);
        EXPECT_EQ(e->kind, c.kind) << int(c.bytes[0]);
        EXPECT_EQ(e->channel, c.channel);
        EXPECT_EQ(e->key, c.key);
        EXPECT_EQ(e->controller, c.controller);
        EXPECT_FLOAT_EQ(e->value, c.value) << int(c.bytes[0]) << " " << int(c.bytes[1]);
    }
    // Polyphonic pressure, program change and system messages give no event.
    for (const std::array<std::uint8_t, 3> other :
         {std::array<std::uint8_t, 3>{0xA0, 60, 10}, {0xC0, 5, 0}, {0xF0, 0, 0}, {0xF8, 0, 0}}) {
        EXPECT_FALSE(host_event_from_midi(0, other)) << int(other[0]);
    }
}

TEST(TimedBuffer, KeepsTimeOrderAndArrivalOrderWithinATiming) {
    struct Item {
        std::uint32_t timing;
        int id;
    };
    TimedBuffer<Item> buffer(4);
    EXPECT_TRUE(buffer.push({5, 0}));
    EXPECT_TRUE(buffer.push({2, 1}));
    EXPECT_TRUE(buffer.push({5, 2}));
    EXPECT_TRUE(buffer.push({0, 3}));
    EXPECT_FALSE(buffer.push({1, 4})) << "full: refused, not grown";
    std::vector<int> ids;
    for (const Item& i : buffer.items()) {
        ids.push_back(i.id);
    }
    // Items 0 and 2 share timing 5 and keep the order they were pushed in.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(buffer.capacity(), 4u);
}

} // namespace
} // namespace platform::plugin
