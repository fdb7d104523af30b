/*
 * Drives the preset browser as a state machine: each message goes through one update function that
 * changes the state and returns what to load or focus. The caller passes in the current preset
 * each time, and the value 255 stands for "none" in loads, in the type filter and in the
 * remembered preset. Matching and list building are tested directly on filters, while stepping and
 * confirming are tested through messages. Later expectations in a test build on the state left by
 * earlier messages, so the order of the calls matters.
 */
#include "tamsel/src/presets/preset_browser.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tamsel {
namespace {

using K = PresetBrowserMessageKind;

// These indices mark borders of the browse order: Plucked Bass opens the bass group, Wobble Bass
// ends it, Glass Lead comes right after it, and Rain Stick is the last preset of all.
constexpr std::uint8_t plucked_bass = 1;
constexpr std::uint8_t sub_bass = 21;
constexpr std::uint8_t wobble_bass = 76;
constexpr std::uint8_t glass_lead = 3;
constexpr std::uint8_t rain_stick = 82;

// Leaves the type and character filters at their defaults, so only the text restricts the list.
PresetFilter query(std::string text) {
    PresetFilter f;
    f.query = std::move(text);
    return f;
}

bool lists(const PresetList& list, std::uint8_t p) {
    return std::find(list.begin(), list.end(), p) != list.end();
}

// Sends a message without text, so searches call the update function directly. Note the order: the
// current preset comes before the message value.
PresetBrowserUpdate send(PresetBrowserState& s, PresetBrowserMessageKind kind, std::uint8_t current,
                         std::uint8_t value = 0) {
    return update_preset_browser(s, {kind, value, {}}, current);
}

TEST(PresetBrowser, AllHoldsTheTypesInOrderEachInBrowseOrder) {
    // Within a type the order is not by index: 48 stands before 23 among the leads, and 44 before
    // 27 among the strings.
    const PresetList expected = {
        0,  1,  21, 74, 75, 76, 3,  48, 23, 77, 5,  25, 30, 66, 67, 22, 28, 72, 6,  7,  9,  14,
        53, 26, 39, 40, 68, 69, 70, 71, 83, 84, 85, 2,  11, 44, 27, 41, 73, 42, 24, 78, 8,  12,
        63, 29, 79, 4,  10, 20, 43, 46, 47, 49, 50, 51, 52, 54, 56, 57, 60, 36, 80, 13, 15, 16,
        55, 58, 61, 62, 64, 65, 31, 35, 81, 17, 18, 19, 45, 59, 32, 33, 34, 37, 38, 82};
    const PresetBrowserState s = new_preset_browser_state();
    EXPECT_EQ(s.all, expected);
    EXPECT_TRUE(s.filter.query.empty());
    EXPECT_EQ(s.filter.characters, 0);
    EXPECT_EQ(s.filter.type_filter, 255);
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.preset_at_open, 255);
}

TEST(PresetBrowser, SearchMatchesEveryWordOfTheQueryAnywhereInNameTypeAndTags) {
    const PresetList all = new_preset_browser_state().all;
    // Case and extra spaces are ignored, and the two words may match in different places: "bass"
    // in the name or type, "short" in the tags.
    EXPECT_TRUE(preset_matches_filter(query("  BASS   short "), plucked_bass));
    EXPECT_TRUE(preset_matches_filter(query("bass dark"), sub_bass));
    EXPECT_FALSE(preset_matches_filter(query("bass dark"), plucked_bass));
    // The ideographic space, the no-break space and the tab separate words just as a plain space
    // does.
    EXPECT_TRUE(preset_matches_filter(query("\u3000init\u00A0SUSTAINED\t"), 0));
    EXPECT_TRUE(preset_matches_filter(query("\u212Aick"), 83)); // the Kelvin sign lowers to k
    EXPECT_FALSE(preset_matches_filter(query("init bass"), 0));

    // Matching works inside words, so "ass" finds every bass.
    PresetFilter ass = query("ass");
    const PresetList matching = collect_matching_presets(all, ass);
    for (const std::uint8_t p : all) {
        if (preset_category(p) == PresetCategory::Bass) {
            EXPECT_TRUE(lists(matching, p)) << int(p);
        }
    }
    // The type filter narrows only the filtered list. The matching list ignores it, as the next
    // two checks show with the same filter.
    ass.type_filter = static_cast<std::uint8_t>(PresetCategory::Bass);
    EXPECT_EQ(collect_filtered_presets(all, ass), (PresetList{1, 21, 74, 75, 76}));
    EXPECT_GT(collect_matching_presets(all, ass).size(), 5u); // "Brass", "Glass" and so on

    PresetFilter dark_bass;
    dark_bass.characters = preset_tag_bit(PresetTag::Dark);
    dark_bass.type_filter = static_cast<std::uint8_t>(PresetCategory::Bass);
    EXPECT_EQ(collect_filtered_presets(all, dark_bass), (PresetList{21, 74, 75, 76}));

    // A query of blanks holds no words, so it counts as no filter and lists everything.
    EXPECT_TRUE(browser_filter_inactive(query(" \t ")));
    EXPECT_EQ(collect_matching_presets(all, query(" \t ")), all);
    EXPECT_FALSE(browser_filter_inactive(query("x")));
    EXPECT_FALSE(browser_filter_inactive(dark_bass));

    const std::uint8_t bits[] = {0, 1, 2, 3, 4, 5};
    // Chips follow the order of the given bits, and bits the preset lacks are skipped.
    const auto chips = list_trait_chips(bits, preset_tags(73));
    EXPECT_EQ(chips, (std::vector<std::string_view>{"Sustained", "Evolving", "Wide"}));
}

TEST(PresetBrowser, StepWalksTheFilteredListOrAllWhenItIsEmpty) {
    PresetBrowserState s = new_preset_browser_state();
    // Value 1 steps forward and 0 steps back. Both ends wrap: back from Init gives the last
    // preset, and forward from there gives Init.
    EXPECT_EQ(send(s, K::Step, wobble_bass, 1).load, glass_lead);
    EXPECT_EQ(send(s, K::Step, 0, 0).load, rain_stick);
    EXPECT_EQ(send(s, K::Step, rain_stick, 1).load, 0);

    // Nothing matches this query, so stepping falls back to the full list, where 21 follows 1.
    update_preset_browser(s, {K::Search, 0, "no preset has this"}, 0);
    EXPECT_EQ(send(s, K::Step, plucked_bass, 1).load, 21);

    update_preset_browser(s, {K::Search, 0, "bass"}, 0);
    send(s, K::SetType, 0, static_cast<std::uint8_t>(PresetCategory::Bass));
    EXPECT_EQ(send(s, K::Step, glass_lead, 0).load, plucked_bass); // not listed: the first
    // Wrapping stays within the five filtered basses: back from the first gives the last.
    EXPECT_EQ(send(s, K::Step, plucked_bass, 0).load, wobble_bass);
    EXPECT_FALSE(s.open); // stepping needs no open browser
}

TEST(PresetBrowser, OpenConfirmCancelAndReload) {
    PresetBrowserState s = new_preset_browser_state();
    // The message value is the preset to remember for a later cancel. Opening loads nothing and
    // asks for focus on the search field.
    const PresetBrowserUpdate opened = send(s, K::Toggle, plucked_bass, plucked_bass);
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.preset_at_open, plucked_bass);
    EXPECT_EQ(opened.load, 255);
    EXPECT_EQ(opened.focus_widget, std::optional<std::string_view>("preset-browser-search"));
    // The current preset is still the remembered one, so there is nothing to restore.
    EXPECT_EQ(send(s, K::Cancel, plucked_bass).load, 255);
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.preset_at_open, 255);

    send(s, K::Toggle, plucked_bass, plucked_bass);
    // Selecting loads at once and keeps the browser open; the cancel below then brings back the
    // remembered preset.
    EXPECT_EQ(send(s, K::Select, plucked_bass, sub_bass).load, sub_bass);
    EXPECT_TRUE(s.open);
    EXPECT_EQ(send(s, K::Cancel, sub_bass).load, plucked_bass);
    EXPECT_EQ(send(s, K::Cancel, sub_bass).load, 255); // the remembered 255 loads nothing

    send(s, K::Toggle, 0, 0);
    // Closing by toggle or by Close keeps the remembered preset, unlike Cancel, which resets it to
    // 255.
    const PresetBrowserUpdate closed = send(s, K::Toggle, 0, 0);
    EXPECT_FALSE(s.open);
    EXPECT_FALSE(closed.focus_widget.has_value());
    EXPECT_EQ(s.preset_at_open, 0);
    send(s, K::Toggle, 0, 5);
    send(s, K::Close, 0);
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.preset_at_open, 5);

    EXPECT_EQ(send(s, K::Confirm, 0).load, 255); // closed: nothing
    update_preset_browser(s, {K::Search, 0, "bass"}, 0);
    send(s, K::Toggle, 0, 0);
    EXPECT_EQ(send(s, K::Confirm, sub_bass).load, 255); // current is listed
    EXPECT_FALSE(s.open);
    send(s, K::Toggle, 0, 0);
    // Init is not in the "bass" list, so confirming loads the first match.
    EXPECT_EQ(send(s, K::Confirm, 0).load, plucked_bass);
    update_preset_browser(s, {K::Search, 0, "nothing matches"}, 0);
    send(s, K::Toggle, 0, 0);
    // An empty list loads nothing here, whereas stepping falls back to all presets. The browser
    // closes all the same.
    EXPECT_EQ(send(s, K::Confirm, 0).load, 255);
    EXPECT_FALSE(s.open);

    EXPECT_EQ(send(s, K::Reload, 42).load, 42);
}

TEST(PresetBrowser, FiltersChangeOnlyTheFilter) {
    PresetBrowserState s = new_preset_browser_state();
    update_preset_browser(s, {K::Search, 0, " Dark  bass "}, 0);
    // The query is stored as typed; case and spaces are dealt with only when matching.
    EXPECT_EQ(s.filter.query, " Dark  bass ");
    // Each toggle flips the bit with the given number: 1 and 4 give 0b10010, and a second 4 leaves
    // 0b00010.
    send(s, K::ToggleCharacter, 0, 1);
    send(s, K::ToggleCharacter, 0, 4);
    EXPECT_EQ(s.filter.characters, 0b10010);
    send(s, K::ToggleCharacter, 0, 4);
    EXPECT_EQ(s.filter.characters, 0b00010);
    EXPECT_EQ(send(s, K::SetType, 0, 3).load, 255);
    EXPECT_EQ(s.filter.type_filter, 3);
    send(s, K::ClearFilters, 0);
    EXPECT_TRUE(browser_filter_inactive(s.filter));
    EXPECT_TRUE(s.filter.query.empty());
}

} // namespace
} // namespace tamsel
