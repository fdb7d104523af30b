/*
 * Converts between effect orders and one-based slot numbers, checking both directions. Fixed cases
 * cover slot lists with gaps, repeats and numbers out of range, and effect lists shorter or longer
 * than the slots. The last test sends each permutation of the default order out and back.
 */
#include "tamsel/src/effects/chain_order.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tamsel {
namespace {

EffectOrder ids(std::initializer_list<int> values) {
    EffectOrder order{};
    std::size_t i = 0;
    for (int v : values) {
        order[i++] = static_cast<EffectKind>(v);
    }
    return order;
}

TEST(ChainOrder, SlotValuesNormalizeToEachEffectOnce) {
    struct Case {
        OrderSlotValues slots;
        EffectOrder expected;
    };
    // Slot value n names effect n - 1. Zeros, numbers outside 1 to 7 and repeats are dropped, and
    // effects left unnamed follow in default order: {3, 3, 1, 0, 9, 2, 7, 5} gives 2, 0, 1, 6, 4,
    // then the missing 3 and 5.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 0}, default_effect_order},
        {{3, 3, 1, 0, 9, 2, 7, 5}, ids({2, 0, 1, 6, 4, 3, 5})},
        {{0, 0, 0, 0, 0, 0, 0, 0}, default_effect_order},
        {{15, 8, -1, 7, 7, 7, 7, 7}, ids({6, 0, 1, 2, 3, 4, 5})},
        {{7, 6, 5, 4, 3, 2, 1, 1}, ids({6, 5, 4, 3, 2, 1, 0})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalize_chain_order(c.slots), c.expected);
    }
}

TEST(ChainOrder, SlotValuesOfAnOrder) {
    const EffectOrder order = ids({5, 0, 1, 2, 3, 4, 6});
    EXPECT_EQ(order_slot_values(order), (OrderSlotValues{6, 1, 2, 3, 4, 5, 7, 0}));
    const std::vector<EffectKind> short_list{EffectKind::Eq, EffectKind::Filter};
    EXPECT_EQ(order_slot_values(short_list), (OrderSlotValues{7, 1, 0, 0, 0, 0, 0, 0}));
    const std::vector<EffectKind> long_list(9, EffectKind::Reverb);
    EXPECT_EQ(order_slot_values(long_list), (OrderSlotValues{6, 6, 6, 6, 6, 6, 6, 6}));
}

TEST(ChainOrder, EveryPermutationRoundTrips) {
    // next_permutation returns false once it wraps to ascending order, so the count reaches 7! =
    // 5040 only if the default order starts out ascending.
    EffectOrder order = default_effect_order;
    int permutations = 0;
    do {
        ASSERT_EQ(normalize_chain_order(order_slot_values(order)), order);
        ++permutations;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(permutations, 5040);
}

} // namespace
} // namespace tamsel
