// The state extension: identical bytes through any stream chunking, the newest values, and
// refusals that leave the instance as it was.

#include "platform/plugin/clap/ext/params.hpp"
#include "tests/host/clap_driver.hpp"
#include "tests/support/result_assertions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlane::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exercises saving and loading through the CLAP state extension, mostly by comparing whole saved
// documents. A source driver is changed and saved, the bytes are loaded into another driver, and a
// second save shows whether the load was complete or, after a refusal, left nothing behind. The
// host context also records rescan requests and log lines, which the later tests drain before or
// after a load to see what that load caused.
Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The chunk size goes to the host's stream and must not influence the bytes. A failed save is
// reported here and yields an empty vector, so callers need no check of their own.
Bytes save(ClapDriver& d, std::size_t chunk = 0) {
    auto saved = d.instance().save_state(chunk);
    if (const auto error = testing::error_of(saved)) {
        ADD_FAILURE() << *error;
        return {};
    }
    return saved.value();
}

void change_a_few(ClapDriver& d) {
    d.set("gain", 0.3);
    d.set("boundary", 1);
    d.set("mod_flip_1", 1);
    // More digits than a float holds, so this value shows whether the saved number settles after
    // one round trip.
    d.set("strike_pos", 0.123456789);
    d.set("fx_kind_2", 5);
}

TEST(State, SaveLoadSaveGivesTheSameBytesThroughAnyChunking) {
    ClapDriver a;
    change_a_few(a);
    const Bytes first = save(a);
    const std::string text(first.begin(), first.end());
    EXPECT_TRUE(text.starts_with("{\"vorlane_state\": 1, \"params\": {")) << text.substr(0, 40);
    EXPECT_NE(text.find("\"ui-zoom\""), std::string::npos);
    EXPECT_EQ(save(a, 1), first);
    EXPECT_EQ(save(a, 7), first);

    for (const std::size_t chunk : {0u, 1u, 3u, 4096u}) {
        // A new instance for each chunk size, so values from an earlier load cannot hide a broken
        // one.
        ClapDriver b;
        ASSERT_EQ(testing::error_of(b.instance().load_state(first, chunk)), std::nullopt)
            << "chunk " << chunk;
        EXPECT_EQ(save(b, chunk), first) << "chunk " << chunk;
        EXPECT_EQ(b.instance().param_value(id_of("boundary")), 1.0);
    }
}

TEST(State, HoldsAValueSetJustBeforeSavingActiveOrNot) {
    for (const bool active : {false, true}) {
        ClapDriver a;
        if (active) {
            ASSERT_TRUE(a.activate(48000));
        }
        a.set("gain", 0.3);
        ClapDriver b;
        ASSERT_EQ(testing::error_of(b.instance().load_state(save(a), 0)), std::nullopt);
        // The value passes through single precision: what returns is the float nearest 0.3, about
        // 0.300000012, which differs from the double 0.3.
        EXPECT_EQ(b.instance().param_value(id_of("gain")), std::optional<double>(0.3f))
            << (active ? "active" : "inactive");
    }
}

TEST(State, EmptyGarbageOrTruncatedIsRefusedAndChangesNothing) {
    ClapDriver source;
    change_a_few(source);
    const Bytes good = save(source);

    ClapDriver d;
    // Away from the default and from the 0.3 in the good state, so both a reset and a partly
    // applied load would show in the bytes.
    d.set("gain", 0.9);
    const Bytes before = save(d);
    const std::vector<std::pair<const char*, Bytes>> bad{
        {"empty", {}},
        {"garbage", bytes_of("not a state at all")},
        {"binary", Bytes{0xFF, 0x00, 0x7B, 0x80}},
        {"first half", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"all but the last byte", Bytes(good.begin(), good.end() - 1)},
        {"another document", bytes_of("{\"other\": 1, \"params\": {\"gain\": 0.1}}")},
        {"a list", bytes_of("[1, 2, 3]")},
    };
    for (const auto& [name, bytes] : bad) {
        EXPECT_NE(testing::error_of(d.instance().load_state(bytes, 5)), std::nullopt)
            << name << " was taken";
        // Compared after each input, so a failure names the one that altered the instance.
        EXPECT_EQ(save(d), before) << name << " changed the instance";
    }
}

TEST(State, ALoadThatChangesValuesAsksTheHostToRescanThem) {
    ClapDriver source;
    change_a_few(source);
    const Bytes saved = save(source);

    ClapDriver d;
    // Drops requests made before the load, leaving only those the load itself causes.
    d.instance().context().take_rescans();
    ASSERT_EQ(testing::error_of(d.instance().load_state(saved, 0)), std::nullopt);
    EXPECT_EQ(d.instance().context().take_rescans(),
              std::vector<std::uint32_t>{clap::param_rescan_values});
    ASSERT_EQ(testing::error_of(d.instance().load_state(saved, 0)), std::nullopt);
    EXPECT_TRUE(d.instance().context().take_rescans().empty()) << "the same values again";
}

TEST(State, AStateBeyond16MiBIsRefusedWithAClearMessage) {
    ClapDriver source;
    change_a_few(source);
    Bytes huge = save(source);
    // 17 << 20 is 17825792 bytes against a limit of 16777216. Trailing blanks are legal JSON
    // whitespace, so the parser would have no reason to object.
    huge.resize(17 << 20, ' '); // still a valid document: only its size is wrong

    ClapDriver d;
    const Bytes before = save(d);
    // Empties the log first, because the last check expects exactly one message.
    d.instance().context().take_log();
    EXPECT_NE(testing::error_of(d.instance().load_state(huge, 0)), std::nullopt);
    EXPECT_EQ(save(d), before);
    EXPECT_TRUE(d.instance().context().take_rescans().empty());
    EXPECT_EQ(d.instance().context().take_log(),
              std::vector<std::string>{"platform::plugin: state refused: larger than 16 MiB"});
}

} // namespace
} // namespace vorlane::e2e
