// Build-time guarantees on the choice tables: a duplicate id would make a saved project restore
// the wrong option, a duplicate name would make host text ambiguous.
#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/params/mod_choices.hpp"

namespace tamsel {
namespace {

// Each entry is compared only with the ones after it, so every pair is checked once. A repeat
// matters because ChoiceTable's find returns the first match, which would leave the later entry
// out of reach by that text.
constexpr bool unique_field(ChoiceTable table, std::string_view ChoiceEntry::*field) {
    const auto entries = table.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[i].*field == entries[j].*field) {
                return false;
            }
        }
    }
    return true;
}

template <class E> constexpr bool well_formed() {
    constexpr ChoiceTable table = choice_table<E>();
    // preset_text is left out on purpose: it may be empty in every entry of a table, as in the
    // factory presets, and would then count as a duplicate.
    return table.size() > 0 && unique_field(table, &ChoiceEntry::id) &&
           unique_field(table, &ChoiceEntry::name);
}

static_assert(well_formed<StrikeShape>());
static_assert(well_formed<RetriggerMode>());
static_assert(well_formed<Boundary>());
static_assert(well_formed<LfoShape>());
static_assert(well_formed<ScanPath>());
static_assert(well_formed<ScanStride>());
static_assert(well_formed<SyncDivision>());
static_assert(well_formed<LfoStartPhase>());
static_assert(well_formed<FilterMode>());
static_assert(well_formed<ModSource>());
static_assert(well_formed<ModVia>());
static_assert(well_formed<ModTarget>());
static_assert(well_formed<FactoryPresetChoice>());

// A value is its table index, so the last enumerator plus one must equal the row count. Appending
// an enumerator means adding its row and naming the new last one here.
static_assert(choice_table<ModTarget>().size() ==
              static_cast<std::size_t>(ModTarget::FxEqHighGain) + 1);
static_assert(choice_table<ModVia>().size() == static_cast<std::size_t>(ModVia::Breath) + 1);
static_assert(choice_table<SyncDivision>().size() == sync_beats_per_cycle.size());

} // namespace
} // namespace tamsel
