#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorlane::testing {

struct Launch {
    std::vector<std::string> argv; // argv[0] is looked up in PATH
    std::string input;             // written to stdin before start() returns, then closed
    bool capture_output = false;   // stdout kept for finish()
    bool silent = false;           // stdout and stderr go to /dev/null
    int pass_fd = -1;              // handed to the child as descriptor 3
};

struct ProcessOutput {
    int exit_code = -1; // -1 when killed or never started
    bool timed_out = false;
    std::string out;
};

// A child process of the test; destruction ends it (SIGTERM, then SIGKILL) and reaps it.
class ChildProcess {
public:
    static std::unique_ptr<ChildProcess> start(const Launch& launch, std::string* error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Collects stdout until the child exits; ends it when `limit` runs out first.
    ProcessOutput finish(std::chrono::milliseconds limit);
    void stop();
    pid_t pid() const { return pid_; }

private:
    ChildProcess(pid_t pid, int out_fd) : pid_(pid), out_fd_(out_fd) {}
    bool reap(std::chrono::milliseconds limit, int* status);

    pid_t pid_;
    int out_fd_;
    bool reaped_ = false;
};

ProcessOutput run_process(const std::vector<std::string>& argv, const std::string& input = {},
                          std::chrono::milliseconds limit = std::chrono::seconds(20));

} // namespace vorlane::testing
