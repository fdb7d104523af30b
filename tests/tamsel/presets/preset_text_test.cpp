/*
 * Pins the preset text format by writing records, altering the text and reading it back. Most
 * cases take the text of the Init record and replace or drop one line, so a result can be traced
 * to that line. The writer is held to a fixed key order and layout, while the reader has to accept
 * other orders, spacings and spellings and report exact messages for what it refuses. The closing
 * test sends factory rows and randomly filled records through both, comparing floats by their bits
 * and the other fields by record equality.
 */
#include "tamsel/src/presets/factory_bank.hpp"
#include "tamsel/src/presets/preset_text_keys.hpp"
#include "tamsel/src/presets/preset_text_reader.hpp"
#include "tamsel/src/presets/preset_text_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tamsel {
namespace {

// The version 1 key order, pinned: texts already on users' clipboards depend on it.
std::vector<std::string> expected_keys() {
    // The order comes in three blocks: 44 keys here, 24 for the eight modulation slots and 48 from
    // effects onwards, 116 in all.
    std::vector<std::string> keys = {
        "strike_pos",      "strike_width",      "strike_amount",    "pluck_amount",
        "strike_shape",    "stiffness",         "stiffness_slope",  "tension",
        "tension_slope",   "damping",           "damping_slope",    "weight",
        "weight_slope",    "stiffness_scatter", "tension_scatter",  "weight_scatter",
        "damping_scatter", "retrigger",         "scan_rate",        "drive_rate",
        "drive_depth",     "drive_pos",         "drive_width",      "drive_shape",
        "env1_attack",     "env1_decay",        "env1_sustain",     "env1_release",
        "filter_mode",     "filter_cutoff",     "filter_resonance", "filter_key_track",
        "env2_attack",     "env2_decay",        "env2_sustain",     "env2_release",
        "lfo1_rate",       "lfo1_shape",        "lfo1_sync",        "lfo1_delay",
        "lfo2_rate",       "lfo2_shape",        "lfo2_sync",        "lfo2_delay"};
    // Slots are numbered from 1 in the text, so mod2 is routes[1] in the record.
    for (int n = 1; n <= 8; ++n) {
        for (const char* part : {".src", ".dst", ".amt"}) {
            keys.push_back("mod" + std::to_string(n) + part);
        }
    }
    for (const char* key : {"dist_drive",      "dist_tone",        "dist_mix",     "chorus_rate",
                            "chorus_depth",    "chorus_delay",     "chorus_mix",   "delay_time",
                            "delay_feedback",  "delay_mix",        "reverb_size",  "reverb_damp",
                            "reverb_width",    "reverb_mix",       "flanger_rate", "flanger_depth",
                            "flanger_delay",   "flanger_feedback", "flanger_mix",  "fxfilter_mode",
                            "fxfilter_cutoff", "fxfilter_res",     "fxfilter_mix", "eq_low_cut",
                            "eq_low_freq",     "eq_low_gain",      "eq_mid_freq",  "eq_mid_gain",
                            "eq_mid_q",        "eq_high_freq",     "eq_high_gain", "eq_high_cut",
                            "eq_mix",          "detune",           "octave_mix",   "gain_db",
                            "level_comp",      "drive_sync",       "lfo_start",    "stereo_width",
                            "boundary",        "sidechain_input",  "hardening",    "scan_path",
                            "scan_stride",     "damping_highs",    "bow_pressure", "bow_speed"}) {
        keys.push_back(key);
    }
    return keys;
}

// Splits at line feeds. A final line feed adds no empty last line, but blank lines in between are
// kept.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        // Without a further line feed, end is npos: the substring above then takes the rest of the
        // text, and this ends the loop.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// Swaps the content of one line and keeps its line feeds. The leading line feed and the " = " in
// the search make the key match whole, so "damping" does not find "damping_slope". The key must be
// present in written form; every key has a line feed before it because the header comes first.
std::string replace_line(std::string text, const std::string& key, const std::string& line) {
    const std::size_t at = text.find("\n" + key + " = ");
    const std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, line);
}

// Leaves a blank line behind, which the reader skips, so the numbers of the other lines do not
// shift.
std::string without_key(const std::string& text, const std::string& key) {
    return replace_line(text, key, "");
}

const std::string init_text = preset_record_text(init_preset_record);

TEST(PresetTextWriter, WritesTheHeaderAndEveryKeyOnceInOrder) {
    const std::vector<std::string> lines = lines_of(init_text);
    const std::vector<std::string> keys = expected_keys();
    ASSERT_EQ(keys.size(), 116u);
    ASSERT_EQ(lines.size(), 117u);
    // As many line feeds as lines: the last line is terminated too.
    EXPECT_EQ(std::count(init_text.begin(), init_text.end(), '\n'), 117);
    EXPECT_EQ(init_text.back(), '\n');
    EXPECT_EQ(init_text.find('\r'), std::string::npos);
    EXPECT_EQ(lines[0], "vorlane-preset v1");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The 3 covers the " = " after the key. Comparing the full prefix catches both a wrong
        // order and wrong spacing.
        EXPECT_EQ(lines[i + 1].substr(0, keys[i].size() + 3), keys[i] + " = ") << i;
    }
    const std::string start = "vorlane-preset v1\nstrike_pos = 0.25\nstrike_width = 0.2\n"
                              "strike_amount = 0.8\npluck_amount = 0\nstrike_shape = Hann\n";
    EXPECT_EQ(init_text.substr(0, start.size()), start);
}

TEST(PresetTextWriter, WritesNamesAndFallsBackToTheFirstNameBeyondATable) {
    PresetRecord r = init_preset_record;
    // The first four edits use valid indices, the last three lie beyond their tables. The latter
    // must be written as the first name, so lfo2_sync 200 gives Off.
    r.lfo1_sync = 6;
    r.drive_shape = 3;
    r.scan_stride = 3;
    r.routes[1] = {6, 4, -0.5f};
    r.lfo2_sync = 200;
    r.strike_shape = 7;
    r.fx.fxfilter_mode = 9;
    const std::string text = preset_record_text(r);
    // Each pattern begins and ends with a line feed so that it matches whole lines. The mod3 lines
    // are Init's own unused slot, which is written like any other.
    for (const char* line :
         {"\nlfo1_sync = QuarterTriplet\n", "\ndrive_shape = ReverseSaw\n", "\nscan_stride = X7\n",
          "\nmod2.src = ModWheel\nmod2.dst = FilterCutoff\nmod2.amt = -0.5\n",
          "\nmod3.src = Velocity\nmod3.dst = None\nmod3.amt = 0\n", "\nlfo2_sync = Off\n",
          "\nstrike_shape = Hann\n", "\nfxfilter_mode = Lowpass\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(PresetTextReader, ReportsTheFirstProblemWithItsMessage) {
    const std::string unfinished_header = "vorlane-preset v1 # comment\n";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"", "empty preset"},
        {"Vorlane-preset v1\n", "bad header: expected vorlane-preset v1, got Vorlane-preset v1"},
        {"vorlane-preset v2  \n", "bad header: expected vorlane-preset v1, got vorlane-preset v2"},
        {unfinished_header,
         "bad header: expected vorlane-preset v1, got vorlane-preset v1 # comment"},
        {"\nvorlane-preset v1\n", "bad header: expected vorlane-preset v1, got "},
        {"\xEF\xBB\xBFvorlane-preset v1\n",
         "bad header: expected vorlane-preset v1, got \xEF\xBB\xBFvorlane-preset v1"},
        {"vorlane-preset v1\n\n# note\n\nstrike_pos 0.3\n", "line 5: expected `key = value`"},
        {init_text + "strike_pos 0.3\n", "line 118: expected `key = value`"},
        {"vorlane-preset v1\n", "missing key: env1_attack"},
        {without_key(without_key(init_text, "strike_pos"), "env1_attack"),
         "missing key: env1_attack"},
        {without_key(init_text, "mod8.amt"), "missing key: mod8.amt"},
        {without_key(init_text, "reverb_mix"), "missing key: reverb_mix"},
        {replace_line(init_text, "detune", "detune = 0,5"), "detune: invalid float literal"},
        {replace_line(init_text, "detune", "detune ="),
         "detune: cannot parse float from empty string"},
        {replace_line(init_text, "eq_mix", "eq_mix = 1 dB"), "eq_mix: invalid float literal"},
        {replace_line(init_text, "lfo1_shape", "lfo1_shape = Wobble"),
         "unknown lfo1_shape: Wobble"},
        {replace_line(init_text, "drive_shape", "drive_shape = rsaw"), "unknown drive_shape: rsaw"},
        {replace_line(init_text, "filter_mode", "filter_mode = SampleHold"),
         "unknown filter_mode: SampleHold"},
        {replace_line(init_text, "lfo2_sync", "lfo2_sync = Never"), "unknown lfo2_sync: Never"},
    };
    for (const auto& c : cases) {
        const auto result = read_preset_text(c.text);
        // Must stop here on failure, since error() is only meaningful when there is no value.
        ASSERT_FALSE(result.has_value()) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST(PresetTextReader, IsLenientAboutLayout) {
    std::string crlf;
    for (const char c : init_text) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string unterminated = init_text;
    unterminated.pop_back();
    // Gathers the liberties in one text: blanks after the header, a comment, an unknown key, a
    // ninth slot with a meaningless source, tabs round the equals sign and a trailing comment.
    std::string shuffled = "vorlane-preset v1   \n# a comment line\n\ncomment = ignored\n"
                           "mod9.src = Nowhere\n\t strike_pos\t=\t0.3 # trailing comment\n";
    const std::vector<std::string> lines = lines_of(init_text);
    // Adds the lines from last to first and stops at 2, leaving out the header at 0 and strike_pos
    // at 1. That key then occurs only with the values 0.3 and 0.9.
    for (std::size_t i = lines.size() - 1; i >= 2; --i) {
        shuffled += lines[i] + "\n";
    }
    shuffled += "strike_pos = 0.9\n";
    for (const std::string& text : {crlf, unterminated}) {
        const auto r = read_preset_text(text);
        ASSERT_TRUE(r.has_value()) << r.error();
        EXPECT_EQ(r.value(), init_preset_record);
    }
    // The first strike_pos line was replaced by the last.
    const auto r = read_preset_text(shuffled);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(r.value().strike_pos, 0.9f);
    // A bare carriage return ends no line.
    const auto cr = read_preset_text("vorlane-preset v1\rstrike_pos = 1\r");
    ASSERT_FALSE(cr.has_value());
    EXPECT_EQ(cr.error().rfind("bad header: ", 0), 0u);
}

TEST(PresetTextReader, AcceptsDisplayNamesAliasesAndAbsentDefaultedKeys) {
    // These fields get values other than Init's, and the loop below then removes their lines. The
    // text must read back as Init, which shows that absent keys take the defaults and that no old
    // value slips through.
    PresetRecord r = init_preset_record;
    r.lfo1_sync = 3;
    r.lfo1_delay = 1.5f;
    r.fx.flanger_mix = 0.7f;
    r.fx.fxfilter_mode = 2;
    r.fx.eq_mix = 0.3f;
    std::string text = preset_record_text(r);
    for (const char* key : {"lfo1_sync",       "lfo1_delay",       "flanger_rate", "flanger_depth",
                            "flanger_delay",   "flanger_feedback", "flanger_mix",  "fxfilter_mode",
                            "fxfilter_cutoff", "fxfilter_res",     "fxfilter_mix", "eq_low_cut",
                            "eq_low_freq",     "eq_low_gain",      "eq_mid_freq",  "eq_mid_gain",
                            "eq_mid_q",        "eq_high_freq",     "eq_high_gain", "eq_high_cut",
                            "eq_mix"}) {
        text = without_key(text, key);
    }
    const auto defaults = read_preset_text(text);
    ASSERT_TRUE(defaults.has_value()) << defaults.error();
    EXPECT_EQ(defaults.value(), init_preset_record);

    // The member pointer lets one loop check different fields. Several spellings lead to the same
    // index: RSaw, Rsaw and ReverseSaw all give 3.
    const struct {
        const char* key;
        const char* value;
        std::uint8_t PresetRecord::*field;
        std::uint8_t index;
    } names[] = {
        {"drive_shape", "RSaw", &PresetRecord::drive_shape, 3},
        {"drive_shape", "Rsaw", &PresetRecord::drive_shape, 3},
        {"drive_shape", "ReverseSaw", &PresetRecord::drive_shape, 3},
        {"lfo2_shape", "SampleHold", &PresetRecord::lfo2_shape, 5},
        {"lfo2_shape", "S&H", &PresetRecord::lfo2_shape, 5},
        {"lfo2_shape", "Tri", &PresetRecord::lfo2_shape, 1},
        {"drive_sync", "1/4T", &PresetRecord::drive_sync, 6},
        {"drive_sync", "QuarterTriplet", &PresetRecord::drive_sync, 6},
        {"drive_sync", "Hz", &PresetRecord::drive_sync, 0},
        {"retrigger", "Continue", &PresetRecord::retrigger, 1},
        {"scan_stride", "X15", &PresetRecord::scan_stride, 7},
    };
    for (const auto& c : names) {
        const auto read =
            read_preset_text(replace_line(init_text, c.key, std::string(c.key) + " = " + c.value));
        ASSERT_TRUE(read.has_value()) << c.value << ": " << read.error();
        EXPECT_EQ(read.value().*c.field, c.index) << c.value;
    }
    // The name with a space and the one without both give source 0.
    for (const char* env1 : {"Env 1", "Env1"}) {
        const auto read = read_preset_text(
            replace_line(init_text, "mod2.src", std::string("mod2.src = ") + env1));
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(read.value().routes[1].source, 0);
    }
    const auto gain = read_preset_text(replace_line(init_text, "gain_db", "gain_db = -1e2"));
    ASSERT_TRUE(gain.has_value());
    // The value arrives as written: the reader does not limit it to a narrower range.
    EXPECT_EQ(gain.value().gain_db, -100.0f);
    const auto detune = read_preset_text(replace_line(init_text, "detune", "detune = +.5"));
    ASSERT_TRUE(detune.has_value());
    EXPECT_EQ(detune.value().detune, 0.5f);
}

// Every float field of a record, routes and effects included.
template <class F> void for_each_float(PresetRecord& r, F&& f) {
    // Key tables mix numbers and choices. A key without a number pointer is a choice and has to be
    // skipped, as calling through a null member pointer is undefined.
    for (const RecordKey& k : chain_keys) {
        if (k.number != nullptr) {
            f(r.*k.number);
        }
    }
    for (const RecordKey& k : filter_keys) {
        if (k.number != nullptr) {
            f(r.*k.number);
        }
    }
    for (const RecordKey& k : voice_keys) {
        if (k.number != nullptr) {
            f(r.*k.number);
        }
    }
    // Envelope and LFO values are listed by hand. With the eight route amounts they make 20 of the
    // 86 floats; the key tables supply the other 66.
    for (float* x : {&r.env1_attack, &r.env1_decay, &r.env1_sustain, &r.env1_release,
                     &r.env2_attack, &r.env2_decay, &r.env2_sustain, &r.env2_release, &r.lfo1_rate,
                     &r.lfo1_delay, &r.lfo2_rate, &r.lfo2_delay}) {
        f(*x);
    }
    for (PresetRoute& route : r.routes) {
        f(route.amount);
    }
    for (const FxKey& k : fx_keys) {
        f(r.fx.*k.field);
    }
}

// Takes a copy because the visitor needs a mutable record. The visiting order is fixed, so equal
// positions in two results belong to the same field.
std::vector<std::uint32_t> bits_of(PresetRecord r) {
    std::vector<std::uint32_t> bits;
    for_each_float(r, [&bits](float& x) { bits.push_back(std::bit_cast<std::uint32_t>(x)); });
    return bits;
}

// Zeros come back positive, any NaN as the reader's NaN.
std::uint32_t expected_back(std::uint32_t bits) {
    const float x = std::bit_cast<float>(bits);
    // True for both zeros, so the bits of -0 also map to 0.
    if (x == 0.0f) {
        return 0;
    }
    return std::isnan(x) ? 0x7FC00000u : bits;
}

TEST(PresetText, WrittenRecordsReadBackBitForBit) {
    std::mt19937 rng(11);
    // Without arguments the range is the full 32 bits, so a draw can serve as a raw float pattern.
    std::uniform_int_distribution<std::uint32_t> any;
    const float specials[] = {0.0f,
                              -0.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::min(),
                              1e-7f,
                              1500.0f};
    // Rounds 0 to 85 use the factory presets. The remaining 214 start from Init and are
    // overwritten, half with special values and half with random bit patterns.
    for (int round = 0; round < 300; ++round) {
        PresetRecord r = round < 86 ? factory_preset_record(static_cast<std::uint8_t>(round))
                                    : init_preset_record;
        if (round >= 86) {
            const bool extremes = round % 2 == 0;
            for_each_float(r, [&](float& x) {
                x = extremes ? specials[any(rng) % std::size(specials)]
                             : std::bit_cast<float>(any(rng));
            });
            for (const RecordKey& k : chain_keys) {
                if (k.choice != nullptr) {
                    // Choices must stay inside their table: the writer replaces an index beyond it
                    // with the first name, and the record would come back different.
                    r.*k.choice = static_cast<std::uint8_t>(any(rng) % k.table.size());
                }
            }
            for (PresetRoute& route : r.routes) {
                // The moduli here and below serve the same end, keeping sources within 0 to 10 and
                // targets within 0 to 42, for example.
                route.source = static_cast<std::uint8_t>(any(rng) % 11);
                route.target = static_cast<std::uint8_t>(any(rng) % 43);
            }
            r.lfo2_sync = static_cast<std::uint8_t>(any(rng) % 13);
            r.fx.fxfilter_mode = static_cast<std::uint8_t>(any(rng) % 4);
        }
        const auto back = read_preset_text(preset_record_text(r));
        ASSERT_TRUE(back.has_value()) << back.error();
        const std::vector<std::uint32_t> written = bits_of(r);
        const std::vector<std::uint32_t> read = bits_of(back.value());
        // Guards the visitor itself: a float it did not visit would escape the bit comparison.
        ASSERT_EQ(written.size(), 86u);
        for (std::size_t i = 0; i < written.size(); ++i) {
            // The payload and sign of a NaN are not carried by the text, so only its being NaN is
            // compared.
            const bool nan = std::isnan(std::bit_cast<float>(written[i]));
            if (nan) {
                EXPECT_TRUE(std::isnan(std::bit_cast<float>(read[i]))) << round << " " << i;
            } else {
                EXPECT_EQ(read[i], expected_back(written[i])) << round << " " << i;
            }
        }
        // Choices and route indices as written; floats were compared by their bits above.
        PresetRecord left = r;
        PresetRecord right = back.value();
        // Clearing the floats on both sides is needed because a NaN never equals itself, which
        // would make equal records differ. What remains are the choice and route indices.
        for_each_float(left, [](float& x) { x = 0.0f; });
        for_each_float(right, [](float& x) { x = 0.0f; });
        EXPECT_EQ(left, right) << round;
    }
}

} // namespace
} // namespace tamsel
