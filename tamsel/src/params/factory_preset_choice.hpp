/*
 * Holds the fixed list of factory presets as a choice table, so a preset can be looked up by id,
 * by shown name or by index like any other choice. The row number is the preset's index, with Init
 * at row 0. One byte value beyond the table is set aside to mean that no factory preset is named.
 * The entries carry no preset text, so find_preset_text finds nothing here.
 */
#pragma once

#include "tamsel/src/params/choice_table.hpp"

#include <array>
#include <cstdint>

namespace tamsel {

// A factory preset is named by its bank index; only Init has a name the code needs.
enum class FactoryPresetChoice : std::uint8_t { Init = 0 };

// Must equal the number of rows below. With more rows than this the array does not compile; with
// fewer, the remaining entries would have an empty id and name. The last valid index is 85, and
// the count has to stay at or below 255 so that no_factory_preset never becomes a real index.
inline constexpr std::size_t factory_preset_count = 86;
// The byte that names no factory preset.
inline constexpr std::uint8_t no_factory_preset = 255;

// Ids are kept apart from the names so renaming a preset never breaks a saved project.
inline constexpr std::array<ChoiceEntry, factory_preset_count> factory_preset_entries{{
    {"init", "Init"},
    {"plucked_bass", "Plucked Bass"},
    {"bowed_cello", "Bowed Cello"},
    {"glass_lead", "Glass Lead"},
    {"soft_pad", "Soft Pad"},
    {"wurly_keys", "Wurly Keys"},
    {"music_box", "Music Box"},
    {"glock", "Glockenspiel"},
    {"vox_pad", "Vox Pad"},
    {"haunted_bell", "Haunted Bell"},
    {"cathedral", "Cathedral"},
    {"sleeping_string", "Sleeping String"},
    {"alien_choir", "Alien Choir"},
    {"ribbon_drone", "Ribbon Drone"},
    {"crystal_cavern", "Crystal Cavern"},
    {"whale_song", "Whale Song"},
    {"solar_wind", "Solar Wind"},
    {"insect_swarm", "Insect Swarm"},
    {"broken_radio", "Broken Radio"},
    {"liquid_metal", "Liquid Metal"},
    {"tape_loop", "Tape Loop"},
    {"sub_bass", "Sub Bass"},
    {"steel_string", "Steel String"},
    {"sine_lead", "Sine Lead"},
    {"brass_swell", "Brass Swell"},
    {"hammond", "Hammond"},
    {"wind_chimes", "Wind Chimes"},
    {"bowed_glass", "Bowed Glass"},
    {"pizzicato", "Pizzicato"},
    {"choir", "Choir"},
    {"harpsichord", "Harpsichord"},
    {"underwater", "Underwater"},
    {"modular_bleeps", "Modular Bleeps"},
    {"ghost_wire", "Ghost in the Wire"},
    {"solar_storm", "Solar Storm"},
    {"dust_cloud", "Dust Cloud"},
    {"time_stretch", "Time Stretch"},
    {"dialup_modem", "Dial-up Modem"},
    {"glitch_field", "Glitch Field"},
    {"tubular_bells", "Tubular Bells"},
    {"broken_glass", "Broken Glass"},
    {"hollow_body", "Hollow Body"},
    {"vintage_brass", "Vintage Brass"},
    {"am_pad", "AM Pad"},
    {"talking_string", "Talking String"},
    {"plucked_over", "Plucked Over"},
    {"glass_cathedral", "Glass Cathedral"},
    {"whispering_hollow", "Whispering Hollow"},
    {"singing_wire", "Singing Wire"},
    {"frozen_lake", "Frozen Lake"},
    {"breathing_cloud", "Breathing Cloud"},
    {"static_cathedral", "Static Cathedral"},
    {"soft_machine", "Soft Machine"},
    {"ghostly_bell", "Ghostly Bell"},
    {"shapeshifter", "Shapeshifter"},
    {"cathedral_hum", "Cathedral Hum"},
    {"reed_pad", "Reed Pad"},
    {"solar_veil", "Solar Veil"},
    {"ash_bloom", "Ash Bloom"},
    {"granular_tape", "Granular Tape"},
    {"frosted_lullaby", "Frosted Lullaby"},
    {"smoke_pillar", "Smoke Pillar"},
    {"ocean_engine", "Ocean Engine"},
    {"nebula_vox", "Nebula Vox"},
    {"plasma_drone", "Plasma Drone"},
    {"slow_glass", "Slow Glass"},
    {"grand_hammer", "Grand Hammer"},
    {"prepared_piano", "Prepared Piano"},
    {"gamelan", "Gamelan"},
    {"granite_bell", "Granite Bell"},
    {"marimba_bar", "Marimba Bar"},
    {"steel_pan", "Steel Pan"},
    {"kalimba", "Kalimba"},
    {"pressure_bow", "Pressure Bow"},
    {"rubber_bass", "Rubber Bass"},
    {"acid_chain", "Acid Chain"},
    {"wobble_bass", "Wobble Bass"},
    {"velvet_glass_lead", "Velvet Glass"},
    {"pressure_brass", "Pressure Brass"},
    {"morph_choir", "Morph Choir"},
    {"tidal_pad", "Tidal Pad"},
    {"key_drift_drone", "Key Drift Drone"},
    {"rain_stick", "Rain Stick"},
    {"chain_kick", "Chain Kick"},
    {"scanned_tom", "Scanned Tom"},
    {"metal_hat", "Metal Hat"},
}};

// Compare a byte with no_factory_preset before using it as an index: clamp_index turns 255 into 0,
// so a lookup would answer Init. For a valid index such as 7, choice_from_index yields a value
// with no enumerator, which the fixed underlying type allows, and the table gives "glock" and
// "Glockenspiel". Inserting a row in the middle shifts the index of every later preset, while the
// ids still find their own rows.
template <> struct ChoiceTraits<FactoryPresetChoice> {
    static constexpr ChoiceTable table{factory_preset_entries};
};

} // namespace tamsel
