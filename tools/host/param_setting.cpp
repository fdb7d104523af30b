/*
 * Turns the key and value a user typed into a ParamChange for one parameter. The key is looked up
 * first, so an unknown or ambiguous key fails before the value is read; the value is then parsed
 * here or handed to the plug-in. split_setting yields the key and value from one string, and
 * finite_number is the strict parser behind plain numbers.
 */
#include "tools/host/param_setting.hpp"

#include <charconv>
#include <cmath>

namespace vorlane::host {
namespace {

// The result points into params, so the vector must outlive it and stay unchanged.
Result<const ParamDescription*> find_param(const std::vector<ParamDescription>& params,
                                           const std::string& key,
                                           const TextIdMapper& map_text_id) {
    using R = Result<const ParamDescription*>;
    std::uint32_t number = 0;
    const char* end = key.data() + key.size();
    // The whole key must be digits. If no parameter has that id, the search goes on, so a
    // parameter named "12" is still found by its name.
    if (const auto r = std::from_chars(key.data(), end, number);
        r.ec == std::errc() && r.ptr == end)
        for (const auto& p : params)
            if (p.id == number)
                return R::success(&p);
    if (map_text_id)
        if (const auto id = map_text_id(key))
            for (const auto& p : params)
                if (p.id == *id)
                    return R::success(&p);
    const ParamDescription* by_name = nullptr;
    int named = 0;
    for (const auto& p : params) {
        // A full path wins at once, even after plain name matches, so ambiguity is judged only
        // after the loop. With A/Level and B/Level, "A/Level" resolves and "Level" fails.
        if (!p.module.empty() && p.module + "/" + p.name == key)
            return R::success(&p);
        if (p.name == key) {
            by_name = &p;
            ++named;
        }
    }
    if (named == 1)
        return R::success(by_name);
    if (named > 1)
        return R::failure("parameter name '" + key + "' is not unique; give its module path");
    return R::failure("no parameter '" + key + "'");
}

} // namespace

Result<ParamChange> resolve_param_setting(PluginInstance& plugin,
                                          const std::vector<ParamDescription>& params,
                                          const std::string& key, const std::string& value,
                                          bool as_text, const TextIdMapper& map_text_id) {
    using R = Result<ParamChange>;
    const auto found = find_param(params, key, map_text_id);
    if (!found)
        return R::failure(found.error());
    const ParamDescription& param = *found.value();
    std::optional<double> number = as_text ? std::nullopt : finite_number(value);
    if (!number)
        number = plugin.text_to_value(param.id, value);
    // The plug-in's own answer has not been through finite_number, so it is checked here. The
    // range is not: a number outside min_value..max_value is passed on as it is.
    if (!number || !std::isfinite(*number))
        return R::failure("'" + value + "' is no value of parameter '" + key + "'");
    return R::success(ParamChange{param.id, *number});
}

std::optional<double> finite_number(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan", hence the last test. "0.5 dB" stops before the end
    // and gives none, which sends it to the plug-in's text_to_value.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::pair<std::string, std::string>> split_setting(const std::string& setting) {
    const auto at = setting.find('=');
    // An empty key is refused but an empty value is not: "a=" gives "a" and "", "a=b=c" gives "a"
    // and "b=c".
    if (at == std::string::npos || at == 0)
        return std::nullopt;
    return std::pair{setting.substr(0, at), setting.substr(at + 1)};
}

} // namespace vorlane::host
