#include "tests/support/xvfb.hpp"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vorlane::testing {

namespace {

// Xvfb writes its display number and a newline once it accepts connections.
std::string read_display_number(int fd, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string number;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            return {};
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        if (c == '\n')
            return number;
        number.push_back(c);
    }
}

} // namespace

Xvfb::Xvfb() {
    if (const char* current = std::getenv("DISPLAY"))
        previous_display_ = current;
    int ready[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    Launch launch;
    // -noreset: by default the server resets when its last client leaves, refusing or
    // dropping whoever connects meanwhile; tests connect and disconnect all the time.
    // The screen holds the test hosts' 1600 x 1000 parents, so the pointer reaches all of an
    // editor zoomed to 125 %.
    launch.argv = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                   "1920x1200x24", "-nolisten",  "tcp", "-noreset"};
    launch.silent = true;
    launch.pass_fd = ready[1];
    server_ = ChildProcess::start(launch, &error_);
    ::close(ready[1]);
    const std::string number =
        server_ ? read_display_number(ready[0], std::chrono::seconds(20)) : "";
    ::close(ready[0]);
    if (!server_)
        return;
    if (number.empty()) {
        error_ = "Xvfb did not report a display";
        server_.reset();
        return;
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
}

Xvfb::~Xvfb() {
    server_.reset();
    if (previous_display_) {
        ::setenv("DISPLAY", previous_display_->c_str(), 1);
    } else {
        ::unsetenv("DISPLAY");
    }
}

} // namespace vorlane::testing
