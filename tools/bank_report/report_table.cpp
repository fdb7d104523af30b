/*
 * Formats a measured bank as an aligned text table, a short summary and comma-separated values.
 * All three walk the bank in order and build their text with append(), a printf-style helper. Each
 * row also needs the rest of the bank, because the nearest preset and the loudness median are
 * relative to the other entries, so the functions expect every entry to be measured beforehand.
 */
#include "tools/bank_report/report_table.hpp"

#include "tools/sound_analysis/spectrum.hpp"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace vorlane::bank_report {
namespace {

using analysis::BankEntry;

// One call adds at most 511 characters and cuts the rest, so text longer than that, such as the
// legend, has to be joined directly. Strings must be passed as c_str(), since a std::string can't
// be read through a %s.
void append(std::string& out, const char* pattern, ...) {
    std::array<char, 512> text{};
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text.data(), text.size(), pattern, args);
    va_end(args);
    out += text.data();
}

// Three fields of three characters and two slashes make 11, the width of the pk columns in the
// table.
std::string peaks_cell(const std::array<float, 3>& peaks) {
    std::string cell;
    for (float p : peaks) {
        if (!cell.empty()) {
            cell += "/";
        }
        // A peak is a magnitude, so a negative entry holds no level and is shown as a dash.
        if (p < 0.0f) {
            cell += "  -";
        } else {
            append(cell, "%3.0f", analysis::to_db(p));
        }
    }
    return cell;
}

std::string legend() {
    return "Pitch: a tuner's reading at velocity 0.8, cents of the fundamental from the key's "
           "pitch class at C3 C4 C5;\n"
           "  oct: its octave against the key (a tonal sound must read 0); str: worst cents of the "
           "strongest\n  partial from its harmonic.\n"
           "fixed: loudest partial at one frequency at C3, C4 and C5 that is no harmonic, dB "
           "against the strongest.\n"
           "LUFS: short-term (3 s, K-weighted) of one note at the home key (C3 for basses, else "
           "C4), velocity 0.8.\n"
           "dLU, dOct: momentary loudness and spectral centroid from velocity 0.1 to 1.0.\n"
           "pk1 pk3 pk8: peak dBFS of one note, a triad and an 8-note chord at velocities 0.1, "
           "0.8, 1.0.\n"
           "<20: energy below 20 Hz against the whole (dB); a96 a108: energy of keys 96 and 108 "
           "off their harmonics\n"
           "  beyond what a render at four times the rate holds there (dB of the note); sil: "
           "seconds from release to 60 dB down.\n"
           "nearest: the closest other preset by sound distance (loudness, brightness, attack, "
           "decay, release,\n"
           "  time to silence, velocity response and octave-band envelope, each scaled to one "
           "audible step).\n"
           "Rows marked * hold given values and are reported, not judged.\n\n";
}

} // namespace

std::string bank_table(const std::vector<BankEntry>& bank) {
    std::string out = legend();
    // The widths here repeat those of the row pattern below; change both together or the columns
    // drift apart.
    append(out,
           "%-3s %-18s %-6s %14s %8s %4s %12s %6s %5s %5s %-11s %-11s %-11s %4s %4s %4s %5s "
           "%-22s %s\n",
           "#", "name", "type", "C3/C4/C5 c", "oct", "str", "fixed", "LUFS", "dLU", "dOct", "pk1",
           "pk3", "pk8", "<20", "a96", "a108", "sil", "nearest", "misses");
    // Taken once over the whole bank, because every row is judged against the same median.
    const float median = analysis::median_loudness(bank);
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const BankEntry& e = bank[i];
        const auto& f = e.figures;
        const bool given = analysis::is_specified_preset(e.index);
        std::string pitch;
        std::string octaves;
        float strongest = 0.0f;
        for (const auto& p : f.pitch) {
            // Three signed fields of four characters and two slashes fill the 14 wide column: 3,
            // -12 and 0 cents give "  +3/ -12/  +0".
            append(pitch, "%s%+4.0f", pitch.empty() ? "" : "/", p.cents);
            append(octaves, "%s%d", octaves.empty() ? "" : ",", p.octave);
            // Keeps the largest deviation in either direction: -12 and 5 give 12. fmax passes over
            // a NaN reading instead of spreading it.
            strongest = std::fmax(strongest, std::fabs(p.strongest_cents));
        }
        std::string fixed = "-";
        // Values at or below -200 dB mean that there is no fixed partial to report, and the cell
        // keeps its dash.
        if (f.fixed_db > -200.0f) {
            fixed.clear();
            append(fixed, "%.0fHz %.0f", f.fixed_hz, f.fixed_db);
        }
        const auto [j, distance] = analysis::nearest_preset(bank, i);
        std::string nearest;
        // A name cut to 16 characters, a space and a distance such as 1.25 take 21 of the column's
        // 22 characters.
        append(nearest, "%.16s %.2f", bank[j].name.c_str(), distance);
        std::string misses;
        for (const auto& m : analysis::shortfalls(bank, i, median)) {
            misses += (misses.empty() ? "" : "; ") + m;
        }
        std::string category(tamsel::preset_category_name(e.category));
        // Unmeasured aliasing prints as nan, and a silence time that is not finite as 99.9, which
        // still fits its column. The last cell lists the misses; with none it reads "ok", or only
        // the star for a preset with given values.
        append(out,
               "%-3u %-18.18s %-6.6s %14s %8s %4.0f %12s %6.1f %+5.1f %+5.2f %-11s %-11s "
               "%-11s %4.0f %4.0f %4.0f %5.1f %-22s %s%s\n",
               static_cast<unsigned>(e.index), e.name.c_str(), category.c_str(), pitch.c_str(),
               octaves.c_str(), strongest, fixed.c_str(), f.loudness_lufs, f.velocity_gain_lu(),
               f.velocity_brightening(), peaks_cell(f.peaks[0]).c_str(),
               peaks_cell(f.peaks[1]).c_str(), peaks_cell(f.peaks[2]).c_str(), f.sub_audio_db,
               f.aliasing_measured ? f.alias96_db : NAN, f.aliasing_measured ? f.alias108_db : NAN,
               std::isfinite(f.silence_s) ? f.silence_s : 99.9f, nearest.c_str(), given ? "* " : "",
               misses.empty() ? (given ? "" : "ok") : misses.c_str());
    }
    return out;
}

std::string bank_summary(const std::vector<BankEntry>& bank) {
    std::string out;
    const float median = analysis::median_loudness(bank);
    append(out, "Median one-note loudness: %.1f LUFS (band %.0f LU either side)\n", median,
           analysis::kLoudnessBand);
    std::size_t a = 0;
    std::size_t b = 0;
    // Starting at infinity lets the first finite distance win. The strict comparison then keeps
    // the earlier pair on a tie, so A-B is not replaced by the same distance seen from B.
    float closest = INFINITY;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const auto [j, d] = analysis::nearest_preset(bank, i);
        if (d < closest) {
            closest = d;
            a = i;
            b = j;
        }
    }
    // A pair needs two presets; with fewer, a and b would both still name entry 0.
    if (bank.size() > 1) {
        append(out, "Closest pair: %s and %s, distance %.2f (alike below %.1f)\n",
               bank[a].name.c_str(), bank[b].name.c_str(), closest, analysis::kAlikeDistance);
    }
    std::size_t designed = 0;
    std::size_t passing = 0;
    std::map<std::string, int> by_target;
    for (std::size_t i = 0; i < bank.size(); ++i) {
        // Presets with given values are left out of these counts, though they did take part in the
        // median and the closest pair.
        if (analysis::is_specified_preset(bank[i].index)) {
            continue;
        }
        ++designed;
        const auto misses = analysis::shortfalls(bank, i, median);
        passing += misses.empty() ? 1 : 0;
        for (const auto& m : misses) {
            // Cuts the text before its first digit or bracket, so misses that differ only in their
            // figures share one key: "peak 1.2" and "peak 1.5" would both count as "peak ". The
            // search starts at position 1 so that the key is never empty, and text without such a
            // character is kept whole.
            by_target[m.substr(0, m.find_first_of("0123456789(", 1))] += 1;
        }
    }
    append(out, "Designed presets meeting every target: %zu of %zu\n", passing, designed);
    // The map yields its keys in alphabetical order, not by count.
    for (const auto& [target, count] : by_target) {
        append(out, "  %3d miss: %s\n", count, target.c_str());
    }
    return out;
}

// The header names 20 columns, and the pattern and arguments in the loop must keep the same number
// and order.
std::string bank_csv(const std::vector<BankEntry>& bank) {
    std::string out = "index,name,type,c3_cents,c4_cents,c5_cents,fixed_hz,fixed_db,lufs,"
                      "velocity_lu,velocity_octaves,peak1,peak3,peak8,sub_audio_db,alias96_db,"
                      "alias108_db,silence_s,nearest,distance\n";
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const auto& f = bank[i].figures;
        const auto [j, distance] = analysis::nearest_preset(bank, i);
        // A silence time that is not finite becomes -1, which no real duration can be, so a script
        // can tell it apart; the table uses 99.9 for the same case. The temporary category string
        // lives until the call ends, which keeps its c_str() valid.
        append(out,
               "%u,%s,%s,%.1f,%.1f,%.1f,%.1f,%.1f,%.2f,%.2f,%.2f,%.4f,%.4f,%.4f,%.1f,%.1f,%.1f,"
               "%.2f,%s,%.3f\n",
               static_cast<unsigned>(bank[i].index), bank[i].name.c_str(),
               std::string(tamsel::preset_category_name(bank[i].category)).c_str(),
               f.pitch[0].cents, f.pitch[1].cents, f.pitch[2].cents, f.fixed_hz, f.fixed_db,
               f.loudness_lufs, f.velocity_gain_lu(), f.velocity_brightening(),
               f.worst_chord_peak(1), f.worst_chord_peak(3), f.worst_chord_peak(8), f.sub_audio_db,
               f.alias96_db, f.alias108_db, std::isfinite(f.silence_s) ? f.silence_s : -1.0f,
               bank[j].name.c_str(), distance);
    }
    return out;
}

} // namespace vorlane::bank_report
