/*
 * Saves parameter records to JSON text and loads them back, checking exact bytes as well as
 * values. save_state walks the record's parameter list and fields, and load_state puts a
 * document's values into an existing record. Two levels of failure are kept apart: a document of
 * the wrong shape returns an error and changes nothing, while an unusable entry in a well-formed
 * document is skipped and the load succeeds. Most tests build a fresh TestRecord and compare its
 * saved text with kDefaults to prove that nothing moved.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/number_text.hpp"
#include "platform/plugin/state_document.hpp"
#include "platform/plugin/toggle_parameter.hpp"
#include "tests/support/result_assertions.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

namespace platform::plugin {
namespace {

using vorlane::testing::error_of;

// One parameter of every kind, a choice whose stored ids are digits, and one field.
struct TestRecord final : ParamRecord {
    // On a span this wide 0.25 and 0.1 both normalise to 0.5 in float, so reading 0.1 back shows
    // that the plain value itself is stored, not one derived from its position.
    FloatParameter amount{"Amount", 0.25f, FloatRange::linear(-1e38f, 1e38f)};
    IntParameter bend{"Bend Range", 2, IntRange::linear(0, 24)};
    ToggleParameter flip{"Flip", false};
    // Stored ids differ from the display names, and the quotes in the second id exercise JSON
    // escaping.
    ChoiceParameter shape{"Shape", 0, {"Hann", "Saw"}, {"hann", "saw \"q\""}};
    // Here the id "3" belongs to index 1 while index 3 has the id "7", so mixing up ids and
    // indices gives a visibly wrong choice.
    ChoiceParameter stride{"Stride", 0, {"X1", "X3", "X5", "X7"}, {"1", "3", "5", "7"}};
    FieldMap fields{{"ui-zoom", "1"}};
    // Tells a load that handed over fields from one that did not call load_fields, which the map's
    // contents alone could not show.
    int field_loads = 0;

    // The order here is the order of the saved params, and the second string is the key in the
    // document. Reordering or renaming an entry changes the expected bytes in kDefaults.
    ParamList param_list() override {
        return {{amount, "amount", ""},
                {bend, "bend_range", ""},
                {flip, "mod_flip_1", "Mod matrix/Mod slot 1"},
                {shape, "strike_shape", ""},
                {stride, "scan_stride", ""}};
    }
    FieldMap save_fields() const override { return fields; }
    // Replaces the whole map, so a field absent from the loaded document is gone afterwards rather
    // than merged.
    void load_fields(const FieldMap& loaded) override {
        ++field_loads;
        fields = loaded;
    }
};

// The exact text of an untouched record, spaces included. It also serves as the check that a
// refused or skipped load left every parameter and field alone.
constexpr char kDefaults[] =
    R"({"vorlane_state": 1, "params": {"amount": 0.25, "bend_range": 2, "mod_flip_1": false, )"
    R"("strike_shape": "hann", "scan_stride": "1"}, "fields": {"ui-zoom": "1"}})";

TEST(StateDocument, WritesEveryKindInListOrder) {
    TestRecord record;
    EXPECT_EQ(save_state(record), kDefaults);
}

TEST(StateDocument, RoundTripsAndResavesIdenticalBytes) {
    TestRecord record;
    record.amount.set_plain(0.1f);
    record.bend.set_plain(24);
    record.flip.set_value(true);
    record.shape.set_plain(1);
    record.stride.set_plain(1);
    record.fields = {{"a\nb", "x\\y"}, {"ui-zoom", "1.25"}};
    const std::string saved = save_state(record);
    EXPECT_NE(saved.find(R"("amount": 0.1,)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("saw \"q\"")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("a\u000ab": "x\\y")"), std::string::npos) << saved;

    TestRecord fresh;
    ASSERT_EQ(error_of(load_state(fresh, saved)), std::nullopt);
    EXPECT_EQ(fresh.amount.value(), 0.1f);
    EXPECT_EQ(fresh.bend.value(), 24);
    EXPECT_TRUE(fresh.flip.value());
    EXPECT_EQ(fresh.shape.value(), 1);
    EXPECT_EQ(fresh.stride.value(), 1);
    EXPECT_EQ(fresh.fields, record.fields);
    // Byte equality also catches changes of order, spacing or number format that comparing values
    // would miss.
    EXPECT_EQ(save_state(fresh), saved);
    EXPECT_EQ(save_state(fresh), save_state(fresh));
}

TEST(StateDocument, FloatsUseTheShortestTextThatReadsBackExactly) {
    // A fixed seed makes a failure repeatable. Random bit patterns reach both signs, tiny
    // subnormals and huge exponents, which drawing from a numeric interval would rarely do;
    // infinities and NaN are skipped because JSON has no form for them.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = shortest_float_text(value);
        const auto parsed = nlohmann::json::parse(text);
        // The text is read as a double and then narrowed, so this checks that the two roundings
        // together still return the original float.
        ASSERT_EQ(static_cast<float>(parsed.get<double>()), value) << text;
    }
    EXPECT_EQ(shortest_float_text(1.0f), "1");
    EXPECT_EQ(shortest_float_text(0.3f), "0.3");
    EXPECT_EQ(shortest_float_text(-1e20f), "-1e+20");
}

// On a strongly skewed range many normalised values share one plain float; the one a host set
// comes back, and a stored one that does not belong to the stored plain value is passed over.
TEST(StateDocument, NormalizedValuesThePlainValueCannotGiveBackAreKept) {
    struct SkewedRecord final : ParamRecord {
        FloatParameter cutoff{"Cutoff", 20.0f, FloatRange::skewed(20.0f, 20000.0f, 0.2f)};
        ParamList param_list() override { return {{cutoff, "cutoff", ""}}; }
        FieldMap save_fields() const override { return {}; }
        void load_fields(const FieldMap&) override {}
    };
    SkewedRecord record;
    EXPECT_EQ(save_state(record), R"({"vorlane_state": 1, "params": {"cutoff": 20}, "fields": {}})")
        << "a document needs no normalised value while plain values give them back";
    // With a skew of 0.2 the position is raised to the fifth power: 0.00464^5 * 19980 is about
    // 4.3e-8. Neighbouring floats at 20 are about 1.9e-6 apart, so the sum stays exactly 20.
    ASSERT_TRUE(record.cutoff.set_normalized(0.00464f));
    ASSERT_EQ(record.cutoff.value(), 20.0f) << "the fixture no longer folds the value";
    const std::string saved = save_state(record);
    EXPECT_EQ(saved, R"({"vorlane_state": 1, "params": {"cutoff": 20}, "fields": {}, )"
                     R"("normalized": {"cutoff": 0.00464}})");

    SkewedRecord fresh;
    ASSERT_EQ(error_of(load_state(fresh, saved)), std::nullopt);
    EXPECT_EQ(fresh.cutoff.normalized_value(), 0.00464f);
    EXPECT_EQ(fresh.cutoff.value(), 20.0f);
    EXPECT_EQ(save_state(fresh), saved);

    // The stored position 0.00464 maps to 20, not 1000, so the plain value wins and the position
    // is worked out from it. The document also has no fields member, which is accepted.
    ASSERT_EQ(error_of(load_state(fresh, R"({"vorlane_state": 1, "params": {"cutoff": 1000}, )"
                                         R"("normalized": {"cutoff": 0.00464}})")),
              std::nullopt);
    EXPECT_EQ(fresh.cutoff.value(), 1000.0f);
    EXPECT_EQ(fresh.cutoff.normalized_value(), fresh.cutoff.normalized_of(1000.0f));
}

TEST(StateDocument, DocumentsOfAnotherShapeAreRefusedWhole) {
    // Faults of syntax, of the outer type, of the version and of the type of a member. The version
    // must be the integer 1: the string "1" and the float 1.0 are both refused.
    const char* documents[] = {
        "",
        "not json",
        R"({"vorlane_state": 1, "params": {"amount": 0.5})",
        R"([1, 2])",
        R"("vorlane")",
        R"({"params": {"amount": 0.5}})",
        R"({"vorlane_state": 2, "params": {"amount": 0.5}})",
        R"({"vorlane_state": "1", "params": {"amount": 0.5}})",
        R"({"vorlane_state": 1.0, "params": {"amount": 0.5}})",
        R"({"vorlane_state": 1, "params": [0.5], "fields": {}})",
        R"({"vorlane_state": 1, "params": {"amount": 0.5}, "fields": "ui-zoom"})",
        R"({"vorlane_state": 1, "params": {"amount": 0.5}, "normalized": [0.5]})",
        R"({"vorlane_state": 1, "params": {"amount": NaN}})",
        // The reader holds numbers as doubles; one beyond them makes the document unreadable.
        R"({"vorlane_state": 1, "params": {"amount": 1e999, "bend_range": 1}})",
    };
    for (const char* document : documents) {
        TestRecord record;
        EXPECT_TRUE(error_of(load_state(record, document)).has_value()) << document;
        // Valid entries beside the fault must not get through either: the last document has a
        // usable bend_range of 1, yet the record keeps 2.
        EXPECT_EQ(save_state(record), kDefaults) << document;
        EXPECT_EQ(record.field_loads, 0) << document;
    }
}

TEST(StateDocument, UnknownIdsWrongTypesAndNonFiniteNumbersChangeNothing) {
    // These are well-formed, so loading succeeds, but no entry fits its parameter. 1e39 fits a
    // double yet overflows a float, 2.5 is not a whole number, and "Saw" is a display name rather
    // than a stored id.
    const char* documents[] = {
        R"({"vorlane_state": 1})",
        R"({"vorlane_state": 1, "params": {}})",
        R"({"vorlane_state": 1, "params": {"unknown": 1, "Amount": 0.5}})",
        R"({"vorlane_state": 1, "params": {"amount": "0.5", "bend_range": 2.5,
            "mod_flip_1": 1, "strike_shape": true, "scan_stride": null}})",
        R"({"vorlane_state": 1, "params": {"amount": 1e39, "bend_range": [2]}})",
        R"({"vorlane_state": 1, "params": {"strike_shape": "Saw", "scan_stride": "X3"}})",
    };
    for (const char* document : documents) {
        TestRecord record;
        EXPECT_EQ(error_of(load_state(record, document)), std::nullopt) << document;
        EXPECT_EQ(save_state(record), kDefaults) << document;
        EXPECT_EQ(record.field_loads, 0) << "no fields member, no field load: " << document;
    }
}

TEST(StateDocument, MissingIdsKeepTheirValuesAndFieldsAreHandedOverAsStrings) {
    TestRecord record;
    // Moved off its default first, so that keeping the value can be told from resetting it.
    record.flip.set_value(true);
    ASSERT_EQ(error_of(load_state(record, R"({"vorlane_state": 1, "params": {"bend_range": 99},
        "fields": {"ui-zoom": "0.5", "number": 2, "other": "x"}})")),
              std::nullopt);
    EXPECT_EQ(record.bend.value(), 24) << "clamped into the range";
    EXPECT_TRUE(record.flip.value());
    EXPECT_EQ(record.amount.value(), 0.25f);
    EXPECT_EQ(record.field_loads, 1);
    // The numeric field is dropped rather than turned into text, since fields are strings.
    EXPECT_EQ(record.fields, (FieldMap{{"other", "x"}, {"ui-zoom", "0.5"}}));
}

TEST(StateDocument, ChoiceStringsAreStoredIdsAndOnlyWholeNumbersInRangeAreIndices) {
    // A string is looked up among the ids and a number is taken as an index, so "3" in quotes
    // gives 1 and a bare 3 gives 3. The starting index 2 is not the result of any accepted case,
    // so a 2 afterwards means the entry was passed over. The last number is 2^64 - 1, which would
    // turn into -1 if forced into a signed 64-bit integer.
    const struct {
        const char* value;
        std::int32_t index; // the stride starts at index 2 ("5")
    } cases[] = {
        {R"("3")", 1},
        {R"("7")", 3},
        {"3", 3},
        {"1.0", 1},
        {"0", 0},
        {"4", 2},
        {"-1", 2},
        {"2.5", 2},
        {R"("9")", 2},
        {R"("X3")", 2},
        {R"(" 3")", 2},
        {"1e300", 2},
        {"18446744073709551615", 2},
    };
    for (const auto& c : cases) {
        TestRecord record;
        record.stride.set_plain(2);
        const std::string document =
            std::string(R"({"vorlane_state": 1, "params": {"scan_stride": )") + c.value + "}}";
        EXPECT_EQ(error_of(load_state(record, document)), std::nullopt) << c.value;
        EXPECT_EQ(record.stride.value(), c.index) << c.value;
    }
}

TEST(StateDocument, DeeplyNestedGarbageNeverCrashes) {
    // A reader that recursed once per bracket could exhaust the stack at this depth. The brackets
    // balance, but the outer value is an array, so the document is refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    TestRecord record;
    EXPECT_TRUE(error_of(load_state(record, deep)).has_value());
    // The same depth inside a parameter is just a value of the wrong type: the load succeeds and
    // the amount stays at its default.
    const std::string nested_param = R"({"vorlane_state": 1, "params": {"amount": )" +
                                     std::string(50000, '[') + std::string(50000, ']') + "}}";
    EXPECT_EQ(error_of(load_state(record, nested_param)), std::nullopt);
    EXPECT_EQ(save_state(record), kDefaults);
}

} // namespace
} // namespace platform::plugin
