/*
 * Checks how setters tell a ParamChangeWatch which groups to rebuild. Record assigns two
 * parameters to a group each and leaves the rest unassigned; a set marks the groups its parameter
 * feeds, and rebuild_if_due passes them to its callback as bits. While a smoother is still ramping
 * its group stays due, so the callback has to step that smoother for the watch to come to rest.
 * Several tests first run rebuilds_until_quiet to use up the initial build of all groups, then
 * count what a set causes.
 */
#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/param_changes.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/toggle_parameter.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace platform::plugin {
namespace {

// One bit per group, so a single callback can report both at once.
constexpr ParamGroups kLevelGroup = 1;
constexpr ParamGroups kToneGroup = 2;

// One parameter of each kind; the floats ramp over 4 samples at 1 kHz. The level feeds one
// group, the tone another; the others were told nothing, so they feed every group.
class Record final : public ParamRecord {
public:
    Record() {
        assign_change_groups({level}, kLevelGroup);
        assign_change_groups({{tone, "tone", ""}}, kToneGroup);
        report_changes();
    }

    ParamList param_list() override {
        return {{level, "level", ""},
                {tone, "tone", ""},
                {steps, "steps", ""},
                {mode, "mode", ""},
                {on, "on", ""}};
    }
    FieldMap save_fields() const override { return {}; }
    void load_fields(const FieldMap&) override {}

    FloatParameter level = FloatParameter("Level", 0.0f, FloatRange::linear(0.0f, 1.0f))
                               .with_smoothing(SmoothingStyle::linear(4.0f));
    FloatParameter tone = FloatParameter("Tone", 0.0f, FloatRange::linear(0.0f, 1.0f))
                              .with_smoothing(SmoothingStyle::linear(4.0f));
    IntParameter steps{"Steps", 0, IntRange::linear(0, 8)};
    ChoiceParameter mode{"Mode", 0, {"A", "B"}, {"a", "b"}};
    ToggleParameter on{"On", false};
};

// Samples a group rebuilt in, each stepping the smoother of its group only, until the watch
// stays quiet for a sample.
struct Rebuilds {
    int level = 0;
    int tone = 0;
    bool operator==(const Rebuilds&) const = default;
};

// Each round stands for one sample, and the loop ends at the first round in which the callback did
// not run. A group that is not due does not step its smoother, so a ramp in one leaves the other's
// count alone.
Rebuilds rebuilds_until_quiet(ParamChangeWatch& watch, Record& r) {
    Rebuilds count;
    for (bool rebuilt = true; rebuilt;) {
        rebuilt = false;
        watch.rebuild_if_due([&](ParamGroups due) {
            rebuilt = true;
            if ((due & kLevelGroup) != 0) {
                r.level.next_smoothed();
                ++count.level;
            }
            if ((due & kToneGroup) != 0) {
                r.tone.next_smoothed();
                ++count.tone;
            }
        });
    }
    return count;
}

// Lets GoogleTest print the two counts when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Rebuilds& r) {
    return os << "level " << r.level << ", tone " << r.tone;
}

TEST(ParamChangeWatch, RebuildsOnceAfterAnySetterOfAnyKind) {
    Record r;
    ParamChangeWatch watch(r.changes());
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{1, 1})) << "the first call builds all";

    struct Setter {
        const char* name;
        std::function<void()> set;
        Rebuilds expected;
    };
    // Nothing has been activated here, so the smoothers do not ramp and each set costs a single
    // rebuild.
    const Rebuilds level_only{1, 0};
    // Steps, mode and on were given no group, so a set on one of them has to wake both.
    const Rebuilds every_group{1, 1};
    const std::vector<Setter> setters = {
        {"float plain", [&] { r.level.set_plain(0.0f); }, level_only},
        {"float normalized", [&] { r.level.set_normalized(0.0f); }, level_only},
        {"int plain", [&] { r.steps.set_plain(3); }, every_group},
        {"int normalized", [&] { r.steps.set_normalized(0.5f); }, every_group},
        {"choice", [&] { r.mode.set_normalized(1.0f); }, every_group},
        {"toggle", [&] { r.on.set_value(true); }, every_group},
        {"toggle normalized", [&] { r.on.set_normalized(0.0f); }, every_group},
        {"through a ref", [&] { ParamRef(r.steps).set_normalized(0.0f); }, every_group},
    };
    for (const Setter& s : setters) {
        s.set();
        EXPECT_EQ(rebuilds_until_quiet(watch, r), s.expected)
            << s.name << ": even an unchanged value counts";
    }
    // NaN is turned away without marking a change, so no group comes due.
    EXPECT_FALSE(r.level.set_plain(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{})) << "a refused value stores nothing";
}

TEST(ParamChangeWatch, ASetRebuildsOnlyTheGroupsItsParameterFeeds) {
    Record r;
    ParamChangeWatch watch(r.changes());
    rebuilds_until_quiet(watch, r);

    r.level.set_plain(0.5f);
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{1, 0}));
    EXPECT_EQ(r.level.smoothed_value(), 0.5f) << "unsmoothed before activation: at once";
    r.tone.set_plain(0.25f);
    r.tone.set_plain(0.75f);
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{0, 1})) << "two sets, one rebuild";
    EXPECT_EQ(r.tone.smoothed_value(), 0.75f);
    EXPECT_EQ(r.level.smoothed_value(), 0.5f);
}

TEST(ParamChangeWatch, ASetBetweenTakingAndRebuildingIsSeenOnTheNextSample) {
    Record r;
    ParamChangeWatch watch(r.changes());
    rebuilds_until_quiet(watch, r);

    r.level.set_plain(0.5f);
    std::vector<ParamGroups> seen;
    watch.rebuild_if_due([&](ParamGroups due) {
        seen.push_back(due);
        // The tone group is marked after the due groups were taken, so it must survive for the
        // next call; clearing the marks after the callback would lose it.
        r.tone.set_plain(1.0f); // as if from another thread, after the groups were taken
    });
    watch.rebuild_if_due([&](ParamGroups due) { seen.push_back(due); });
    // Nothing is due any more, so this callback does not run and seen keeps two entries.
    watch.rebuild_if_due([&](ParamGroups due) { seen.push_back(due); });
    EXPECT_EQ(seen, (std::vector<ParamGroups>{kLevelGroup, kToneGroup}));
}

TEST(ParamChangeWatch, KeepsRebuildingUntilTheRampHasLanded) {
    Record r;
    // Activation gives the smoother its sample rate: 4 ms at 1000 Hz is a ramp of 4 samples.
    r.level.activate(1000.0f);
    ParamChangeWatch watch(r.changes());
    rebuilds_until_quiet(watch, r);

    r.level.set_plain(1.0f);
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{4, 0}))
        << "one per ramp step, and the other group rests";
    EXPECT_EQ(r.level.smoothed_value(), 1.0f) << "the editor sees the resting value";
}

TEST(ParamChangeWatch, RampsInTwoGroupsEachRebuildUntilTheirOwnLands) {
    Record r;
    r.level.activate(1000.0f);
    // Twice the rate makes the same 4 ms last 8 samples, so the two ramps end at different times.
    r.tone.activate(2000.0f);
    ParamChangeWatch watch(r.changes());
    rebuilds_until_quiet(watch, r);

    r.level.set_plain(1.0f);
    r.tone.set_plain(0.5f);
    // Level stops after 4 rebuilds while tone goes on alone for 4 more.
    EXPECT_EQ(rebuilds_until_quiet(watch, r), (Rebuilds{4, 8}));
    EXPECT_EQ(r.level.smoothed_value(), 1.0f);
    EXPECT_EQ(r.tone.smoothed_value(), 0.5f);
}

TEST(ParamChangeWatch, ParametersOutsideARecordReportToNoOne) {
    FloatParameter loose("Loose", 0.0f, FloatRange::linear(0.0f, 1.0f));
    loose.with_smoothing(SmoothingStyle::linear(4.0f));
    loose.activate(1000.0f);
    // No record listens to this parameter, yet storing and smoothing must still work. The first of
    // four steps from 0 to 1 is already above 0.
    EXPECT_TRUE(loose.set_plain(1.0f));
    EXPECT_GT(loose.next_smoothed(), 0.0f);
}

} // namespace
} // namespace platform::plugin
