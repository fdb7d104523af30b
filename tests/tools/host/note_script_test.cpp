/*
 * Feeds small scripts to parse_note_script and checks the events, frames and error texts that come
 * back. The tests of good input go through parsed, which reports a parse error as a test failure
 * and hands on the script, while the error table goes through error_of, which keeps just the
 * message. Frames are worked out at 48000 Hz unless a test passes another rate.
 */
#include "tests/support/result_assertions.hpp"
#include "tools/host/note_script.hpp"

#include <gtest/gtest.h>

using vorlane::host::HostEventKind;
using vorlane::host::NoteScript;
using vorlane::host::parse_note_script;

namespace {

// ADD_FAILURE does not stop the test, so after a parse error the caller carries on with an empty
// script.
NoteScript parsed(const std::string& text, double rate = 48000) {
    auto result = parse_note_script(text, rate);
    if (const auto error = vorlane::testing::error_of(result))
        ADD_FAILURE() << *error;
    return result ? result.value() : NoteScript{};
}

// Gives an empty string when the text parses, so a case that wrongly succeeds fails its comparison
// with the expected message.
std::string error_of(const std::string& text) {
    auto result = parse_note_script(text, 48000);
    return result ? "" : result.error();
}

} // namespace

TEST(NoteScript, ReadsEveryCommandWithItsDefaults) {
    const auto script = parsed("# a phrase\n"
                               "0 on 60\n"
                               "10 on 64 0.5 3   # channel 3\n"
                               "0.5s off 60\n"
                               "20ms off -1 0.25\n"
                               "30 choke -1\n"
                               "40 midi-on 62 100 15\n"
                               "41 midi-off 62\n"
                               "42 cc 64 127\n"
                               "43 bend -8192 1\n"
                               "44 bend 8191\n"
                               "45 pressure 90\n"
                               "46 midi 90 3C 00\n"
                               "47 param out/Gain 0.5\n"
                               "\n"
                               "2s end\n");
    // Thirteen commands make events; the comment, the blank line and end do not. ASSERT stops the
    // test here, before the indexing below could run past a shorter list.
    ASSERT_EQ(script.events.size(), 13u);
    const auto& e = script.events;
    EXPECT_EQ(e[0].event.kind, HostEventKind::note_on);
    EXPECT_EQ(e[0].event.key, 60);
    // The first line gives a key alone, so this is the default velocity.
    EXPECT_DOUBLE_EQ(e[0].event.velocity, 0.8);
    EXPECT_EQ(e[1].event.channel, 3);
    EXPECT_DOUBLE_EQ(e[1].event.velocity, 0.5);
    // Sorted by time: 20 ms = 960 frames comes before 0.5 s = 24000.
    EXPECT_EQ(e[2].frame, 30u);
    EXPECT_EQ(e[2].event.kind, HostEventKind::choke);
    EXPECT_EQ(e[2].event.key, -1);
    using Bytes = std::array<std::uint8_t, 3>;
    // The script's channels count from 0, so 15 goes straight into the low four bits of the status
    // byte: 0x90 + 15 = 0x9F.
    EXPECT_EQ(e[3].event.midi, (Bytes{0x9F, 62, 100}));
    EXPECT_EQ(e[4].event.midi, (Bytes{0x80, 62, 0}));
    EXPECT_EQ(e[5].event.midi, (Bytes{0xB0, 64, 127}));
    // Bend is sent as value + 8192 in two 7-bit halves, low half first: -8192 becomes 0, and 8191
    // becomes 16383, which is 0x7F 0x7F.
    EXPECT_EQ(e[6].event.midi, (Bytes{0xE1, 0, 0}));
    EXPECT_EQ(e[7].event.midi, (Bytes{0xE0, 0x7F, 0x7F}));
    EXPECT_EQ(e[8].event.midi, (Bytes{0xD0, 90, 0}));
    EXPECT_EQ(e[9].event.midi, (Bytes{0x90, 0x3C, 0}));
    EXPECT_EQ(e[10].event.kind, HostEventKind::param);
    EXPECT_EQ(e[10].param, "out/Gain");
    EXPECT_EQ(e[10].value, "0.5");
    EXPECT_EQ(e[11].frame, 960u);
    EXPECT_EQ(e[11].event.key, -1);
    EXPECT_DOUBLE_EQ(e[11].event.velocity, 0.25);
    EXPECT_EQ(e[12].frame, 24000u);
    // end sets the length of the script instead of adding an event: 2 s * 48000 = 96000.
    EXPECT_EQ(script.end_frame, 96000u);
}

// The sort by time has to be stable. Key 61 at frame 0 moves to the front, while the three events
// at frame 5 stay as written: off 60, on 60, off 61. Swapping the first two would turn a retrigger
// into a silenced note.
TEST(NoteScript, EventsAtOneTimeKeepTheirOrder) {
    const auto script = parsed("5 off 60\n5 on 60\n0 on 61\n5 off 61\n");
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[0].event.key, 61);
    EXPECT_EQ(script.events[1].event.kind, HostEventKind::note_off);
    EXPECT_EQ(script.events[1].event.key, 60);
    EXPECT_EQ(script.events[2].event.kind, HostEventKind::note_on);
    EXPECT_EQ(script.events[3].event.key, 61);
}

TEST(NoteScript, SecondsFollowTheSampleRate) {
    // 1.5 * 44100 = 66150, so fractions of a second must survive until after the multiplication.
    EXPECT_EQ(parsed("1.5s on 60", 44100).events[0].frame, 66150u);
    EXPECT_EQ(parsed("1s on 60", 96000).events[0].frame, 96000u);
}

TEST(NoteScript, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"x on 60", "line 1: 'x' is not a time"},
        {"-5 on 60", "line 1: '-5' is not a time"},
        {"-1s on 60", "line 1: '-1s' is not a time"},
        {"\n\n10", "line 3: missing command"},
        {"0 strum 60", "line 1: unknown command 'strum'"},
        {"0 on", "line 1: missing key"},
        {"0 on 128", "line 1: key must be a whole number from 0 to 127"},
        {"0 on -1", "line 1: key must be a whole number from 0 to 127"},
        {"0 off -2", "line 1: key must be a whole number from -1 to 127"},
        {"0 on 60 1.5", "line 1: velocity must be a number from 0 to 1"},
        {"0 on 60 nan", "line 1: velocity must be a number from 0 to 1"},
        {"0 on 60 0.5 16", "line 1: channel must be a whole number from 0 to 15"},
        {"0 on 60 0.5 1 2", "line 1: too many arguments for on"},
        {"0 midi-on 60", "line 1: missing velocity"},
        {"0 cc 1 128", "line 1: value must be a whole number from 0 to 127"},
        {"0 bend 8192", "line 1: bend must be a whole number from -8192 to 8191"},
        {"0 midi 90 3c", "line 1: missing MIDI byte"},
        {"0 midi 90 3c zz", "line 1: MIDI bytes are two hex digits each"},
        {"0 midi 3c 3c 3c", "line 1: a MIDI message is a status byte and two data bytes"},
        {"0 param gain", "line 1: missing value"},
        {"0 end 1", "line 1: end takes no arguments"},
    };
    // rfind with position 0 matches just at the start, so each message is a required prefix and
    // the parser may add more after it.
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.text).rfind(c.message, 0), 0u)
            << c.text << " gave: " << error_of(c.text);
}
