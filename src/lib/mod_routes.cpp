#include "src/lib/mod_routes.hpp"

namespace vorlane {

namespace {

using tamsel::ModSource;
using tamsel::ModTarget;

constexpr std::uint32_t kTwoWaySources =
    1u << source_index(ModSource::Lfo1) | 1u << source_index(ModSource::Lfo2) |
    1u << source_index(ModSource::KeyTrack) | 1u << source_index(ModSource::PitchBend) |
    1u << source_index(ModSource::Random);

constexpr std::uint32_t kChainTargets =
    1u << target_index(ModTarget::StrikePos) | 1u << target_index(ModTarget::StrikeWidth) |
    1u << target_index(ModTarget::Tension) | 1u << target_index(ModTarget::Stiffness) |
    1u << target_index(ModTarget::Damping) | 1u << target_index(ModTarget::Weight) |
    1u << target_index(ModTarget::ScanRate) | 1u << target_index(ModTarget::DrivePos);
static_assert(kTwoWaySources == 0x2AC && kChainTargets == 0x17CC0);

constexpr std::int64_t kLastTarget = tamsel::mod_target_count - 1;

} // namespace

bool route_is_active(const ModRoute& route) {
    return !route.bypass && route.target != 0 && route.amount != 0.0f;
}

ModRoute route_from_slot(std::int64_t source, std::int64_t target, float amount, std::int64_t via,
                         bool flip, bool bypass) {
    ModRoute r;
    r.source = source >= 1 && source < static_cast<std::int64_t>(kSourceCount)
                   ? static_cast<std::uint8_t>(source)
                   : 0;
    r.target = target >= 1 && target <= kLastTarget ? static_cast<std::uint8_t>(target) : 0;
    r.via = via >= 1 && via <= static_cast<std::int64_t>(kSourceCount)
                ? static_cast<std::uint8_t>(via - 1)
                : kNoVia;
    r.amount = amount;
    r.flip = flip;
    r.bypass = bypass;
    return r;
}

namespace {

template <typename AmountOf>
ModRouteTable route_table(const tamsel::ModMatrixParams& matrix, AmountOf amount_of) {
    ModRouteTable table{};
    for (std::size_t i = 0; i < kRouteCount; ++i) {
        const tamsel::ModSlotParams& slot = matrix.slots[i];
        table[i] = route_from_slot(slot.source.value(), slot.target.value(), amount_of(i),
                                   slot.via.value(), slot.flip.value(), slot.bypass.value());
    }
    return table;
}

} // namespace

ModRouteTable smoothed_route_table(tamsel::ModMatrixParams& matrix) {
    return route_table(matrix,
                       [&](std::size_t i) { return matrix.slots[i].amount.next_smoothed(); });
}

ModRouteTable route_table_now(const tamsel::ModMatrixParams& matrix) {
    return route_table(matrix, [&](std::size_t i) { return matrix.slots[i].amount.value(); });
}

ActiveRoutes active_routes(const ModRouteTable& routes) {
    ActiveRoutes out;
    for (const ModRoute& r : routes) {
        // Targets past the table would write outside it; they count as none.
        if (!route_is_active(r) || r.target > kLastTarget) {
            continue;
        }
        const std::uint8_t source = r.source < kSourceCount ? r.source : 0;
        using Flip = ActiveRoutes::Flip;
        const Flip flip = !r.flip                                ? Flip::None
                          : (kTwoWaySources >> source & 1u) != 0 ? Flip::TwoWay
                                                                 : Flip::OneWay;
        const std::uint8_t via = r.via < kSourceCount ? r.via : kNoVia;
        out.entries[out.count++] = {r.amount, source, r.target, via, flip};
        out.sources_read |= 1u << source;
        if (via != kNoVia) {
            out.sources_read |= 1u << via;
        }
    }
    return out;
}

TargetValues evaluate_routes(const SourceValues& sources, const ActiveRoutes& routes) {
    TargetValues targets{};
    for (std::size_t i = 0; i < routes.count; ++i) {
        const ActiveRoutes::Entry& r = routes.entries[i];
        float x = sources[r.source];
        if (r.flip == ActiveRoutes::Flip::TwoWay) {
            x = (x + 1.0f) * 0.5f;
        } else if (r.flip == ActiveRoutes::Flip::OneWay) {
            x = 2.0f * x - 1.0f;
        }
        if (r.via != kNoVia) {
            x *= sources[r.via];
        }
        targets[r.target] += r.amount * x;
    }
    return targets;
}

TargetValues evaluate_routes(const SourceValues& sources, const ModRouteTable& routes) {
    return evaluate_routes(sources, active_routes(routes));
}

bool routes_reach_chain(const ActiveRoutes& routes) {
    for (std::size_t i = 0; i < routes.count; ++i) {
        const std::uint8_t target = routes.entries[i].target;
        if (target <= 16 && (kChainTargets >> target & 1u) != 0) {
            return true;
        }
    }
    return false;
}

bool routes_reach_chain(const ModRouteTable& routes) {
    return routes_reach_chain(active_routes(routes));
}

} // namespace vorlane
