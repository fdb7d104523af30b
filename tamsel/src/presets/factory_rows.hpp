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

namespace detail {

constexpr float sqrt_of(float x) {
    float y = x > 1.0f ? x : 1.0f;
    for (int i = 0; i < 40; ++i) {
        y = 0.5f * (y + x / y);
    }
    return y;
}

// 2^x for x >= 0.
constexpr float exp2_of(float x) {
    float whole = 1.0f;
    for (; x >= 1.0f; x -= 1.0f) {
        whole *= 2.0f;
    }
    const float t = x * 0.6931472f;
    float term = 1.0f;
    float sum = 1.0f;
    for (int n = 1; n < 12; ++n) {
        term *= t / static_cast<float>(n);
        sum += term;
    }
    return whole * sum;
}

} // namespace detail

// A tone that stays on the key. The read heads scan the chain at the key's pitch, and the
// chain's own motion sounds beside every harmonic at the frequency of its modes: the scan rate
// slows that motion to motion_hz (at the fourth mode), so that it is heard as the tone changing
// and not as partials of its own. The excitation is the odd Bipolar shape and nothing pushes
// the chain as a whole (no drive, no bow), so that it does not sway below the audible range.
// Call it last: it reads the chain values the row has set.
constexpr void keep_on_key(PresetRecord& r, float motion_hz) {
    r.strike_shape = static_cast<std::uint8_t>(StrikeShape::Bipolar);
    r.drive_depth = 0.0f;
    r.bow_pressure = 0.0f;
    const float link = 0.4f * r.stiffness + 0.005f;
    const float anchor = 0.6f * r.tension + 0.005f;
    // The engine raises a mass to keep the unit step stable.
    const float floor = (2.0f * (0.12f * r.damping_highs + 0.05f * r.damping + 0.0005f) +
                         (1.0f + 3.0f * r.hardening) * (anchor + 4.0f * link)) /
                        2.25f;
    const float weight = 0.25f * detail::exp2_of(4.0f * r.weight);
    const float mass = weight > floor ? weight : floor;
    // 4 sin^2(pi * 4 / 64): the fourth mode's share of the link stiffness.
    const float omega = detail::sqrt_of((0.15224093f * link + anchor) / mass);
    r.scan_rate = 6.2831855f * motion_hz / omega;
}

// A bipolar pluck held by a slack, slow chain: the shape has no mean and its modes drift by well
// under a hertz, so the heads read a steady tone on the key; a gentle drive keeps it breathing.
constexpr void hold_bipolar_pluck(PresetRecord& r) {
    r.strike_shape = static_cast<std::uint8_t>(StrikeShape::Bipolar);
    r.strike_amount = 0.0f;
    r.pluck_amount = 1.0f;
    r.tension = 0.0f;
    r.stiffness = 0.3f;
    r.drive_depth = 0.25f;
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
