#pragma once

#include "platform/plugin/param_record.hpp"

#include <cstddef>
#include <string_view>

namespace tamsel {

using platform::plugin::ParamList;
using platform::plugin::ParamListEntry;

// Appends a nested set's entries to `outer`: ids get `prefix` in front, groups get `group` as
// their outermost level. Kinds and references are kept.
void append_prefixed_entries(ParamList& outer, ParamList inner, std::string_view prefix,
                             std::string_view group);

// Appends the entries of array member `number` (counted from 1): ids end in "_<number>", groups
// start with "<word> <number>".
void append_indexed_entries(ParamList& outer, ParamList inner, std::string_view word,
                            std::size_t number);

} // namespace tamsel
