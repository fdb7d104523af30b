/*
 * Routes a map of stored fields down to nested sets by selecting keys on a prefix or a numbered
 * ending and removing that part. Both selections share one filter loop and return new maps,
 * leaving the input untouched. Keys that reach a set are only logged, not applied to a parameter.
 */
#include "tamsel/src/params/param_fields.hpp"

#include "platform/plugin/logger.hpp"

namespace tamsel {

namespace {

std::pair<std::string, std::string> rekeyed(std::string_view key, const FieldEntry& entry) {
    return {std::string(key), entry.second};
}

} // namespace

std::optional<std::pair<std::string, std::string>> strip_key_prefix(std::string_view prefix,
                                                                    const FieldEntry& entry) {
    const std::string_view key = entry.first;
    if (!key.starts_with(prefix)) {
        return std::nullopt;
    }
    // The test above guarantees the key is at least as long as the prefix; a key equal to it
    // becomes empty.
    return rekeyed(key.substr(prefix.size()), entry);
}

std::optional<std::pair<std::string, std::string>> strip_key_suffix(std::string_view suffix,
                                                                    const FieldEntry& entry) {
    const std::string_view key = entry.first;
    if (!key.ends_with(suffix)) {
        return std::nullopt;
    }
    return rekeyed(key.substr(0, key.size() - suffix.size()), entry);
}

namespace {

template <class Strip>
FieldMap stripped_fields(const FieldMap& fields, std::string_view part, Strip strip) {
    FieldMap result;
    for (const FieldEntry& entry : fields) {
        if (auto stripped = strip(part, entry)) {
            // Keys that differ still differ once the same part is cut off, so entries cannot
            // collide here.
            result.insert(std::move(*stripped));
        }
    }
    return result;
}

} // namespace

FieldMap fields_with_prefix(const FieldMap& fields, std::string_view prefix) {
    return stripped_fields(fields, prefix, strip_key_prefix);
}

FieldMap fields_of_member(const FieldMap& fields, std::size_t number) {
    // The underscore keeps numbers apart: member 1 looks for "_1" and so does not pick up
    // "amt_11".
    std::string suffix = "_";
    suffix += std::to_string(number);
    return stripped_fields(fields, suffix, strip_key_suffix);
}

void report_unknown_fields(std::string_view target, const FieldMap& fields) {
    using platform::plugin::LogLevel;
    // An empty map logs nothing.
    for (const FieldEntry& entry : fields) {
        platform::plugin::log(LogLevel::Trace, target,
                              "Unknown serialized field name: " + entry.first +
                                  " (this may not be accurate when using nested param structs)");
    }
}

} // namespace tamsel
