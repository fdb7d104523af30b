#pragma once

// The bank's rows, one file per type. A row starts from its type's base sound and sets what
// makes it itself; every value of a row is edited in that one place.

#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/preset_record.hpp"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

namespace tamsel {

using FactoryBank = std::array<PresetRecord, factory_preset_count>;

// The bank index of a preset id; an unknown id stops the build.
consteval std::uint8_t row(std::string_view id) {
    const auto index = choice_table<FactoryPresetChoice>().find_id(id);
    if (!index) {
        throw std::invalid_argument("no factory preset with this id");
    }
    return static_cast<std::uint8_t>(*index);
}

// Init as every other row shares it: no level compensation, idle slots Env 2 to none.
constexpr PresetRecord factory_row_base() {
    PresetRecord r;
    for (std::size_t slot = 1; slot < r.routes.size(); ++slot) {
        r.routes[slot] = preset_route(ModSource::Env2, ModTarget::None, 0.0f);
    }
    r.level_comp = 0.0f;
    return r;
}

// Slot 1 stays Env 1 to Amp; the routes fill slots 2 onwards.
constexpr void set_routes(PresetRecord& r, std::initializer_list<PresetRoute> routes) {
    std::size_t slot = 1;
    for (const PresetRoute& route : routes) {
        r.routes[slot++] = route;
    }
}

template <class Edit> constexpr PresetRecord derive(PresetRecord base, Edit edit) {
    edit(base);
    return base;
}

constexpr std::uint8_t choice_byte(auto value) {
    return static_cast<std::uint8_t>(value);
}

void put_bass_rows(FactoryBank& bank);
void put_lead_rows(FactoryBank& bank);
void put_keys_rows(FactoryBank& bank);
void put_pluck_rows(FactoryBank& bank);
void put_bell_rows(FactoryBank& bank);
void put_percussion_rows(FactoryBank& bank);
void put_strings_rows(FactoryBank& bank);
void put_brass_rows(FactoryBank& bank);
void put_vocal_rows(FactoryBank& bank);
void put_pad_rows(FactoryBank& bank);
void put_drone_rows(FactoryBank& bank);
void put_fx_rows(FactoryBank& bank);

} // namespace tamsel
