/*
 * Builds the table of factory records once, at first use, and hands out its rows by value, so a
 * caller may edit what it gets without touching the bank. A second step completes such a copy with
 * routes for the performance controllers its row does not use.
 */
#include "tamsel/src/presets/factory_bank.hpp"

#include "tamsel/src/presets/factory_rows.hpp"

namespace tamsel {
namespace {

const FactoryBank& bank() {
    static const FactoryBank rows = [] {
        // A row that no put function writes stays value-initialised.
        FactoryBank b{};
        b[0] = init_preset_record;
        put_bass_rows(b);
        put_lead_rows(b);
        put_keys_rows(b);
        put_pluck_rows(b);
        put_bell_rows(b);
        put_percussion_rows(b);
        put_strings_rows(b);
        put_brass_rows(b);
        put_vocal_rows(b);
        put_pad_rows(b);
        put_drone_rows(b);
        put_fx_rows(b);
        return b;
    }();
    return rows;
}

bool source_present(const PresetRecord& r, ModSource source) {
    for (const PresetRoute& route : r.routes) {
        if (route.active() && route.source == static_cast<std::uint8_t>(source)) {
            return true;
        }
    }
    return false;
}

void add_to_free_slot(PresetRecord& r, PresetRoute route) {
    for (PresetRoute& slot : r.routes) {
        if (!slot.active()) {
            slot = route;
            return;
        }
    }
}

} // namespace

// An index at or past factory_preset_count yields row 0 instead of reading out of bounds.
PresetRecord factory_preset_record(std::uint8_t index) {
    return bank()[index < factory_preset_count ? index : 0];
}

PresetRecord with_default_routes(PresetRecord r) {
    // Decided on the record as given, before anything is added.
    const bool no_velocity = !source_present(r, ModSource::Velocity);
    const bool no_mod_wheel = !source_present(r, ModSource::ModWheel);
    const bool no_aftertouch = !source_present(r, ModSource::Aftertouch);
    if (no_velocity) {
        add_to_free_slot(r, preset_route(ModSource::Velocity, ModTarget::FilterCutoff, 0.15f));
    }
    if (no_mod_wheel) {
        add_to_free_slot(r, preset_route(ModSource::ModWheel, ModTarget::DriveDepth, 0.6f));
    }
    if (no_aftertouch) {
        const ModTarget target =
            r.bow_pressure > 0.0f ? ModTarget::BowPressure : ModTarget::DriveDepth;
        add_to_free_slot(r, preset_route(ModSource::Aftertouch, target, 0.4f));
    }
    // Tests the flag from the top, since source_present may now find the velocity route added
    // above. Coming last, this second velocity route is the one dropped when a record lacking all
    // three controllers has just three free slots.
    if (no_velocity) {
        add_to_free_slot(r, preset_route(ModSource::Velocity, ModTarget::StrikeWidth, -0.2f));
    }
    return r;
}

PresetRecord factory_preset_with_default_routes(std::uint8_t index) {
    return with_default_routes(factory_preset_record(index));
}

} // namespace tamsel
