// vorlane-bank-report: renders every factory preset through the built library's CLAP entry,
// prints the bank's figures and writes one spectrogram per preset.

#include "tamsel/src/params/factory_preset_choice.hpp"
#include "tamsel/src/presets/preset_category.hpp"
#include "tools/bank_report/clap_renderer.hpp"
#include "tools/bank_report/report_table.hpp"
#include "tools/bank_report/spectrogram_png.hpp"
#include "tools/sound_analysis/bank_targets.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vorlane;

const char* const usage =
    "usage: vorlane-bank-report [--library PATH] [--out DIR] [--threads N] [--only I,J,..]\n"
    "Renders every factory preset (or the listed indices) through the library's CLAP entry at\n"
    "48 kHz and prints the bank's table; writes it to DIR/bank-report.txt, the main figures to\n"
    "DIR/bank-figures.csv, and one spectrogram\n"
    "DIR/NN-name.png per preset (C3, C4 and C5 at velocity 0.8). Defaults: the library built\n"
    "beside this tool, DIR bank-report, one thread per core.\n";

// The defaults hold for whatever the command line leaves out; an empty only list stands for the
// whole bank.
struct Options {
    std::string library = VORLANE_DEFAULT_LIBRARY;
    std::filesystem::path out = "bank-report";
    // hardware_concurrency() may return 0 when the count is unknown, and with 0 threads no preset
    // would be rendered.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::uint8_t> only;
};

// Each option takes exactly one value. An unknown option, or one without a value, returns false
// and main prints the usage, so a lone --help also ends there.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const std::string v = argv[++i];
        if (a == "--library") {
            o.library = v;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--threads") {
            // atoi gives 0 for text that is no number, which is raised to 1 like zero and negative
            // counts.
            o.threads = static_cast<unsigned>(std::max(1, std::atoi(v.c_str())));
        } else if (a == "--only") {
            std::stringstream list(v);
            for (std::string item; std::getline(list, item, ',');) {
                const int index = std::atoi(item.c_str());
                // The range is checked on the int, before the cast to eight bits could wrap a
                // large index into a valid one.
                if (index < 0 || index >= static_cast<int>(tamsel::factory_preset_count)) {
                    return false;
                }
                o.only.push_back(static_cast<std::uint8_t>(index));
            }
        } else {
            return false;
        }
    }
    return true;
}

// Index 7 with the name "Soft Keys 2" gives 07-soft_keys_2. The index prefix keeps files in bank
// order and keeps names apart that become equal once lowered and replaced.
std::string file_stem(const analysis::BankEntry& e) {
    std::array<char, 8> number{};
    std::snprintf(number.data(), number.size(), "%02u-", static_cast<unsigned>(e.index));
    std::string stem(number.data());
    for (char c : e.name) {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the casts to unsigned char.
        stem.push_back(std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                           : '_');
    }
    return stem;
}

} // namespace

// Returns 2 for a bad command line, 1 if any preset could not be opened and 0 otherwise.
int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << usage;
        return 2;
    }
    if (o.only.empty()) {
        for (std::size_t i = 0; i < tamsel::factory_preset_count; ++i) {
            o.only.push_back(static_cast<std::uint8_t>(i));
        }
    }
    std::filesystem::create_directories(o.out);
    // Sized before the workers start and never resized while they run, so each can fill its own
    // slot through a reference without a lock.
    std::vector<analysis::BankEntry> bank(o.only.size());
    std::atomic<std::size_t> next{0};
    std::mutex errors_lock;
    std::vector<std::string> errors;
    // The spectrogram panels below are made from the key renders, so the measurement has to keep
    // them.
    const analysis::MeasurePlan plan{.keep_key_renders = true};
    const auto work = [&] {
        // The atomic increment hands each index to one worker only. A worker that finishes early
        // takes the next free preset, so slow presets don't hold up a fixed share of the bank.
        for (std::size_t n = next++; n < bank.size(); n = next++) {
            analysis::BankEntry& e = bank[n];
            e.index = o.only[n];
            e.name = std::string(tamsel::factory_preset_name(e.index));
            e.category = tamsel::preset_category(e.index);
            const auto renderer = bank_report::ClapRenderer::open(o.library, e.index);
            if (!renderer) {
                // The error list is the one container that several workers append to; the lock is
                // released before the next preset starts.
                const std::lock_guard lock(errors_lock);
                errors.push_back(e.name + ": " + renderer.error());
                continue;
            }
            const auto& render = renderer.value();
            e.figures = analysis::measure_preset(render, plan, analysis::home_key(e.category));
            static constexpr std::array<const char*, 3> labels{"C3", "C4", "C5"};
            std::vector<bank_report::SpectrogramPanel> panels;
            for (std::size_t k = 0; k < labels.size(); ++k) {
                // Moved, not copied: the audio is freed with the panels after each preset, and the
                // bank keeps only the figures for the tables.
                panels.push_back({labels[k], std::move(e.figures.key_renders[k])});
            }
            std::string title = e.name;
            title.append(" (").append(tamsel::preset_category_name(e.category)).append(")");
            bank_report::write_spectrogram_png((o.out / file_stem(e)).string() + ".png", title,
                                               panels, plan.sample_rate);
        }
    };
    std::vector<std::thread> workers;
    // No more threads than presets are started, since extra ones would find no index left.
    for (unsigned t = 0; t < std::min<std::size_t>(o.threads, bank.size()); ++t) {
        workers.emplace_back(work);
    }
    // After the joins main may read the bank and the errors without a lock.
    for (auto& w : workers) {
        w.join();
    }
    // Comes after the joins, because the workers draw the spectrograms.
    bank_report::release_drawing_caches();
    for (const auto& e : errors) {
        std::cerr << "vorlane-bank-report: " << e << '\n';
    }
    // Median and nearest preset depend on the whole bank, so no table is made from one with
    // unfilled slots. Spectrograms already written stay on disk.
    if (!errors.empty()) {
        return 1;
    }
    const std::string report =
        bank_report::bank_table(bank) + "\n" + bank_report::bank_summary(bank);
    std::cout << report;
    std::ofstream(o.out / "bank-report.txt") << report;
    std::ofstream(o.out / "bank-figures.csv") << bank_report::bank_csv(bank);
    std::cout << "Spectrograms and this table: " << std::filesystem::absolute(o.out).string()
              << '\n';
    return 0;
}
