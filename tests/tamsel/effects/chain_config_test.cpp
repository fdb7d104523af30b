/*
 * Checks how effect parameters turn into a running chain and how an order turns back into
 * parameter changes. Eight slot parameters hold effect ids, where 0 means empty; reading them
 * yields a complete order of the seven effects whatever they contain. The tests cover defaults,
 * messy slots, every permutation and short lists, then confirm that per-block configuration and
 * per-sample processing stay off the heap.
 */
#include "tamsel/src/effects/chain_config.hpp"
#include "tamsel/src/effects/fx_frame.hpp"
#include "tests/support/allocation_counter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace tamsel {
namespace {

void set_slots(FxParams& params, const OrderSlotValues& values) {
    for (std::size_t k = 0; k < values.size(); ++k) {
        params.order[k].set_plain(values[k]);
    }
}

TEST(ChainConfig, DefaultParametersConfigureTheDefaultChain) {
    FxParams params = new_fx_params(default_fx_settings);
    EffectsChain chain = new_effects_chain(44100.0f);
    // Disturbs the order first, so that the check below passes only if configuring really writes
    // it.
    chain.order[0] = EffectKind::Eq;
    configure_effects_chain(params, chain);
    EXPECT_EQ(chain.order, default_effect_order);
    EXPECT_EQ(chain.enabled, (EffectFlags{false, true, true, false, true, true, false}));
    EXPECT_EQ(chain.reverb.predelay_samples, 0u);

    params.reverb.pre_delay.set_plain(0.25f);
    params.eq.on.set_value(true);
    params.delay.on.set_value(false);
    // Repairs a messy list: the second 3 is a duplicate, 0 is empty and 9 is no effect, which
    // leaves 3, 1, 2, 7, 5. The missing flanger (4) and reverb (6) are then appended in default
    // order.
    set_slots(params, {3, 3, 1, 0, 9, 2, 7, 5});
    configure_effects_chain(params, chain);
    // 0.25 s at 44100 Hz is 11025 samples.
    EXPECT_EQ(chain.reverb.predelay_samples, 11025u);
    // These flags keep the default effect order even though the chain is reordered: switching the
    // delay off clears index 4, and switching the EQ on sets index 6.
    EXPECT_EQ(chain.enabled, (EffectFlags{false, true, true, false, false, true, true}));
    EXPECT_EQ(chain.order, (EffectOrder{EffectKind::Chorus, EffectKind::Filter,
                                        EffectKind::Distortion, EffectKind::Eq, EffectKind::Delay,
                                        EffectKind::Flanger, EffectKind::Reverb}));
}

TEST(ChainConfig, EnabledFlagsFollowTheListedIds) {
    FxParams params = new_fx_params(default_fx_settings);
    EffectOrder reversed = default_effect_order;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(effect_enabled_flags(reversed, params),
              (EffectFlags{false, true, true, false, true, true, false}));
    // Here flags go by position in the list passed in. The filter is last in the reversed order,
    // so it changes the last flag; the default flags read the same both ways and couldn't show
    // this.
    params.filter.on.set_value(true);
    EXPECT_EQ(effect_enabled_flags(reversed, params),
              (EffectFlags{false, true, true, false, true, true, true}));
}

TEST(ChainConfig, OrderChangesNameEverySlotWithItsNormalizedValue) {
    FxParams params = new_fx_params(default_fx_settings);
    const EffectOrder order{EffectKind::Reverb, EffectKind::Filter,  EffectKind::Distortion,
                            EffectKind::Chorus, EffectKind::Flanger, EffectKind::Delay,
                            EffectKind::Eq};
    const platform::plugin::ParamChangeList changes = order_to_param_changes(params, order);
    // The ids in the requested order, with the eighth slot emptied because there are only seven
    // effects.
    const std::array<float, 8> expected{6, 1, 2, 3, 4, 5, 7, 0};
    ASSERT_EQ(changes.size(), 8u);
    for (std::size_t k = 0; k < changes.size(); ++k) {
        EXPECT_EQ(changes[k].param, platform::plugin::ParamRef(params.order[k]));
        EXPECT_EQ(changes[k].param.kind(), platform::plugin::ParamKind::Int);
        // Slots normalize over 0 to 15, so reverb's id 6 is sent as 6 / 15 = 0.4.
        EXPECT_NEAR(changes[k].value, expected[k] / 15.0f, 1e-6f) << k;
    }
}

// Applying the changes as the editor does and reading the slots back gives the same order.
TEST(ChainConfig, OrderRoundTripsThroughTheSlotParameters) {
    FxParams params = new_fx_params(default_fx_settings);
    EffectOrder order = default_effect_order;
    int tested = 0;
    do {
        for (const platform::plugin::ParamChange& change : order_to_param_changes(params, order)) {
            ASSERT_TRUE(change.param.set_normalized(change.value));
        }
        ASSERT_EQ(chain_order_from_params(params), order);
        // next_permutation returns false after the last arrangement, so starting from the sorted
        // default order visits all 7! = 5040. A default that wasn't sorted would give a smaller
        // count.
        ++tested;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(tested, 5040);
}

TEST(ChainConfig, FewerIdsLeaveTheLaterSlotsEmpty) {
    FxParams params = new_fx_params(default_fx_settings);
    const std::array<EffectKind, 2> ids{EffectKind::Delay, EffectKind::Chorus};
    for (const platform::plugin::ParamChange& change : order_to_param_changes(params, ids)) {
        change.param.set_normalized(change.value);
    }
    EXPECT_EQ(params.order[0].value(), 5);
    EXPECT_EQ(params.order[1].value(), 3);
    // Slots beyond the given ids are cleared, not left at their old values, which could otherwise
    // bring back a stale order. Reading back still appends the five unlisted effects in default
    // order.
    EXPECT_EQ(params.order[2].value(), 0);
    EXPECT_EQ(chain_order_from_params(params),
              (EffectOrder{EffectKind::Delay, EffectKind::Chorus, EffectKind::Filter,
                           EffectKind::Distortion, EffectKind::Flanger, EffectKind::Reverb,
                           EffectKind::Eq}));
}

TEST(ChainConfig, BlockAndSampleCallsDoNotAllocate) {
    FxParams params = new_fx_params(default_fx_settings);
    EffectsChain chain = new_effects_chain(48000.0f);
    // These three are off by default; with them on, all seven effects are enabled in the measured
    // loop.
    for (auto* on : {&params.filter.on, &params.flanger.on, &params.eq.on}) {
        on->set_value(true);
    }
    params.delay.sync.set_plain(5);
    std::size_t allocations = 0;
    {
        // Counting starts after the parameters and the chain are built, since their setup may
        // allocate.
        vorlane::testing::AllocationCounter counter;
        for (int block = 0; block < 20; ++block) {
            // Changes one slot per block so that the order is worked out anew. The ids run from 0
            // to 8, which takes in the empty slot and an id that names no effect.
            params.order[block % 8].set_plain(block % 9);
            configure_effects_chain(params, chain);
            for (int i = 0; i < 128; ++i) {
                FxSettings s = next_fx_settings(params, 128.0f);
                // Fixes the three mixes at one half, whatever the parameters give, so these
                // effects contribute to the output.
                s.reverb_mix = s.delay_mix = s.chorus_mix = 0.5f;
                process_effects(chain, 0.1f, 0.2f, s);
            }
        }
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0u);
}

} // namespace
} // namespace tamsel
