/*
 * Builds preset text by appending "key = value" lines to one string that the caller owns.
 * preset_record_text starts it with the header and then calls the section writers in a fixed
 * order, and each of their lines ends up in write_line. Keys come from the same tables and
 * numbered_key calls that the reader uses, so a key renamed there changes on both sides at once.
 */
#include "tamsel/src/presets/preset_text_writer.hpp"

#include "tamsel/src/presets/preset_float_text.hpp"
#include "tamsel/src/presets/preset_text_keys.hpp"

#include <span>

namespace tamsel {
namespace {

// The reader cuts a line at '#' and splits it at the first '=', so a key must hold neither of them
// and a value must hold no '#' or line feed.
void write_line(std::string& text, std::string_view key, std::string_view value) {
    text += key;
    text += " = ";
    text += value;
    text += '\n';
}

void write_record_keys(std::string& text, const PresetRecord& r, std::span<const RecordKey> keys) {
    for (const RecordKey& k : keys) {
        // A null number marks a choice key, whose table turns the stored index back into a name.
        if (k.number != nullptr) {
            write_float_line(text, k.key, r.*k.number);
        } else {
            write_choice_line(text, k.key, k.table, r.*k.choice);
        }
    }
}

} // namespace

// The header must have the first line to itself, since the reader compares that whole line with
// it.
std::string start_preset_text(std::string_view header) {
    std::string text(header);
    text += '\n';
    return text;
}

void write_float_line(std::string& text, std::string_view key, float x) {
    write_line(text, key, format_preset_float(x));
}

void write_choice_line(std::string& text, std::string_view key, const ChoiceTable& table,
                       std::int64_t index) {
    write_line(text, key, table.preset_text(index));
}

void write_envelope_section(std::string& text, std::string_view prefix, float attack, float decay,
                            float sustain, float release) {
    // The copy is needed because + joins a std::string and a literal, not a string_view and a
    // literal.
    const std::string p(prefix);
    write_float_line(text, p + "attack", attack);
    write_float_line(text, p + "decay", decay);
    write_float_line(text, p + "sustain", sustain);
    write_float_line(text, p + "release", release);
}

// The parameters come as rate, delay, sync, shape, but the lines as rate, shape, sync, delay. Sync
// and shape have the same type, so a call that swaps them still compiles.
void write_lfo_section(std::string& text, int n, float rate, float delay, std::uint8_t sync,
                       std::uint8_t shape) {
    write_float_line(text, numbered_key("lfo", n, "_rate"), rate);
    write_choice_line(text, numbered_key("lfo", n, "_shape"), choice_table<LfoShape>(), shape);
    write_choice_line(text, numbered_key("lfo", n, "_sync"), choice_table<SyncDivision>(), sync);
    write_float_line(text, numbered_key("lfo", n, "_delay"), delay);
}

void write_route_lines(std::string& text, const PresetRoutes& routes) {
    // Routes are numbered from 1 in the text, so routes[0] becomes "mod1". Each slot gets its
    // three lines whatever it holds, because the reader requires them all.
    int n = 1;
    for (const PresetRoute& route : routes) {
        write_choice_line(text, numbered_key("mod", n, ".src"), choice_table<ModSource>(),
                          route.source);
        write_choice_line(text, numbered_key("mod", n, ".dst"), choice_table<ModTarget>(),
                          route.target);
        write_float_line(text, numbered_key("mod", n, ".amt"), route.amount);
        ++n;
    }
}

void write_fx_section(std::string& text, const FxSettings& settings) {
    for (std::size_t i = 0; i < fx_keys.size(); ++i) {
        // The mode is a choice and cannot stand among the float keys, so its line is slipped in at
        // index 19, just before "fxfilter_cutoff". Together with the 32 floats that makes 33
        // lines, including those the reader treats as optional.
        if (i == fx_filter_mode_position) {
            write_choice_line(text, fx_filter_mode_key, choice_table<FilterMode>(),
                              settings.fxfilter_mode);
        }
        write_float_line(text, fx_keys[i].key, settings.*fx_keys[i].field);
    }
}

// The reader finds values by key, so this order matters to the text's layout and not to reading it
// back.
std::string preset_record_text(const PresetRecord& r) {
    std::string text = start_preset_text(preset_text_header);
    write_record_keys(text, r, chain_keys);
    write_envelope_section(text, "env1_", r.env1_attack, r.env1_decay, r.env1_sustain,
                           r.env1_release);
    write_record_keys(text, r, filter_keys);
    write_envelope_section(text, "env2_", r.env2_attack, r.env2_decay, r.env2_sustain,
                           r.env2_release);
    write_lfo_section(text, 1, r.lfo1_rate, r.lfo1_delay, r.lfo1_sync, r.lfo1_shape);
    write_lfo_section(text, 2, r.lfo2_rate, r.lfo2_delay, r.lfo2_sync, r.lfo2_shape);
    write_route_lines(text, r.routes);
    write_fx_section(text, r.fx);
    write_record_keys(text, r, voice_keys);
    return text;
}

} // namespace tamsel
