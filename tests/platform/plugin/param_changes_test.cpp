#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/param_changes.hpp"
#include "platform/plugin/param_record.hpp"
#include "platform/plugin/toggle_parameter.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace platform::plugin {
namespace {

// One parameter of each kind; the float ramps over 4 samples at 1 kHz.
class Record final : public ParamRecord {
public:
    Record() { report_changes(); }

    ParamList param_list() override {
        return {{level, "level", ""}, {steps, "steps", ""}, {mode, "mode", ""}, {on, "on", ""}};
    }
    FieldMap save_fields() const override { return {}; }
    void load_fields(const FieldMap&) override {}

    FloatParameter level = FloatParameter("Level", 0.0f, FloatRange::linear(0.0f, 1.0f))
                               .with_smoothing(SmoothingStyle::linear(4.0f));
    IntParameter steps{"Steps", 0, IntRange::linear(0, 8)};
    ChoiceParameter mode{"Mode", 0, {"A", "B"}, {"a", "b"}};
    ToggleParameter on{"On", false};
};

// Rebuilds of the watched level until the watch stays quiet for a sample.
int rebuilds_until_quiet(ParamChangeWatch& watch, Record& r) {
    int count = 0;
    for (bool rebuilt = true; rebuilt;) {
        rebuilt = false;
        watch.rebuild_if_due([&] {
            r.level.next_smoothed();
            rebuilt = true;
        });
        count += rebuilt ? 1 : 0;
    }
    return count;
}

TEST(ParamChangeWatch, RebuildsOnceAfterAnySetterOfAnyKind) {
    Record r;
    ParamChangeWatch watch(r.changes());
    EXPECT_EQ(rebuilds_until_quiet(watch, r), 1) << "the first call always builds";

    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"float plain", [&] { r.level.set_plain(0.0f); }},
        {"float normalized", [&] { r.level.set_normalized(0.0f); }},
        {"int plain", [&] { r.steps.set_plain(3); }},
        {"int normalized", [&] { r.steps.set_normalized(0.5f); }},
        {"choice", [&] { r.mode.set_normalized(1.0f); }},
        {"toggle", [&] { r.on.set_value(true); }},
        {"toggle normalized", [&] { r.on.set_normalized(0.0f); }},
        {"through a ref", [&] { ParamRef(r.steps).set_normalized(0.0f); }},
    };
    for (const auto& [name, set] : setters) {
        set();
        EXPECT_EQ(rebuilds_until_quiet(watch, r), 1) << name << ": even an unchanged value counts";
    }
    EXPECT_FALSE(r.level.set_plain(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(rebuilds_until_quiet(watch, r), 0) << "a refused value stores nothing";
}

TEST(ParamChangeWatch, KeepsRebuildingUntilTheRampHasLanded) {
    Record r;
    r.level.activate(1000.0f);
    ParamChangeWatch watch(r.changes());
    rebuilds_until_quiet(watch, r);

    r.level.set_plain(1.0f);
    EXPECT_EQ(rebuilds_until_quiet(watch, r), 4) << "one per ramp step";
    EXPECT_EQ(r.level.smoothed_value(), 1.0f) << "the editor sees the resting value";
}

TEST(ParamChangeWatch, ParametersOutsideARecordReportToNoOne) {
    FloatParameter loose("Loose", 0.0f, FloatRange::linear(0.0f, 1.0f));
    loose.with_smoothing(SmoothingStyle::linear(4.0f));
    loose.activate(1000.0f);
    EXPECT_TRUE(loose.set_plain(1.0f));
    EXPECT_GT(loose.next_smoothed(), 0.0f);
}

} // namespace
} // namespace platform::plugin
