#pragma once

#include "tamsel/src/params/choices.hpp"
#include "tamsel/src/params/mod_choices.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tamsel {

// The preset text's name of a choice value; an index beyond the table writes index 0's name.
template <class E> constexpr std::string_view preset_text_name(std::int64_t index) {
    return choice_table<E>().preset_text(index);
}

// The value whose preset-text name is exactly `text`.
template <class E> constexpr std::optional<E> find_preset_text_name(std::string_view text) {
    if (auto index = choice_table<E>().find_preset_text(text)) {
        return static_cast<E>(*index);
    }
    return std::nullopt;
}

constexpr std::string_view write_strike_shape_name(std::int64_t i) {
    return preset_text_name<StrikeShape>(i);
}
constexpr std::string_view write_lfo_shape_name(std::int64_t i) {
    return preset_text_name<LfoShape>(i);
}
constexpr std::string_view write_sync_division_name(std::int64_t i) {
    return preset_text_name<SyncDivision>(i);
}
constexpr std::string_view write_mod_target_name(std::int64_t i) {
    return preset_text_name<ModTarget>(i);
}

} // namespace tamsel
