#pragma once

#include "tests/support/child_process.hpp"

#include <memory>
#include <optional>
#include <string>

namespace vorlane::testing {

// A private X server for one test: Xvfb on a display it picks itself (-displayfd), with DISPLAY
// pointing to it until destruction, which ends the server and restores DISPLAY.
class Xvfb {
public:
    Xvfb();
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool running() const { return server_ != nullptr; }
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; } // why it is not running

private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string error_;
    std::optional<std::string> previous_display_;
};

} // namespace vorlane::testing
