/*
 * Writes a record's parameters and fields as JSON text and reads them back. Saving builds the
 * string by hand in one pass over the parameter list, gathering the extra normalised values on the
 * side. Loading parses the text, checks its overall shape before touching the record, then sets
 * parameters one by one and hands over the fields last. Past the shape check, a value that does
 * not fit its parameter is skipped without failing the load.
 */
#include "platform/plugin/state_document.hpp"

#include "platform/plugin/choice_parameter.hpp"
#include "platform/plugin/float_parameter.hpp"
#include "platform/plugin/int_parameter.hpp"
#include "platform/plugin/number_text.hpp"
#include "platform/plugin/toggle_parameter.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform::plugin {

namespace {

using nlohmann::json;

constexpr char kVersionKey[] = "vorlane_state";
// check_shape accepts this number alone, so raising it makes every document saved before fail to
// load unless the check changes too.
constexpr std::int64_t kVersion = 1;
// Normalised values that their plain value alone cannot give back: on skewed or wide ranges many
// normalised values share one plain float, and a host must read back the value it set.
constexpr char kNormalizedKey[] = "normalized";

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Toggles, choices and integers.
std::string stepped_value_json(const ParamRef& param) {
    if (const ToggleParameter* t = param.as_toggle()) {
        return t->value() ? "true" : "false";
    }
    if (const ChoiceParameter* c = param.as_choice()) {
        std::string out;
        append_json_string(out, c->stored_id());
        return out;
    }
    // Reached with as_int() untested: save_state handles floats itself, and toggles and choices
    // have returned above.
    return integer_text(param.as_int()->value());
}

std::optional<double> finite_number(const json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    return std::isfinite(number) ? std::optional(number) : std::nullopt;
}

// Takes 3 and 3.0 but not 3.5, and saturates large numbers: 1e12 gives 2147483647. The clamp has
// to come before the cast, which is undefined for values outside the target type.
std::optional<std::int32_t> whole_int32(const json& value) {
    const auto number = finite_number(value);
    if (!number || std::floor(*number) != *number) {
        return std::nullopt;
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::fmax(lowest, std::fmin(highest, *number)));
}

// A string is a stored id only; a number is an index only when whole and in range, so an id
// made of digits can never restore a different option.
std::optional<std::int32_t> choice_index(const ChoiceParameter& choice, const json& value) {
    if (value.is_string()) {
        return choice.index_of_id(value.get_ref<const std::string&>());
    }
    const auto index = whole_int32(value);
    if (!index || *index < 0 || *index >= choice.option_count()) {
        return std::nullopt;
    }
    return index;
}

// Accepts null so that load_value can pass on a normalised value that was not stored; absent and
// unusable both come out as nothing.
std::optional<float> finite_float_of(const json* value) {
    const auto number = value != nullptr ? finite_number(*value) : std::nullopt;
    return number ? finite_float(*number) : std::nullopt;
}

// `normalized`: the stored normalised value of a float, or null.
void load_value(const ParamRef& param, const json& value, const json* normalized) {
    // The parameter's own type picks the branch, and a value of the wrong type must end inside it.
    // The last branch uses as_int() untested, so a float or toggle falling through to it would
    // dereference null.
    if (FloatParameter* f = param.as_float()) {
        if (const auto plain = finite_float_of(&value)) {
            f->restore(*plain, finite_float_of(normalized));
        }
    } else if (ToggleParameter* t = param.as_toggle()) {
        if (value.is_boolean()) {
            t->set_value(value.get<bool>());
        }
    } else if (ChoiceParameter* c = param.as_choice()) {
        if (const auto index = choice_index(*c, value)) {
            c->set_plain(*index);
        }
    } else if (const auto plain = whole_int32(value)) {
        param.as_int()->set_plain(*plain);
    }
}

// Runs before anything is set, which is what lets a refused document leave the record as it was.
// Members may be missing, since load_state skips those, but one that is present has to be an
// object.
base::Result<> check_shape(const json& document) {
    using R = base::Result<>;
    if (document.is_discarded()) {
        return R::failure("state is not valid JSON");
    }
    if (!document.is_object()) {
        return R::failure("state is not a JSON object");
    }
    const auto version = document.find(kVersionKey);
    // The order matters: the type is tested before the value is read. A version written as 1.0 is
    // a float to the parser and is refused.
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != kVersion) {
        return R::failure("state has no supported vorlane_state version");
    }
    for (const char* member : {"params", kNormalizedKey, "fields"}) {
        const auto found = document.find(member);
        if (found != document.end() && !found->is_object()) {
            return R::failure(std::string("state member ") + member + " is not an object");
        }
    }
    return R::success();
}

} // namespace

// A record with one toggle "mute" that is on and no fields gives {"vorlane_state": 1, "params":
// {"mute": true}, "fields": {}}.
std::string save_state(ParamRecord& record) {
    std::string out = "{\"";
    out += kVersionKey;
    out += "\": " + integer_text(kVersion) + ", \"params\": {";
    // Filled during the parameter loop but appended after the fields, so one pass over the list
    // serves both objects.
    std::string normalized;
    const char* separator = "";
    for (const ParamListEntry& entry : record.param_list()) {
        out += separator;
        append_json_string(out, entry.id);
        out += ": ";
        separator = ", ";
        const FloatParameter* f = entry.param.as_float();
        if (f == nullptr) {
            out += stepped_value_json(entry.param);
            continue;
        }
        // Plain and normalised are taken from a single current() call, so the comparison below
        // works on one reading.
        const FloatParameter::Value value = f->current();
        out += shortest_float_text(value.plain);
        // Written only when needed, so most documents stay as they always were.
        if (value.normalized != f->normalized_of(value.plain)) {
            normalized += normalized.empty() ? "" : ", ";
            append_json_string(normalized, entry.id);
            normalized += ": " + shortest_float_text(value.normalized);
        }
    }
    out += "}, \"fields\": {";
    // Left at ", " by the parameters; without the reset the fields object would open with a comma.
    separator = "";
    for (const auto& [key, value] : record.save_fields()) {
        out += separator;
        append_json_string(out, key);
        out += ": ";
        append_json_string(out, value);
        separator = ", ";
    }
    out += '}';
    if (!normalized.empty()) {
        out += ", \"";
        out += kNormalizedKey;
        out += "\": {" + normalized + '}';
    }
    out += '}';
    return out;
}

base::Result<> load_state(ParamRecord& record, std::string_view document) {
    // The last argument turns parse exceptions off. Broken text gives a discarded value instead,
    // which check_shape reports as a failure.
    const json parsed = json::parse(document.begin(), document.end(), nullptr, false);
    if (auto shaped = check_shape(parsed); !shaped) {
        return shaped;
    }
    const auto normalized = parsed.find(kNormalizedKey);
    if (const auto params = parsed.find("params"); params != parsed.end()) {
        // Walks the record's list rather than the document, so values are set in list order and
        // unknown ids are never looked at.
        for (const ParamListEntry& entry : record.param_list()) {
            const auto value = params->find(entry.id);
            if (value == params->end()) {
                continue;
            }
            const json* stored_normalized = nullptr;
            if (normalized != parsed.end()) {
                if (const auto n = normalized->find(entry.id); n != normalized->end()) {
                    // Points into parsed, which outlives this loop.
                    stored_normalized = &*n;
                }
            }
            load_value(entry.param, *value, stored_normalized);
        }
    }
    if (const auto fields = parsed.find("fields"); fields != parsed.end()) {
        // Entries that are not strings are left out. An empty "fields" object still calls
        // load_fields with an empty map, while a missing one makes no call.
        FieldMap map;
        for (const auto& [key, value] : fields->items()) {
            if (value.is_string()) {
                map.emplace(key, value.get<std::string>());
            }
        }
        record.load_fields(map);
    }
    return base::Result<>::success();
}

} // namespace platform::plugin
