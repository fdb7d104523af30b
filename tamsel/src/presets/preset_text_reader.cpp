#include "tamsel/src/presets/preset_text_reader.hpp"

#include "tamsel/src/presets/preset_float_text.hpp"
#include "tamsel/src/presets/preset_text_keys.hpp"
#include "tamsel/src/presets/unicode_text.hpp"

#include <span>

namespace tamsel {
namespace {

template <class T> using R = PresetResult<T>;

std::string message(std::string_view a, std::string_view b) {
    std::string m(a);
    m += b;
    return m;
}

std::string numbered(std::string_view head, int n, std::string_view tail) {
    std::string key(head);
    key += std::to_string(n);
    key += tail;
    return key;
}

// Aliases apply to every choice, though only LFO shapes know the names they give.
std::string_view apply_alias(std::string_view value) {
    if (value == "RSaw") {
        return "ReverseSaw";
    }
    if (value == "SampleHold") {
        return "SampleAndHold";
    }
    return value;
}

bool key_present(const PresetKeyMap& map, std::string_view key) {
    return map.find(key) != map.end();
}

// Reads the listed keys into the record; the first error ends it.
std::optional<std::string> read_record_keys(const PresetKeyMap& map, PresetRecord& r,
                                            std::span<const RecordKey> keys) {
    for (const RecordKey& k : keys) {
        if (k.number != nullptr) {
            auto value = lookup_preset_float(map, k.key);
            if (!value) {
                return value.error();
            }
            r.*k.number = value.value();
        } else {
            auto index = read_preset_choice(map, k.key, k.table);
            if (!index) {
                return index.error();
            }
            r.*k.choice = index.value();
        }
    }
    return std::nullopt;
}

} // namespace

PresetResult<PresetKeyMap> parse_preset_text(std::string_view text, std::string_view header) {
    if (text.empty()) {
        return R<PresetKeyMap>::failure("empty preset");
    }
    PresetKeyMap map;
    std::size_t number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!last && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        start = end + 1;
        ++number;
        if (number == 1) {
            const std::string_view first = trim_white_space(line);
            if (first != header) {
                return R<PresetKeyMap>::failure(
                    message(message("bad header: expected ", header), message(", got ", first)));
            }
        } else {
            line = trim_white_space(line.substr(0, line.find('#')));
            if (!line.empty()) {
                const std::size_t equals = line.find('=');
                if (equals == std::string_view::npos) {
                    return R<PresetKeyMap>::failure("line " + std::to_string(number) +
                                                    ": expected `key = value`");
                }
                map.insert_or_assign(std::string(trim_white_space(line.substr(0, equals))),
                                     std::string(trim_white_space(line.substr(equals + 1))));
            }
        }
        if (last) {
            break;
        }
    }
    return R<PresetKeyMap>::success(std::move(map));
}

PresetResult<std::string_view> lookup_preset_value(const PresetKeyMap& map, std::string_view key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        return R<std::string_view>::failure(message("missing key: ", key));
    }
    return R<std::string_view>::success(found->second);
}

PresetResult<float> lookup_preset_float(const PresetKeyMap& map, std::string_view key) {
    auto value = lookup_preset_value(map, key);
    if (!value) {
        return R<float>::failure(value.error());
    }
    if (const auto x = parse_preset_float(value.value())) {
        return R<float>::success(*x);
    }
    const std::string_view why =
        value.value().empty() ? "cannot parse float from empty string" : "invalid float literal";
    return R<float>::failure(message(message(key, ": "), why));
}

PresetResult<std::uint8_t> read_preset_choice(const PresetKeyMap& map, std::string_view key,
                                              const ChoiceTable& table) {
    auto value = lookup_preset_value(map, key);
    if (!value) {
        return R<std::uint8_t>::failure(value.error());
    }
    const std::string_view name = apply_alias(value.value());
    const auto entries = table.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name == name ||
            (!entries[i].preset_text.empty() && entries[i].preset_text == name)) {
            return R<std::uint8_t>::success(static_cast<std::uint8_t>(i));
        }
    }
    return R<std::uint8_t>::failure(
        message(message(message("unknown ", key), ": "), value.value()));
}

PresetResult<EnvelopeValues> read_envelope_section(const PresetKeyMap& map,
                                                   std::string_view prefix) {
    float values[4];
    const std::string_view words[4] = {"attack", "decay", "sustain", "release"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto x = lookup_preset_float(map, message(prefix, words[i]));
        if (!x) {
            return R<EnvelopeValues>::failure(x.error());
        }
        values[i] = x.value();
    }
    return R<EnvelopeValues>::success({values[0], values[1], values[2], values[3]});
}

PresetResult<LfoValues> read_lfo_section(const PresetKeyMap& map, int n) {
    LfoValues lfo{0.0f, 0, 0, 0.0f};
    auto rate = lookup_preset_float(map, numbered("lfo", n, "_rate"));
    if (!rate) {
        return R<LfoValues>::failure(rate.error());
    }
    lfo.rate = rate.value();
    auto shape = read_preset_choice(map, numbered("lfo", n, "_shape"), choice_table<LfoShape>());
    if (!shape) {
        return R<LfoValues>::failure(shape.error());
    }
    lfo.shape = shape.value();
    const std::string sync_key = numbered("lfo", n, "_sync");
    if (key_present(map, sync_key)) {
        auto sync = read_preset_choice(map, sync_key, choice_table<SyncDivision>());
        if (!sync) {
            return R<LfoValues>::failure(sync.error());
        }
        lfo.sync = sync.value();
    }
    const std::string delay_key = numbered("lfo", n, "_delay");
    if (key_present(map, delay_key)) {
        auto delay = lookup_preset_float(map, delay_key);
        if (!delay) {
            return R<LfoValues>::failure(delay.error());
        }
        lfo.delay = delay.value();
    }
    return R<LfoValues>::success(lfo);
}

PresetResult<PresetRoutes> read_routes(const PresetKeyMap& map) {
    PresetRoutes routes{};
    for (int n = 1; n <= static_cast<int>(routes.size()); ++n) {
        PresetRoute& route = routes[static_cast<std::size_t>(n - 1)];
        auto source =
            read_preset_choice(map, numbered("mod", n, ".src"), choice_table<ModSource>());
        if (!source) {
            return R<PresetRoutes>::failure(source.error());
        }
        auto target =
            read_preset_choice(map, numbered("mod", n, ".dst"), choice_table<ModTarget>());
        if (!target) {
            return R<PresetRoutes>::failure(target.error());
        }
        auto amount = lookup_preset_float(map, numbered("mod", n, ".amt"));
        if (!amount) {
            return R<PresetRoutes>::failure(amount.error());
        }
        route = {source.value(), target.value(), amount.value()};
    }
    return R<PresetRoutes>::success(routes);
}

PresetResult<FxSettings> read_fx_section(const PresetKeyMap& map) {
    FxSettings fx = default_fx_settings;
    for (std::size_t i = 0; i < fx_keys.size(); ++i) {
        if (i == fx_filter_mode_position && key_present(map, fx_filter_mode_key)) {
            auto mode = read_preset_choice(map, fx_filter_mode_key, choice_table<FilterMode>());
            if (!mode) {
                return R<FxSettings>::failure(mode.error());
            }
            fx.fxfilter_mode = mode.value();
        }
        if (i < required_fx_key_count || key_present(map, fx_keys[i].key)) {
            auto x = lookup_preset_float(map, fx_keys[i].key);
            if (!x) {
                return R<FxSettings>::failure(x.error());
            }
            fx.*fx_keys[i].field = x.value();
        }
    }
    return R<FxSettings>::success(fx);
}

PresetResult<PresetRecord> read_preset_text(std::string_view text) {
    auto parsed = parse_preset_text(text, preset_text_header);
    if (!parsed) {
        return R<PresetRecord>::failure(parsed.error());
    }
    const PresetKeyMap& map = parsed.value();
    PresetRecord r;
    auto env1 = read_envelope_section(map, "env1_");
    if (!env1) {
        return R<PresetRecord>::failure(env1.error());
    }
    auto env2 = read_envelope_section(map, "env2_");
    if (!env2) {
        return R<PresetRecord>::failure(env2.error());
    }
    auto lfo1 = read_lfo_section(map, 1);
    if (!lfo1) {
        return R<PresetRecord>::failure(lfo1.error());
    }
    auto lfo2 = read_lfo_section(map, 2);
    if (!lfo2) {
        return R<PresetRecord>::failure(lfo2.error());
    }
    if (auto error = read_record_keys(map, r, chain_keys)) {
        return R<PresetRecord>::failure(*error);
    }
    if (auto error = read_record_keys(map, r, filter_keys)) {
        return R<PresetRecord>::failure(*error);
    }
    auto routes = read_routes(map);
    if (!routes) {
        return R<PresetRecord>::failure(routes.error());
    }
    auto fx = read_fx_section(map);
    if (!fx) {
        return R<PresetRecord>::failure(fx.error());
    }
    if (auto error = read_record_keys(map, r, voice_keys)) {
        return R<PresetRecord>::failure(*error);
    }
    const EnvelopeValues& e1 = env1.value();
    const EnvelopeValues& e2 = env2.value();
    r.env1_attack = e1.attack;
    r.env1_decay = e1.decay;
    r.env1_sustain = e1.sustain;
    r.env1_release = e1.release;
    r.env2_attack = e2.attack;
    r.env2_decay = e2.decay;
    r.env2_sustain = e2.sustain;
    r.env2_release = e2.release;
    r.lfo1_rate = lfo1.value().rate;
    r.lfo1_shape = lfo1.value().shape;
    r.lfo1_sync = lfo1.value().sync;
    r.lfo1_delay = lfo1.value().delay;
    r.lfo2_rate = lfo2.value().rate;
    r.lfo2_shape = lfo2.value().shape;
    r.lfo2_sync = lfo2.value().sync;
    r.lfo2_delay = lfo2.value().delay;
    r.routes = routes.value();
    r.fx = fx.value();
    return R<PresetRecord>::success(r);
}

} // namespace tamsel
