/*
 * Checks the factory preset bank as fixed data, then the tag, type and default-route rules
 * computed from it. Rows are fetched by index and compared field by field with exact float
 * equality, so the stored constants must come through lookup unrounded. The tag tests go from
 * whole rows to a neutral record edited one field at a time, which places each threshold on a
 * known side. The route tests take a record with some slots in use and follow where the default
 * modulation routes land. All helpers are free of shared state, so the tests can run in any order.
 */
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tamsel/src/presets/preset_tags.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tamsel {
namespace {

using T = PresetTag;

// Folds the list into one bit mask with OR, so an empty list gives 0 and a repeated tag changes
// nothing.
PresetTags tags(std::initializer_list<PresetTag> list) {
    PresetTags t = 0;
    for (const PresetTag tag : list) {
        t |= preset_tag_bit(tag);
    }
    return t;
}

// Looks a preset up by its exact name. An unknown name records a non-fatal failure and yields 0,
// so the calling test goes on with Init instead of stopping.
std::uint8_t index_of(std::string_view name) {
    for (std::uint8_t i = 0; i < factory_preset_count; ++i) {
        if (factory_preset_name(i) == name) {
            return i;
        }
    }
    ADD_FAILURE() << name;
    return 0;
}

// Builds the expected route through preset_route and compares whole routes, so the amount must
// match exactly, not within a tolerance.
bool same_route(const PresetRoute& route, ModSource source, ModTarget target, float amount) {
    return route == preset_route(source, target, amount);
}

TEST(FactoryBank, EveryRowKeepsTheRulesAllRowsShare) {
    for (std::uint8_t i = 0; i < factory_preset_count; ++i) {
        const PresetRecord r = factory_preset_record(i);
        // Names the row in every failure below; the trace ends with this loop pass.
        SCOPED_TRACE(std::string(factory_preset_name(i)));
        EXPECT_TRUE(same_route(r.routes[0], ModSource::Env1, ModTarget::Amp, 1.0f));
        // Init is exempt because its inactive slots keep other sources: its third slot, for
        // example, holds Velocity with target None.
        if (i != 0) {
            for (const PresetRoute& route : r.routes) {
                if (!route.active()) {
                    // Unused slots share one fixed content. Record equality looks at inactive
                    // slots too, so a stray source there would make otherwise equal rows differ.
                    EXPECT_TRUE(same_route(route, ModSource::Env2, ModTarget::None, 0.0f));
                }
            }
        }
        EXPECT_EQ(r.level_comp, i == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(r.stereo_width, 0.0f);
        EXPECT_EQ(r.sidechain_input, 0.0f);
        EXPECT_EQ(r.lfo1_delay, 0.0f);
        EXPECT_EQ(r.lfo2_delay, 0.0f);
        EXPECT_EQ(r.drive_sync, 0);
        EXPECT_EQ(r.lfo1_sync, 0);
        EXPECT_EQ(r.lfo2_sync, 0);
        EXPECT_EQ(r.scan_stride, 0);
        EXPECT_EQ(r.scan_path, 0);
        EXPECT_EQ(r.lfo_start, 0);
        EXPECT_EQ(r.boundary, 0);
        EXPECT_EQ(r.fx.chorus_delay, 12.0f);
        EXPECT_EQ(r.fx.flanger_rate, 0.25f);
        EXPECT_EQ(r.fx.flanger_depth, 2.0f);
        EXPECT_EQ(r.fx.flanger_delay, 3.0f);
        EXPECT_EQ(r.fx.flanger_feedback, 0.5f);
        EXPECT_EQ(r.fx.flanger_mix, 0.0f);
        EXPECT_EQ(r.fx.fxfilter_mode, 0);
        EXPECT_EQ(r.fx.fxfilter_cutoff, 2000.0f);
        EXPECT_EQ(r.fx.fxfilter_res, 0.2f);
        EXPECT_EQ(r.fx.fxfilter_mix, 1.0f);
        EXPECT_EQ(eq_settings(r.fx), default_eq_settings);
        EXPECT_EQ(r.fx.eq_mix, 1.0f);
        // Every index has a sound of its own.
        for (std::uint8_t j = 0; j < i; ++j) {
            // With j below i each pair is compared once, 86 * 85 / 2 = 3655 comparisons. The trace
            // names row i and this message names row j.
            EXPECT_FALSE(r == factory_preset_record(j)) << factory_preset_name(j);
        }
    }
}

TEST(FactoryBank, InitIsTheParameterDefaultsAndTheGivenRowsAreExact) {
    EXPECT_EQ(factory_preset_record(0), init_preset_record);
    EXPECT_EQ(init_preset_record.fx, default_fx_settings);

    // Slot 0 is the amplitude route already checked for every row, so the routes particular to a
    // preset start at slot 1.
    const PresetRecord p = factory_preset_record(1);
    EXPECT_TRUE(same_route(p.routes[1], ModSource::Env2, ModTarget::FilterCutoff, 0.3f));
    EXPECT_EQ(p.strike_pos, 0.056927f);
    EXPECT_EQ(p.strike_shape, 5);
    EXPECT_EQ(p.scan_rate, 30.661264f);
    EXPECT_EQ(p.filter_cutoff, 2450.6008f);
    EXPECT_EQ(p.gain_db, -14.7f);
    EXPECT_EQ(p.fx.reverb_mix, 0.08f);

    const PresetRecord bow = factory_preset_record(73);
    EXPECT_TRUE(same_route(bow.routes[1], ModSource::Aftertouch, ModTarget::BowPressure, 0.4f));
    EXPECT_TRUE(same_route(bow.routes[2], ModSource::ModWheel, ModTarget::BowSpeed, 0.3f));
    EXPECT_TRUE(same_route(bow.routes[3], ModSource::Lfo1, ModTarget::Pitch, 0.004f));
    EXPECT_EQ(bow.drive_shape, 2);
    EXPECT_EQ(bow.gain_db, -4.2f);
    EXPECT_EQ(bow.bow_pressure, 0.6f);

    const PresetRecord kick = factory_preset_record(83);
    EXPECT_TRUE(same_route(kick.routes[1], ModSource::Env2, ModTarget::Pitch, 1.0f));
    EXPECT_TRUE(same_route(kick.routes[2], ModSource::Velocity, ModTarget::StrikeAmount, 0.05204f));
    EXPECT_EQ(kick.strike_amount, 0.3122f);
    EXPECT_EQ(kick.env2_decay, 0.06f);
    EXPECT_EQ(kick.env2_sustain, 0.0f);
    EXPECT_EQ(kick.hardening, 0.4f);
}

TEST(PresetCategory, MembersAndNamesOfEveryType) {
    const std::map<PresetCategory, std::vector<int>> members = {
        {PresetCategory::Init, {0}},
        {PresetCategory::Bass, {1, 21, 74, 75, 76}},
        {PresetCategory::Lead, {3, 23, 48, 77}},
        {PresetCategory::Keys, {5, 25, 30, 66, 67}},
        {PresetCategory::Pluck, {22, 28, 72}},
        {PresetCategory::Bell, {6, 7, 9, 14, 26, 39, 40, 53, 68, 69, 70, 71}},
        {PresetCategory::Percussion, {83, 84, 85}},
        {PresetCategory::Strings, {2, 11, 27, 41, 44, 73}},
        {PresetCategory::Brass, {24, 42, 78}},
        {PresetCategory::Vocal, {8, 12, 29, 63, 79}},
        {PresetCategory::Pad, {4, 10, 20, 36, 43, 46, 47, 49, 50, 51, 52, 54, 56, 57, 60, 80}},
        {PresetCategory::Drone, {13, 15, 16, 31, 35, 55, 58, 61, 62, 64, 65, 81}},
        {PresetCategory::Fx, {17, 18, 19, 32, 33, 34, 37, 38, 45, 59, 82}},
    };
    // A preset listed under two types would fail one of the category checks below. As no list
    // repeats an index, a total equal to the preset count therefore means that every preset has
    // been given its type here.
    std::size_t total = 0;
    for (const auto& [category, indices] : members) {
        for (const int i : indices) {
            EXPECT_EQ(preset_category(static_cast<std::uint8_t>(i)), category) << i;
        }
        total += indices.size();
    }
    EXPECT_EQ(total, factory_preset_count);
    std::string names;
    for (std::uint8_t c = 0; c < preset_category_count; ++c) {
        // The formatter appends to the string it is given, which lets one string collect all names
        // in enumerator order.
        format_preset_category(static_cast<PresetCategory>(c), names);
        names += ',';
    }
    EXPECT_EQ(names, "Init,Bass,Lead,Keys,Pluck,Bell,Percussion,Strings,Brass,Vocal,Pad,Drone,FX,");
    std::string first_and_last;
    write_factory_preset_name(0, first_and_last);
    write_factory_preset_name(85, first_and_last);
    // The missing separator is intended: it shows that the second call appended "Metal Hat" and
    // left "Init" in place.
    EXPECT_EQ(first_and_last, "InitMetal Hat");
}

TEST(PresetTags, OfTheRowsThatNameThem) {
    const struct {
        std::uint8_t index;
        PresetTags tags;
    } rows[] = {
        {0, tags({T::Bright, T::Sustained})},
        {1, tags({T::Short})},
        {73, tags({T::Sustained, T::Evolving, T::Wide})},
        {83, tags({T::Short})},
        {5, tags({T::Evolving})},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(preset_tags(row.index), row.tags) << factory_preset_name(row.index);
    }
    // The browser's bass cases: every bass but Plucked Bass is dark.
    for (const char* dark : {"Sub Bass", "Rubber Bass", "Acid Chain", "Wobble Bass"}) {
        // Only the Dark bit is looked at, so these presets may carry other tags as well.
        EXPECT_NE(preset_tags(index_of(dark)) & preset_tag_bit(T::Dark), 0) << dark;
    }
    EXPECT_EQ(preset_tags(1) & preset_tag_bit(T::Dark), 0);
    for (std::uint8_t i = 0; i < factory_preset_count; ++i) {
        // No preset may set a bit outside the mask of defined tags.
        EXPECT_EQ(preset_tags(i) & ~preset_tags_mask, 0);
    }
}

TEST(PresetTags, ThresholdsOnARecord) {
    // Starts from Init, which by itself is Bright and Sustained, and overrides drive depth and
    // cutoff so that no tag is left. Whatever the edit produces is then due to the edited fields
    // alone. The edit runs last and may override those two fields again.
    const auto with = [](auto edit) {
        PresetRecord r = init_preset_record;
        r.drive_depth = 0.0f;
        r.filter_cutoff = 3000.0f;
        edit(r);
        return tags_of_record(r);
    };
    // The Bright limit is inclusive: 6000 earns the tag and 5999 does not.
    EXPECT_EQ(with([](PresetRecord& r) { r.filter_cutoff = 6000.0f; }),
              0 | preset_tag_bit(T::Bright));
    EXPECT_EQ(with([](PresetRecord& r) { r.filter_cutoff = 5999.0f; }), 0);
    // The Dark limit is inclusive too. Between 1500 and 6000 lies a band with neither tag, where
    // the neutral 3000 sits.
    EXPECT_EQ(with([](PresetRecord& r) { r.filter_cutoff = 1500.0f; }), preset_tag_bit(T::Dark));
    // In filter mode 1 a low cutoff means the opposite: 40 would be Dark in Init's mode, but here
    // it is Bright.
    EXPECT_EQ(with([](PresetRecord& r) {
                  r.filter_mode = 1;
                  r.filter_cutoff = 40.0f;
              }),
              preset_tag_bit(T::Bright));
    // In modes 2 and 3 the cutoff decides nothing, neither far above the Bright limit nor far
    // below the Dark one.
    for (const std::uint8_t mode : {2, 3}) {
        EXPECT_EQ(with([mode](PresetRecord& r) {
                      r.filter_mode = mode;
                      r.filter_cutoff = 9000.0f;
                  }),
                  0);
        EXPECT_EQ(with([mode](PresetRecord& r) {
                      r.filter_mode = mode;
                      r.filter_cutoff = 100.0f;
                  }),
                  0);
    }
    // Returns an edit for a given drive depth. The depth is captured by value because the returned
    // lambda outlives this call's parameter.
    const auto envelope = [](float depth) {
        return [depth](PresetRecord& r) {
            r.env1_sustain = 0.05f;
            r.env1_release = 0.99f;
            r.drive_depth = depth;
            r.bow_pressure = 0.0f;
        };
    };
    // Short still allows a drive depth of 0.2. At 0.21 the tag is lost, yet with a sustain of only
    // 0.05 the record does not become Sustained either, so the result is 0.
    EXPECT_EQ(with(envelope(0.2f)), preset_tag_bit(T::Short));
    EXPECT_EQ(with(envelope(0.21f)), 0);
    // The slightest bow pressure is enough for Sustained once the envelope holds at 0.5, even with
    // no drive at all.
    EXPECT_EQ(with([](PresetRecord& r) {
                  r.env1_sustain = 0.5f;
                  r.bow_pressure = 0.01f;
              }),
              preset_tag_bit(T::Sustained));
    EXPECT_EQ(with([](PresetRecord& r) { r.env1_attack = 0.3f; }), preset_tag_bit(T::Evolving));
    // An inactive LFO route evolves nothing.
    EXPECT_EQ(with([](PresetRecord& r) {
                  // The amount is 1, yet the target None makes the route inactive.
                  r.routes[1] = preset_route(ModSource::Lfo2, ModTarget::None, 1.0f);
              }),
              0);
    // The counterpart: a route in the last slot with a real target counts even at amount 0, so the
    // target decides and not the strength.
    EXPECT_EQ(with([](PresetRecord& r) {
                  r.routes[7] = preset_route(ModSource::Lfo2, ModTarget::Pan, 0.0f);
              }),
              preset_tag_bit(T::Evolving));
    // Reverb, chorus and stereo width each reach Wide alone; no combination is needed.
    EXPECT_EQ(with([](PresetRecord& r) { r.fx.reverb_mix = 0.3f; }), preset_tag_bit(T::Wide));
    EXPECT_EQ(with([](PresetRecord& r) { r.fx.chorus_mix = 0.2f; }), preset_tag_bit(T::Wide));
    EXPECT_EQ(with([](PresetRecord& r) { r.stereo_width = 0.4f; }), preset_tag_bit(T::Wide));
}

TEST(PresetTags, UnionOfPresets) {
    // With no presets the starting mask comes back unchanged.
    EXPECT_EQ(union_of_preset_tags({}, 0x8000), 0x8000);
    const std::uint8_t indices[] = {1, 73};
    // Dark comes from the starting mask, Short from preset 1 and the other three from preset 73,
    // so losing any one input would show.
    EXPECT_EQ(union_of_preset_tags(indices, preset_tag_bit(T::Dark)),
              tags({T::Dark, T::Short, T::Sustained, T::Evolving, T::Wide}));
}

TEST(DefaultRoutes, FillTheFreeSlotsInOrder) {
    // Init has no routes beyond the amplitude one, so filling it must reproduce the default slot
    // table position by position.
    const PresetRecord init = factory_preset_with_default_routes(0);
    for (std::size_t i = 0; i < mod_slot_count; ++i) {
        const ModSlotDefaults& d = default_mod_slots[i];
        EXPECT_TRUE(same_route(init.routes[i], d.source, d.target, d.amount)) << i;
    }
    // This preset already routes aftertouch and the mod wheel, so both of their defaults are left
    // out. The two velocity defaults follow its four own routes, in slots 4 and 5.
    const PresetRecord bow = factory_preset_with_default_routes(73);
    EXPECT_TRUE(same_route(bow.routes[4], ModSource::Velocity, ModTarget::FilterCutoff, 0.15f));
    EXPECT_TRUE(same_route(bow.routes[5], ModSource::Velocity, ModTarget::StrikeWidth, -0.2f));
    EXPECT_FALSE(bow.routes[6].active());
    // Here velocity is the source in use, and that blocks both velocity defaults although they
    // have other targets. The wheel and aftertouch go to slots 3 and 4.
    const PresetRecord kick = factory_preset_with_default_routes(83);
    EXPECT_TRUE(same_route(kick.routes[3], ModSource::ModWheel, ModTarget::DriveDepth, 0.6f));
    EXPECT_TRUE(same_route(kick.routes[4], ModSource::Aftertouch, ModTarget::DriveDepth, 0.4f));
    EXPECT_FALSE(kick.routes[5].active());

    // Five routes leave three slots: velocity to strike width finds none.
    for (const char* name : {"Glitch Field", "Rain Stick"}) {
        // Confirms the starting point first: five active routes, none from velocity, wheel or
        // aftertouch. All four defaults are then wanted, and the order of the table decides which
        // one is dropped.
        const PresetRecord bare = factory_preset_record(index_of(name));
        int active = 0;
        for (const PresetRoute& route : bare.routes) {
            if (route.active()) {
                ++active;
                const auto source = static_cast<ModSource>(route.source);
                EXPECT_NE(source, ModSource::Velocity) << name;
                EXPECT_NE(source, ModSource::ModWheel) << name;
                EXPECT_NE(source, ModSource::Aftertouch) << name;
            }
        }
        EXPECT_EQ(active, 5) << name;
        const PresetRecord full = factory_preset_with_default_routes(index_of(name));
        EXPECT_TRUE(
            same_route(full.routes[5], ModSource::Velocity, ModTarget::FilterCutoff, 0.15f));
        EXPECT_TRUE(same_route(full.routes[6], ModSource::ModWheel, ModTarget::DriveDepth, 0.6f));
        EXPECT_TRUE(same_route(full.routes[7], ModSource::Aftertouch, ModTarget::DriveDepth, 0.4f));
    }

    // With any bow pressure the aftertouch default aims at the bow instead of the drive depth, but
    // keeps its place and its amount of 0.4.
    PresetRecord bowed = init_preset_record;
    bowed.bow_pressure = 0.01f;
    EXPECT_TRUE(same_route(with_default_routes(bowed).routes[3], ModSource::Aftertouch,
                           ModTarget::BowPressure, 0.4f));
    // Only routes to a target count as present; an added route does not hide a later one.
    PresetRecord r = init_preset_record;
    // The wheel is taken by this route, so its default is skipped and the others go round slot 2.
    // Velocity to cutoff takes slot 1, aftertouch slot 3, and velocity to strike width slot 4.
    r.routes[2] = preset_route(ModSource::ModWheel, ModTarget::Pan, 0.1f);
    const PresetRecord added = with_default_routes(r);
    EXPECT_TRUE(same_route(added.routes[1], ModSource::Velocity, ModTarget::FilterCutoff, 0.15f));
    EXPECT_TRUE(same_route(added.routes[3], ModSource::Aftertouch, ModTarget::DriveDepth, 0.4f));
    EXPECT_TRUE(same_route(added.routes[4], ModSource::Velocity, ModTarget::StrikeWidth, -0.2f));
    EXPECT_FALSE(added.routes[5].active());
}

} // namespace
} // namespace tamsel
