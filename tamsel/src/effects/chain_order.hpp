#pragma once

#include "tamsel/src/effects/effect_kind.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace tamsel {

inline constexpr std::size_t order_slot_count = 8;
inline constexpr std::int32_t order_slot_max = 15;

// The order-slot parameters' values: v in 1..7 places effect v - 1, 0 and above 7 leave the
// place empty.
using OrderSlotValues = std::array<std::int32_t, order_slot_count>;

// Each effect once: the slots' effects in slot order (first occurrence wins), then the missing
// ones ascending. Any thread; never allocates.
EffectOrder normalize_chain_order(const OrderSlotValues& slots);

// The slot values that store ids (up to 8; further ids are ignored) in slot order.
OrderSlotValues order_slot_values(std::span<const EffectKind> ids);

} // namespace tamsel
