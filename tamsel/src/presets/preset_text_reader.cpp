/*
 * Turns preset text into a PresetRecord in two stages. parse_preset_text first splits the text
 * into a map of trimmed keys and values, then each section reader asks that map for the keys it
 * knows, so the order of lines has no effect and keys nobody asks for are ignored. Section readers
 * build on lookup_preset_float and read_preset_choice, which both go through lookup_preset_value.
 * Failures travel as Result messages, and read_preset_text hands back the first one instead of a
 * partly filled record.
 */
#include "tamsel/src/presets/preset_text_reader.hpp"

#include "tamsel/src/presets/preset_float_text.hpp"
#include "tamsel/src/presets/preset_text_keys.hpp"
#include "tamsel/src/presets/unicode_text.hpp"

#include <span>

namespace tamsel {
namespace {

template <class T> using R = platform::base::Result<T>;

// Joins keys as well as messages: "env1_" and "attack" give "env1_attack". Longer texts come from
// nested calls.
std::string message(std::string_view a, std::string_view b) {
    std::string m(a);
    m += b;
    return m;
}

// Aliases apply to every choice, though only LFO shapes know the names they give.
std::string_view apply_alias(std::string_view value) {
    // The swap comes before the table search, so a table is searched for "ReverseSaw" and not for
    // "RSaw".
    if (value == "RSaw") {
        return "ReverseSaw";
    }
    if (value == "SampleHold") {
        return "SampleAndHold";
    }
    return value;
}

// Lets optional keys be skipped before a lookup, since a lookup treats an absent key as an error.
bool key_present(const PresetKeyMap& map, std::string_view key) {
    return map.find(key) != map.end();
}

// Moves a result's value into out, or its message into error; false on an error, so steps
// chain with && and the first error stops them.
template <class T, class U> bool take(R<T> result, U& out, std::string& error) {
    // On an error out keeps its old value, so a default set beforehand survives; on success error
    // is left alone.
    if (!result) {
        error = result.error();
        return false;
    }
    out = std::move(result.value());
    return true;
}

// Reads the listed keys into the record; the first error ends it.
bool read_record_keys(const PresetKeyMap& map, PresetRecord& r, std::span<const RecordKey> keys,
                      std::string& error) {
    for (const RecordKey& k : keys) {
        // float_key and choice_key each set one of the two member pointers and leave the other
        // null. The test on number therefore picks the branch, and the null pointer is not applied
        // to the record.
        const bool ok = k.number != nullptr
                            ? take(lookup_preset_float(map, k.key), r.*k.number, error)
                            : take(read_preset_choice(map, k.key, k.table), r.*k.choice, error);
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

R<PresetKeyMap> parse_preset_text(std::string_view text, std::string_view header) {
    if (text.empty()) {
        return R<PresetKeyMap>::failure("empty preset");
    }
    PresetKeyMap map;
    std::size_t number = 0;
    std::size_t start = 0;
    // A text ending in a line feed leaves start equal to the size, which gives one more pass over
    // an empty line. For "h\na=1\n", 6 bytes long, the passes start at 0, 2 and 6.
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
            // The header may have white space around it but no comment after it, because the '#'
            // cut applies only from the second line on.
            const std::string_view first = trim_white_space(line);
            if (first != header) {
                return R<PresetKeyMap>::failure(
                    message(message("bad header: expected ", header), message(", got ", first)));
            }
        } else {
            // The comment goes before the trim, so the blanks in front of '#' go too: "a = 1 #
            // two" becomes "a = 1". A value can therefore not contain '#'.
            line = trim_white_space(line.substr(0, line.find('#')));
            if (!line.empty()) {
                // The first '=' splits the line, so "k = a=b" gives the value "a=b". "k =" is
                // accepted here with an empty value; whether that is an error is up to the lookup
                // that reads it.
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

// The returned view points into the map's own string, so it is valid only while the map lives and
// that entry is unchanged. The map's std::less<> comparison lets find take the view without
// building a string.
R<std::string_view> lookup_preset_value(const PresetKeyMap& map, std::string_view key) {
    const auto found = map.find(key);
    if (found == map.end()) {
        return R<std::string_view>::failure(message("missing key: ", key));
    }
    return R<std::string_view>::success(found->second);
}

// A missing key passes its message on unchanged, while a value that does not parse is reported
// with its key in front, as in "env1_attack: invalid float literal".
R<float> lookup_preset_float(const PresetKeyMap& map, std::string_view key) {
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

// Compares exactly, case included, and the position of the match becomes the stored value.
// Reordering a table's entries therefore changes what records already hold, and an index must fit
// in 8 bits.
R<std::uint8_t> read_preset_choice(const PresetKeyMap& map, std::string_view key,
                                   const ChoiceTable& table) {
    auto value = lookup_preset_value(map, key);
    if (!value) {
        return R<std::uint8_t>::failure(value.error());
    }
    const std::string_view name = apply_alias(value.value());
    const auto entries = table.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Without the emptiness test, an entry that has no preset text would match a line with an
        // empty value.
        if (entries[i].name == name ||
            (!entries[i].preset_text.empty() && entries[i].preset_text == name)) {
            return R<std::uint8_t>::success(static_cast<std::uint8_t>(i));
        }
    }
    // Reports the value as written in the text, not the name an alias turned it into.
    return R<std::uint8_t>::failure(
        message(message(message("unknown ", key), ": "), value.value()));
}

// The prefix carries its own underscore, as in "env1_". All four keys are required, and the first
// bad one in the order attack, decay, sustain, release gives the message.
R<EnvelopeValues> read_envelope_section(const PresetKeyMap& map, std::string_view prefix) {
    EnvelopeValues e{};
    std::string error;
    if (take(lookup_preset_float(map, message(prefix, "attack")), e.attack, error) &&
        take(lookup_preset_float(map, message(prefix, "decay")), e.decay, error) &&
        take(lookup_preset_float(map, message(prefix, "sustain")), e.sustain, error) &&
        take(lookup_preset_float(map, message(prefix, "release")), e.release, error)) {
        return R<EnvelopeValues>::success(e);
    }
    return R<EnvelopeValues>::failure(error);
}

R<LfoValues> read_lfo_section(const PresetKeyMap& map, int n) {
    // These zeros are what sync, as the first entry of its table, and delay keep when their keys
    // are absent.
    LfoValues lfo{0.0f, 0, 0, 0.0f};
    const std::string sync = numbered_key("lfo", n, "_sync");
    const std::string delay = numbered_key("lfo", n, "_delay");
    std::string error;
    // Rate and shape are required. For sync and delay, the absent case makes the || true and skips
    // the read, while a present key with a bad value still fails the section.
    if (take(lookup_preset_float(map, numbered_key("lfo", n, "_rate")), lfo.rate, error) &&
        take(read_preset_choice(map, numbered_key("lfo", n, "_shape"), choice_table<LfoShape>()),
             lfo.shape, error) &&
        (!key_present(map, sync) ||
         take(read_preset_choice(map, sync, choice_table<SyncDivision>()), lfo.sync, error)) &&
        (!key_present(map, delay) || take(lookup_preset_float(map, delay), lfo.delay, error))) {
        return R<LfoValues>::success(lfo);
    }
    return R<LfoValues>::failure(error);
}

// Every slot needs all three of its keys; a text that leaves out one route is refused.
R<PresetRoutes> read_routes(const PresetKeyMap& map) {
    PresetRoutes routes{};
    std::string error;
    for (int n = 1; n <= static_cast<int>(routes.size()); ++n) {
        // Keys count from 1 and the array from 0, so "mod1.src" fills routes[0].
        PresetRoute& route = routes[static_cast<std::size_t>(n - 1)];
        if (!(take(read_preset_choice(map, numbered_key("mod", n, ".src"),
                                      choice_table<ModSource>()),
                   route.source, error) &&
              take(read_preset_choice(map, numbered_key("mod", n, ".dst"),
                                      choice_table<ModTarget>()),
                   route.target, error) &&
              take(lookup_preset_float(map, numbered_key("mod", n, ".amt")), route.amount,
                   error))) {
            return R<PresetRoutes>::failure(error);
        }
    }
    return R<PresetRoutes>::success(routes);
}

R<FxSettings> read_fx_section(const PresetKeyMap& map) {
    // Starting from the defaults means an optional key that is absent needs no code of its own.
    FxSettings fx = default_fx_settings;
    std::string error;
    for (std::size_t i = 0; i < fx_keys.size(); ++i) {
        // Past the required keys an absent key keeps the default; a present one must read.
        if (i == fx_filter_mode_position && key_present(map, fx_filter_mode_key) &&
            !take(read_preset_choice(map, fx_filter_mode_key, choice_table<FilterMode>()),
                  fx.fxfilter_mode, error)) {
            return R<FxSettings>::failure(error);
        }
        // With 14 required keys, index 13, "reverb_mix", must be present, while index 14,
        // "flanger_rate", may be missing. The order of fx_keys thus decides which keys are
        // required, so a new optional key belongs after the first 14.
        if ((i < required_fx_key_count || key_present(map, fx_keys[i].key)) &&
            !take(lookup_preset_float(map, fx_keys[i].key), fx.*fx_keys[i].field, error)) {
            return R<FxSettings>::failure(error);
        }
    }
    return R<FxSettings>::success(fx);
}

// Envelopes and LFOs are read into small structs first, because one reader serves both numbers
// while the record keeps a separate field for each.
R<PresetRecord> read_preset_text(std::string_view text) {
    PresetKeyMap map;
    EnvelopeValues env1{};
    EnvelopeValues env2{};
    LfoValues lfo1{};
    LfoValues lfo2{};
    PresetRecord r;
    std::string error;
    // The order of the steps fixes which error a damaged text reports.
    const bool ok =
        take(parse_preset_text(text, preset_text_header), map, error) &&
        take(read_envelope_section(map, "env1_"), env1, error) &&
        take(read_envelope_section(map, "env2_"), env2, error) &&
        take(read_lfo_section(map, 1), lfo1, error) &&
        take(read_lfo_section(map, 2), lfo2, error) &&
        read_record_keys(map, r, chain_keys, error) &&
        read_record_keys(map, r, filter_keys, error) && take(read_routes(map), r.routes, error) &&
        take(read_fx_section(map), r.fx, error) && read_record_keys(map, r, voice_keys, error);
    // By now r may hold fields from the steps that succeeded; only the message leaves the
    // function.
    if (!ok) {
        return R<PresetRecord>::failure(error);
    }
    r.env1_attack = env1.attack;
    r.env1_decay = env1.decay;
    r.env1_sustain = env1.sustain;
    r.env1_release = env1.release;
    r.env2_attack = env2.attack;
    r.env2_decay = env2.decay;
    r.env2_sustain = env2.sustain;
    r.env2_release = env2.release;
    r.lfo1_rate = lfo1.rate;
    r.lfo1_shape = lfo1.shape;
    r.lfo1_sync = lfo1.sync;
    r.lfo1_delay = lfo1.delay;
    r.lfo2_rate = lfo2.rate;
    r.lfo2_shape = lfo2.shape;
    r.lfo2_sync = lfo2.sync;
    r.lfo2_delay = lfo2.delay;
    return R<PresetRecord>::success(r);
}

} // namespace tamsel
