/*
 * Checks the objects that the host hands to a VST3 plugin (a byte stream, parameter changes and an
 * event list) and the UTF-8 and UTF-16 conversions. The host objects are called directly, with no
 * plugin loaded. Much of the weight lies on limits: chunk size, reserved capacity, bad positions
 * and malformed text.
 */
#include "platform/plugin/utf16.hpp"
#include "tools/host/vst3_host_objects.hpp"

#include <gtest/gtest.h>

using namespace vorlane::host;
namespace vst3 = platform::plugin::vst3;
using platform::plugin::utf16_from_utf8;
using platform::plugin::utf8_from_utf16;

TEST(Vst3HostObjects, AnswerForThemselvesOnly) {
    MemoryStream stream(0);
    void* obj = &stream;
    EXPECT_EQ(stream.query_interface(vst3::IBStream::iid.data(), &obj), vst3::result_ok);
    EXPECT_EQ(obj, static_cast<vst3::IBStream*>(&stream));
    EXPECT_EQ(stream.query_interface(vst3::FUnknown::iid.data(), &obj), vst3::result_ok);
    // obj still holds the stream's address from the query before, so the null check below proves
    // that a refusal clears it.
    EXPECT_EQ(stream.query_interface(vst3::IEventList::iid.data(), &obj),
              vst3::result_no_interface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(stream.query_interface(vst3::IBStream::iid.data(), nullptr),
              vst3::result_invalid_argument);
}

// Short transfers are allowed in VST3 streams, and a small chunk forces them: a write of 8 moves 3
// bytes, and the next write of 5 moves 3 more, leaving "abcdef". The count pointer may be null.
TEST(Vst3HostObjects, StreamMovesAtMostOneChunkPerCall) {
    MemoryStream stream(3);
    char text[] = "abcdefgh";
    std::int32_t moved = 0;
    EXPECT_EQ(stream.write(text, 8, &moved), vst3::result_ok);
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(stream.write(text + 3, 5, nullptr), vst3::result_ok);
    EXPECT_EQ(stream.bytes().size(), 6u);

    std::int64_t at = -1;
    // Two back from the end of 6 bytes is 4, so the read that follows finds just "ef", less than a
    // chunk.
    EXPECT_EQ(stream.seek(-2, vst3::seek_end, &at), vst3::result_ok);
    EXPECT_EQ(at, 4);
    char got[8] = {};
    EXPECT_EQ(stream.read(got, 8, &moved), vst3::result_ok);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(std::string(got, 2), "ef");
    EXPECT_EQ(stream.read(got, 8, &moved), vst3::result_ok);
    EXPECT_EQ(moved, 0) << "end of stream";
    EXPECT_EQ(stream.seek(1, vst3::seek_set, nullptr), vst3::result_ok);
    EXPECT_EQ(stream.seek(2, vst3::seek_cur, &at), vst3::result_ok);
    EXPECT_EQ(at, 3);
    EXPECT_EQ(stream.tell(&at), vst3::result_ok);
    EXPECT_EQ(at, 3);
    // From position 3 this would land on -1, before the start of the stream.
    EXPECT_EQ(stream.seek(-4, vst3::seek_cur, &at), vst3::result_invalid_argument);
    EXPECT_EQ(stream.seek(0, 7, &at), vst3::result_invalid_argument);
    EXPECT_EQ(stream.read(nullptr, 1, &moved), vst3::result_invalid_argument);
    EXPECT_EQ(stream.tell(nullptr), vst3::result_invalid_argument);
}

TEST(Vst3HostObjects, ParameterChangesKeepOneQueuePerParameterWithinCapacity) {
    ParameterChanges changes;
    // Room for two queues of two points each. Adding beyond either limit returns false and leaves
    // what is already there unchanged.
    changes.reserve(2, 2);
    EXPECT_TRUE(changes.add(5, 0, 0.1));
    EXPECT_TRUE(changes.add(9, 3, 0.2));
    EXPECT_TRUE(changes.add(5, 7, 0.3));
    EXPECT_FALSE(changes.add(5, 8, 0.4)) << "the queue holds two points";
    EXPECT_FALSE(changes.add(11, 0, 0.5)) << "only two queues";
    ASSERT_EQ(changes.get_parameter_count(), 2);
    // Queues keep the order in which their parameters first appeared, so parameter 5 is at index 0
    // with its points from offsets 0 and 7.
    vst3::IParamValueQueue* queue = changes.get_parameter_data(0);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(queue->get_parameter_id(), 5u);
    EXPECT_EQ(queue->get_point_count(), 2);
    std::int32_t offset = 0;
    double value = 0;
    EXPECT_EQ(queue->get_point(1, offset, value), vst3::result_ok);
    EXPECT_EQ(offset, 7);
    EXPECT_EQ(value, 0.3);
    EXPECT_EQ(queue->get_point(2, offset, value), vst3::result_invalid_argument);
    EXPECT_EQ(changes.get_parameter_data(2), nullptr);
    changes.clear();
    EXPECT_EQ(changes.get_parameter_count(), 0);
    EXPECT_TRUE(changes.add(11, 0, 0.5));
    // A count of 1 shows that clear also emptied the points, not just the list of queues;
    // otherwise the reused queue would still hold those of parameter 5.
    EXPECT_EQ(changes.get_parameter_data(0)->get_point_count(), 1);
}

TEST(Vst3HostObjects, EventListRefusesBeyondItsCapacity) {
    EventList events;
    events.reserve(1);
    vst3::Event e{};
    e.sample_offset = 12;
    EXPECT_EQ(events.add_event(e), vst3::result_ok);
    EXPECT_EQ(events.add_event(e), vst3::result_out_of_memory);
    vst3::Event got{};
    EXPECT_EQ(events.get_event(0, got), vst3::result_ok);
    EXPECT_EQ(got.sample_offset, 12);
    EXPECT_EQ(events.get_event(1, got), vst3::result_invalid_argument);
}

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsBroken) {
    const std::pair<std::string, std::u16string> round_trips[] = {
        {"Gain", u"Gain"},
        {"Vorlane \u2014 scanned", u"Vorlane \u2014 scanned"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xF0\x9F\x8E\xB9", u"\U0001F3B9"},
    };
    for (const auto& [utf8, utf16] : round_trips) {
        EXPECT_EQ(utf16_from_utf8(utf8), utf16) << utf8;
        // The + 1 takes the terminator into the length, and the conversion has to stop there
        // without adding it to the result.
        EXPECT_EQ(utf8_from_utf16(utf16.c_str(), utf16.size() + 1), utf8);
    }
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ(utf16_from_utf8("a\xFF"
                              "b"),
              u"a\uFFFDb");
    // Each broken byte gets its own replacement character, so two bad bytes give two.
    EXPECT_EQ(utf16_from_utf8("\xC0\x80"), u"\uFFFD\uFFFD") << "overlong form";
    EXPECT_EQ(utf16_from_utf8("\xE2\x82"), u"\uFFFD\uFFFD") << "cut short";
    // 0xD800 is the first half of a surrogate pair with no second half after it; it becomes
    // U+FFFD, which is EF BF BD in UTF-8.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_EQ(utf8_from_utf16(lone, 4), "x\xEF\xBF\xBDy");
    const char16_t unterminated[] = {u'a', u'b', u'c'};
    // With no terminator within the given length, the length alone ends the text.
    EXPECT_EQ(utf8_from_utf16(unterminated, 2), "ab");
}
