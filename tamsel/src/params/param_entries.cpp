/*
 * Flattens nested parameter sets into one list, making local ids unique with a prefix or a number
 * and placing groups under an outer level. The entries keep referring to the original parameters,
 * so those must stay in place while the list is used.
 */
#include "tamsel/src/params/param_entries.hpp"

#include <string>

namespace tamsel {
namespace {

// An empty inner group adds no slash: "Mod slot 3" stays as it is, while an inner "Env" would give
// "Mod slot 3/Env".
std::string nested_group(std::string_view outer, const std::string& inner) {
    std::string group(outer);
    if (!inner.empty()) {
        group += '/';
        group += inner;
    }
    return group;
}

} // namespace

void append_prefixed_entries(ParamList& outer, ParamList inner, std::string_view prefix,
                             std::string_view group) {
    outer.reserve(outer.size() + inner.size());
    for (ParamListEntry& entry : inner) {
        outer.push_back(
            {entry.param, std::string(prefix) + entry.id, nested_group(group, entry.group)});
    }
}

void append_indexed_entries(ParamList& outer, ParamList inner, std::string_view word,
                            std::size_t number) {
    // For number 3 and word "Mod slot", id "amt" becomes "amt_3" in group "Mod slot 3".
    const std::string digits = std::to_string(number);
    std::string suffix = "_";
    suffix += digits;
    std::string member(word);
    member += ' ';
    member += digits;
    outer.reserve(outer.size() + inner.size());
    for (ParamListEntry& entry : inner) {
        outer.push_back({entry.param, entry.id + suffix, nested_group(member, entry.group)});
    }
}

} // namespace tamsel
