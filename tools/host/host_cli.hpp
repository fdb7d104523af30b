#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorlane::host {

// Runs vorlane-host with its arguments (without the program name); returns the exit status.
int run_host_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace vorlane::host
