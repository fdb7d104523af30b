/*
 * Converts between stored slot values and a complete effect order, with no state kept between
 * calls.
 */
#include "tamsel/src/effects/chain_order.hpp"

namespace tamsel {

EffectOrder normalize_chain_order(const OrderSlotValues& slots) {
    EffectOrder order{};
    EffectFlags placed{};
    std::size_t count = 0;
    auto place = [&](std::size_t id) {
        if (count < effect_count && !placed[id]) {
            placed[id] = true;
            order[count++] = static_cast<EffectKind>(id);
        }
    };
    for (std::int32_t value : slots) {
        if (value >= 1 && value <= static_cast<std::int32_t>(effect_count)) {
            place(static_cast<std::size_t>(value - 1));
        }
    }
    // Slots 3, 3, 1 and five zeros have placed ids 2 and 0 by now; this pass appends 1, 3, 4, 5
    // and 6.
    for (std::size_t id = 0; id < effect_count; ++id) {
        place(id);
    }
    return order;
}

OrderSlotValues order_slot_values(std::span<const EffectKind> ids) {
    OrderSlotValues slots{};
    for (std::size_t k = 0; k < slots.size() && k < ids.size(); ++k) {
        // The added 1 keeps 0 free to mean an empty slot.
        slots[k] = static_cast<std::int32_t>(effect_index(ids[k])) + 1;
    }
    return slots;
}

} // namespace tamsel
