#pragma once

#include "src/lib/serial_number.hpp"
#include "tamsel/src/params/mod_choices.hpp"
#include "tamsel/src/params/mod_slot_params.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <emmintrin.h>

namespace vorlane {

inline constexpr std::size_t kSourceCount = tamsel::mod_source_count;
inline constexpr std::size_t kTargetSlots = 64;
inline constexpr std::size_t kRouteCount = 8;
inline constexpr std::uint8_t kNoVia = 255;

constexpr std::size_t target_index(tamsel::ModTarget t) {
    return static_cast<std::size_t>(t);
}
constexpr std::size_t source_index(tamsel::ModSource s) {
    return static_cast<std::size_t>(s);
}

using SourceValues = std::array<float, kSourceCount>;
using TargetValues = std::array<float, kTargetSlots>;

// The sources as routes read them: the slot after them holds 1, the factor of a route without a
// via.
inline constexpr std::uint8_t kUnitSlot = kSourceCount;
using RouteInputs = std::array<float, kSourceCount + 1>;

// The inputs from here on hold still through a note: velocity, key, the controllers, random, the
// unit slot.
inline constexpr std::size_t kFirstSteadyInput = source_index(tamsel::ModSource::Velocity);

// The targets a voice reads itself (those before the effect targets); every effect target adds
// into the slot after them, which nothing reads. Whole vectors of four, to clear.
inline constexpr std::uint8_t kVoiceEffectSlot = target_index(tamsel::ModTarget::FxFilterCutoff);
inline constexpr std::size_t kVoiceTargetSlots = 24;
static_assert(kVoiceEffectSlot < kVoiceTargetSlots && kVoiceTargetSlots % 4 == 0);
using VoiceTargets = std::array<float, kVoiceTargetSlots>;

// One modulation slot in the form the engine evaluates.
struct ModRoute {
    float amount = 0.0f;
    std::uint8_t target = 0;   // ModTarget 1..42; 0 does nothing
    std::uint8_t via = kNoVia; // second ModSource, or none
    std::uint8_t source = 0;
    bool flip = false;
    bool bypass = false;
};

using ModRouteTable = std::array<ModRoute, kRouteCount>;

// The 11 source values in ModSource order; key track is (key - 60)/60.
struct SourceInputs {
    float env1, env2, lfo1, lfo2, velocity;
    std::uint8_t key;
    float mod_wheel, pitch_bend, aftertouch, random, breath;
};

// Key track for every key, worked out once (the compiler rounds as the processor does).
inline constexpr std::array<float, 256> kKeyTracks = [] {
    std::array<float, 256> tracks{};
    for (std::size_t key = 0; key < tracks.size(); ++key) {
        tracks[key] = (static_cast<float>(key) - 60.0f) / 60.0f;
    }
    return tracks;
}();

// The sources as routes read them, with the unit slot after them. Inline: every voice builds them
// every sample.
inline RouteInputs route_inputs(const SourceInputs& in) {
    return {in.env1,      in.env2,       in.lfo1,       in.lfo2,   in.velocity, kKeyTracks[in.key],
            in.mod_wheel, in.pitch_bend, in.aftertouch, in.random, in.breath,   1.0f};
}

inline SourceValues source_values(const SourceInputs& in) {
    const RouteInputs all = route_inputs(in);
    SourceValues sources;
    std::copy_n(all.begin(), kSourceCount, sources.begin());
    return sources;
}

inline RouteInputs route_inputs(const SourceValues& sources) {
    RouteInputs in;
    std::copy(sources.begin(), sources.end(), in.begin());
    in[kUnitSlot] = 1.0f;
    return in;
}

// Not bypassed, aimed somewhere, and an amount that is not exactly 0 (NaN counts as not 0).
// Inline: every slot is checked every sample.
inline bool route_is_active(const ModRoute& route) {
    return !route.bypass && route.target != 0 && route.amount != 0.0f;
}

// Slot choice values to a route, mapping out-of-range values to Env 1 / none / no via.
ModRoute route_from_slot(std::int64_t source, std::int64_t target, float amount, std::int64_t via,
                         bool flip, bool bypass);

// The slots' current values; touches no smoother (note starts, the preset text).
ModRouteTable route_table_now(const tamsel::ModMatrixParams& matrix);

// The active routes of a table in slot order, their indices made safe and the flip resolved, so
// each voice of a sample visits only those, without a branch.
struct ActiveRoutes {
    // The flip is a multiply-add that gives exactly what its formula does: (x + 1)·0.5 as
    // x·0.5 + 0.5, 2x − 1 as x·2 + (−1), no flip as x·1 + 0 (only −0 turns into +0, and a target's
    // sum, starting at +0, cannot tell them apart).
    struct Entry {
        float amount;
        float scale;
        float offset;
        std::uint8_t source;
        std::uint8_t via; // a source index, or kUnitSlot
        std::uint8_t target;
        std::uint8_t voice_slot; // the target, or the effect slot of VoiceTargets
    };
    std::array<Entry, kRouteCount> entries{};
    std::size_t count = 0;
    std::uint32_t sources_read = 0; // bit per source index, as source or via
    // Entries whose source and via hold still through a note (velocity, key, random, the
    // controllers) and that come before every other route to their target: a voice keeps their
    // sums while those inputs hold. The rest ("moving") it sums every sample, after them.
    std::array<std::uint8_t, kRouteCount> steady_entries{};
    std::size_t steady_count = 0;
    // Copies of the moving entries, which a voice reads every sample without going through an
    // index: first those that are the first moving one to their voice slot, which start over from
    // the steady sum, then the others in slot order. Moved ahead, each first still comes before
    // the other routes to its slot, and only routes to one slot add in an order.
    std::array<Entry, kRouteCount> moving_entries{};
    std::size_t moving_first_count = 0;
    std::size_t moving_count = 0;
    std::uint64_t moving_targets = 0; // bit per target a moving entry reaches
    bool moving_reach_chain = false;
    // No moving entry has a via or a flip (or there is none).
    bool moving_plain = true;
    // Every decode gets a number of its own (copies keep it), so a voice can tell the routes its
    // kept sums came from without comparing them.
    std::uint64_t serial = next_serial_number();

    bool reads(tamsel::ModSource s) const { return (sources_read >> source_index(s) & 1u) != 0; }
};
ActiveRoutes active_routes(const ModRouteTable& routes);
// Audio thread, once per sample: each slot's amount smoother advances one step, and the slots'
// active routes are decoded without building the table.
ActiveRoutes smoothed_active_routes(tamsel::ModMatrixParams& matrix);

// Sums every active route's contribution per target, in slot order; nothing is limited here.
void evaluate_routes_into(const RouteInputs& inputs, const ActiveRoutes& routes, TargetValues& out);
TargetValues evaluate_routes(const SourceValues& sources, const ActiveRoutes& routes);
TargetValues evaluate_routes(const SourceValues& sources, const ModRouteTable& routes);

// A voice's route sums. `steady` holds the sums of the steady routes; they are summed anew when
// the decoded routes change (routes_serial differs from the routes' serial) or any steady input
// changes (steady_inputs differ), and each refresh counts up `generation`, which tells the held
// voice values to follow. Its group adds the moving routes to them in lanes (route_lanes.hpp).
struct VoiceRouteSums {
    VoiceTargets steady{};
    std::array<float, kSourceCount + 1 - kFirstSteadyInput> steady_inputs{};
    std::uint64_t routes_serial = 0; // serials start at 1: 0 is nothing kept yet
    std::uint64_t generation = 0;    // counts the refreshes of `steady`
};
// One route's contribution, of one voice's inputs or of a group's lanes of them (`out` so that
// no vector is returned where the build's own are narrower). Inline: every moving route is summed
// every sample.
template <class Inputs, class Value>
inline void route_value_to(const Inputs& in, const ActiveRoutes::Entry& r, Value& out) {
    out = r.amount * ((in[r.source] * r.scale + r.offset) * in[r.via]);
}
inline float route_value(const RouteInputs& in, const ActiveRoutes::Entry& r) {
    float value;
    route_value_to(in, r, value);
    return value;
}

// Sums the steady routes anew for `inputs` and `routes`.
void refresh_steady_sums(VoiceRouteSums& sums, const RouteInputs& inputs,
                         const ActiveRoutes& routes);

// The steady inputs as bits: equal bits give equal sums. The vectors are built from the elements:
// the inputs were just stored a float at a time, and a wider load would wait for those stores.
inline bool same_steady_inputs(const VoiceRouteSums& sums, const RouteInputs& inputs) {
    static_assert(kSourceCount + 1 - kFirstSteadyInput == 8, "two vectors of four");
    const auto* in = inputs.data() + kFirstSteadyInput;
    const auto* kept = reinterpret_cast<const __m128i*>(sums.steady_inputs.data());
    const __m128i low = _mm_cmpeq_epi32(_mm_castps_si128(_mm_setr_ps(in[0], in[1], in[2], in[3])),
                                        _mm_loadu_si128(kept));
    const __m128i high = _mm_cmpeq_epi32(_mm_castps_si128(_mm_setr_ps(in[4], in[5], in[6], in[7])),
                                         _mm_loadu_si128(kept + 1));
    return _mm_movemask_epi8(_mm_and_si128(low, high)) == 0xFFFF;
}

// Brings `sums.steady` to `inputs` and `routes`; true when it summed them anew. `steady_may_differ`
// false: the steady inputs are those of the last call, which left them equal to the kept ones.
// Inline: every voice, every sample; the refresh, rare, is not.
inline bool follow_steady_sums(const RouteInputs& inputs, const ActiveRoutes& routes,
                               VoiceRouteSums& sums, bool steady_may_differ) {
    if (sums.routes_serial == routes.serial &&
        !(steady_may_differ && !same_steady_inputs(sums, inputs))) [[likely]] {
        return false;
    }
    refresh_steady_sums(sums, inputs, routes);
    return true;
}

// True when an active route reaches one of the targets that shape the chain, so voices cannot
// share the sample-wide chain settings.
bool routes_reach_chain(const ActiveRoutes& routes);
bool routes_reach_chain(const ModRouteTable& routes);

} // namespace vorlane
