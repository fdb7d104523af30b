#pragma once

#include "platform/plugin/param_record.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tamsel {

using platform::plugin::FieldMap;

using FieldEntry = std::pair<const std::string, std::string>;

// The entry with `prefix` removed from its key, or nothing when the key does not start with it.
std::optional<std::pair<std::string, std::string>> strip_key_prefix(std::string_view prefix,
                                                                    const FieldEntry& entry);
// The same for a key that must end with `suffix`.
std::optional<std::pair<std::string, std::string>> strip_key_suffix(std::string_view suffix,
                                                                    const FieldEntry& entry);

// The entries whose key starts with `prefix`, prefix removed.
FieldMap fields_with_prefix(const FieldMap& fields, std::string_view prefix);
// The entries whose key ends with "_<number>", that ending removed.
FieldMap fields_of_member(const FieldMap& fields, std::size_t number);

// No set of this library persists a field of its own: each reports what reaches it, through a
// trace event per key under the set's log target.
void report_unknown_fields(std::string_view target, const FieldMap& fields);

inline constexpr std::string_view env_log_target = "tamsel::params::env";
inline constexpr std::string_view lfo_log_target = "tamsel::params::lfo";
inline constexpr std::string_view matrix_log_target = "tamsel::params::matrix";
inline constexpr std::string_view velocity_log_target = "tamsel::params::velocity";
inline constexpr std::string_view fx_log_target = "tamsel::params::fx";

} // namespace tamsel
