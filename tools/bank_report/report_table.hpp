#pragma once

#include "tools/sound_analysis/bank_targets.hpp"

#include <string>
#include <vector>

namespace vorlane::bank_report {

// One line per preset with every measured figure and the targets it misses.
std::string bank_table(const std::vector<analysis::BankEntry>& bank);

// The bank's median loudness, closest pair, how many presets miss each target, and the rows
// whose values are given.
std::string bank_summary(const std::vector<analysis::BankEntry>& bank);

// The main figures, one preset a line, for spreadsheets and scripts.
std::string bank_csv(const std::vector<analysis::BankEntry>& bank);

} // namespace vorlane::bank_report
