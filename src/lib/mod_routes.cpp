/*
 * Decodes modulation slots into compact route lists and sums their contributions per target.
 * add_if_active drops inactive routes and resolves flip and via into plain arithmetic, then
 * classify sorts each entry as steady or moving. sum_routes evaluates the whole list, while
 * refresh_steady_sums covers only the steady part, which a voice keeps until the routes' serial or
 * a steady input changes. Entries have to arrive in slot order, since classify judges each one by
 * the moving targets gathered so far.
 */
#include "src/lib/mod_routes.hpp"

#include <algorithm>
#include <emmintrin.h>

namespace vorlane {

namespace {

using tamsel::ModSource;
using tamsel::ModTarget;

// Sources whose flip is (x + 1) · 0.5 rather than 2x − 1; the bits are ModSource indices 2, 3, 5,
// 7 and 9.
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

ModRoute route_from_slot(std::int64_t source, std::int64_t target, float amount, std::int64_t via,
                         bool flip, bool bypass) {
    ModRoute r;
    r.source = source >= 1 && source < static_cast<std::int64_t>(kSourceCount)
                   ? static_cast<std::uint8_t>(source)
                   : 0;
    r.target = target >= 1 && target <= kLastTarget ? static_cast<std::uint8_t>(target) : 0;
    // Via choices run one ahead of the source indices, 0 being no via: choice 3 becomes source 2,
    // and 11, the last, becomes 10. Anything else, negative numbers included, ends up as kNoVia.
    r.via = via >= 1 && via <= static_cast<std::int64_t>(kSourceCount)
                ? static_cast<std::uint8_t>(via - 1)
                : kNoVia;
    r.amount = amount;
    r.flip = flip;
    r.bypass = bypass;
    return r;
}

ModRouteTable route_table_now(const tamsel::ModMatrixParams& matrix) {
    ModRouteTable table{};
    for (std::size_t i = 0; i < kRouteCount; ++i) {
        const tamsel::ModSlotParams& slot = matrix.slots[i];
        table[i] = route_from_slot(slot.source.value(), slot.target.value(), slot.amount.value(),
                                   slot.via.value(), slot.flip.value(), slot.bypass.value());
    }
    return table;
}

namespace {

// The multiply-add of each flip form: none, one-way, two-way.
struct FlipForm {
    float scale;
    float offset;
};
constexpr FlipForm kFlipForms[] = {{1.0f, 0.0f}, {2.0f, -1.0f}, {0.5f, 0.5f}};

constexpr std::uint32_t kSourceBits = (1u << kSourceCount) - 1;
constexpr std::uint32_t kSteadyInputBits =
    ((1u << (kUnitSlot + 1)) - 1) & ~((1u << kFirstSteadyInput) - 1);
static_assert(kFirstSteadyInput == 4 && kSteadyInputBits == 0xFF0);

bool reaches_chain(std::uint8_t target) {
    // The range test comes first because targets run to 42, and shifting a 32-bit mask by 32 or
    // more is undefined.
    return target <= 16 && (kChainTargets >> target & 1u) != 0;
}

// The targets that add into the entry's voice slot: its own, or every effect target.
std::uint64_t voice_slot_targets(const ActiveRoutes::Entry& e) {
    // Effect targets share one voice slot, so an earlier moving route to any of them counts as a
    // predecessor; the mask then covers bits 20 to 63.
    return e.voice_slot == kVoiceEffectSlot ? ~((std::uint64_t{1} << kVoiceEffectSlot) - 1)
                                            : std::uint64_t{1} << e.target;
}

void classify(ActiveRoutes& out, std::uint8_t index) {
    const ActiveRoutes::Entry& e = out.entries[index];
    // A route without a via reads the unit slot, whose bit is in the mask, so it passes the via
    // test. The target test keeps float additions in slot order: if LFO 1 drives Tension and a
    // later slot sends velocity there, the velocity route becomes moving too, because steady sums
    // are added before moving ones.
    const bool steady = (kSteadyInputBits >> e.source & 1u) != 0 &&
                        (kSteadyInputBits >> e.via & 1u) != 0 &&
                        (out.moving_targets >> e.target & 1u) == 0;
    if (steady) {
        out.steady_entries[out.steady_count++] = index;
    } else {
        auto& moving = out.moving_entries;
        if ((out.moving_targets & voice_slot_targets(e)) == 0) {
            // Opens a gap after the firsts by moving the others up one place: when D arrives,
            // firsts A B and other C become A B D C. The ranges overlap towards the right, hence
            // the backward copy; at most eight routes arrive, so the shifted end stays inside the
            // array.
            std::copy_backward(moving.begin() + out.moving_first_count,
                               moving.begin() + out.moving_count,
                               moving.begin() + out.moving_count + 1);
            moving[out.moving_first_count++] = e;
        } else {
            moving[out.moving_count] = e;
        }
        ++out.moving_count;
        // Set only after the test for a first, which must see earlier routes alone; otherwise no
        // route would ever count as a first.
        out.moving_targets |= std::uint64_t{1} << e.target;
        out.moving_reach_chain |= reaches_chain(e.target);
        out.moving_plain &= e.via == kUnitSlot && e.scale == 1.0f && e.offset == 0.0f;
    }
}

// Appends the route when it is active.
void add_if_active(ActiveRoutes& out, const ModRoute& r) {
    // Targets past the table would write outside it; they count as none.
    if (!route_is_active(r) || r.target > kLastTarget) {
        return;
    }
    const std::uint8_t source = r.source < kSourceCount ? r.source : 0;
    // kNoVia, being 255, falls to the unit slot, whose input is 1, so route_value multiplies by
    // the via without a branch.
    const std::uint8_t via = r.via < kSourceCount ? r.via : kUnitSlot;
    // A flipped velocity of 0.25 gives 0.25 · 2 − 1 = −0.5; a flipped LFO at −1 gives −1 · 0.5 +
    // 0.5 = 0.
    const FlipForm form = kFlipForms[r.flip ? 1 + (kTwoWaySources >> source & 1u) : 0];
    const auto index = static_cast<std::uint8_t>(out.count++);
    ActiveRoutes::Entry& e = out.entries[index];
    e.amount = r.amount;
    e.scale = form.scale;
    e.offset = form.offset;
    e.source = source;
    e.via = via;
    e.target = r.target;
    e.voice_slot = r.target < kVoiceEffectSlot ? r.target : kVoiceEffectSlot;
    out.sources_read |= (1u << source | 1u << via) & kSourceBits;
    classify(out, index);
}

} // namespace

ActiveRoutes active_routes(const ModRouteTable& routes) {
    ActiveRoutes out;
    for (const ModRoute& r : routes) {
        add_if_active(out, r);
    }
    return out;
}

ActiveRoutes smoothed_active_routes(tamsel::ModMatrixParams& matrix) {
    ActiveRoutes out;
    for (tamsel::ModSlotParams& slot : matrix.slots) {
        // The smoother steps before the test, so the amount of a bypassed slot keeps moving and is
        // up to date when the bypass ends.
        const float amount = slot.amount.next_smoothed();
        // Inactive whatever the other choices say, so they need no decoding.
        if (amount == 0.0f || slot.bypass.value()) {
            continue;
        }
        add_if_active(out,
                      route_from_slot(slot.source.value(), slot.target.value(), amount,
                                      slot.via.value(), slot.flip.value(), slot.bypass.value()));
    }
    return out;
}

namespace {

// Vector stores: for these sizes the compiler's own choice is a string store, which costs more.
template <std::size_t N> void clear_targets(std::array<float, N>& out) {
    static_assert(N % 4 == 0);
    for (std::size_t i = 0; i < N; i += 4) {
        _mm_storeu_ps(&out[i], _mm_setzero_ps());
    }
}

// Every route adds into out[its slot], in slot order, after out is cleared.
template <std::size_t N>
void sum_routes(const RouteInputs& inputs, const ActiveRoutes& routes,
                std::uint8_t ActiveRoutes::Entry::*slot, std::array<float, N>& out) {
    clear_targets(out);
    for (std::size_t i = 0; i < routes.count; ++i) {
        const ActiveRoutes::Entry& r = routes.entries[i];
        out[r.*slot] += route_value(inputs, r);
    }
}

} // namespace

void evaluate_routes_into(const RouteInputs& inputs, const ActiveRoutes& routes,
                          TargetValues& out) {
    sum_routes(inputs, routes, &ActiveRoutes::Entry::target, out);
}

TargetValues evaluate_routes(const SourceValues& sources, const ActiveRoutes& routes) {
    TargetValues targets;
    evaluate_routes_into(route_inputs(sources), routes, targets);
    return targets;
}

void refresh_steady_sums(VoiceRouteSums& sums, const RouteInputs& inputs,
                         const ActiveRoutes& routes) {
    clear_targets(sums.steady);
    for (std::size_t k = 0; k < routes.steady_count; ++k) {
        const ActiveRoutes::Entry& r = routes.entries[routes.steady_entries[k]];
        sums.steady[r.voice_slot] += route_value(inputs, r);
    }
    // Inputs and serial are stored with the sums they produced: follow_steady_sums compares both
    // to decide whether the sums still hold.
    std::copy(inputs.begin() + kFirstSteadyInput, inputs.end(), sums.steady_inputs.begin());
    sums.routes_serial = routes.serial;
    ++sums.generation;
}

TargetValues evaluate_routes(const SourceValues& sources, const ModRouteTable& routes) {
    return evaluate_routes(sources, active_routes(routes));
}

bool routes_reach_chain(const ActiveRoutes& routes) {
    for (std::size_t i = 0; i < routes.count; ++i) {
        const std::uint8_t target = routes.entries[i].target;
        if (reaches_chain(target)) {
            return true;
        }
    }
    return false;
}

bool routes_reach_chain(const ModRouteTable& routes) {
    return routes_reach_chain(active_routes(routes));
}

} // namespace vorlane
