/*
 * Starts a child process with its standard streams redirected, feeds it input, collects its stdout
 * under a time limit and makes sure it is ended and reaped. start sets up the pipes and writes the
 * input, finish reads until end of file and then waits for the exit, and stop ends a child that is
 * still running. The reaped_ flag ties these together: once it is set, the pid is neither waited
 * for nor signalled again.
 */
#include "tests/support/child_process.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vorlane::testing {

namespace {

using Clock = std::chrono::steady_clock;

// A pipe may take only part of the data, so this goes on from the bytes already written and
// retries when a signal interrupts.
bool write_all(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const Launch& launch, std::string* error) {
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold its
    // own stdin open for writing and never see its end. The dup2 copies made below do not carry
    // the flag.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 ||
        (launch.capture_output && ::pipe2(out_pipe, O_CLOEXEC) != 0)) {
        *error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    if (launch.silent) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // File actions run in the order added, so with both silent and capture_output set, stdout ends
    // up in the pipe and only stderr is discarded.
    if (launch.capture_output)
        posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    // dup2 onto itself would keep close-on-exec, so a descriptor that already is 3 is opened up.
    if (launch.pass_fd == 3)
        ::fcntl(3, F_SETFD, 0);
    if (launch.pass_fd >= 0 && launch.pass_fd != 3)
        posix_spawn_file_actions_adddup2(&actions, launch.pass_fd, 3);

    std::vector<char*> argv;
    for (const std::string& arg : launch.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The array borrows the strings of launch.argv and must end in null.
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    // While the parent kept this write end open, finish would never read end of file.
    if (launch.capture_output)
        ::close(out_pipe[1]);
    // posix_spawnp returns the error number itself, hence strerror(spawned) and not errno.
    if (spawned != 0) {
        ::close(in_pipe[1]);
        if (launch.capture_output)
            ::close(out_pipe[0]);
        *error = launch.argv[0] + ": " + std::strerror(spawned);
        return nullptr;
    }
    std::unique_ptr<ChildProcess> child(
        new ChildProcess(pid, launch.capture_output ? out_pipe[0] : -1));
    // A child that exits without reading its input must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    write_all(in_pipe[1], launch.input);
    ::close(in_pipe[1]);
    return child;
}

ChildProcess::~ChildProcess() {
    stop();
    if (out_fd_ >= 0)
        ::close(out_fd_);
}

// Polls every 5 ms and checks at least once, even with a limit of 0. An error other than EINTR,
// such as no such child, also ends the waiting.
bool ChildProcess::reap(std::chrono::milliseconds limit, int* status) {
    const auto deadline = Clock::now() + limit;
    while (!reaped_) {
        const pid_t got = ::waitpid(pid_, status, WNOHANG);
        if (got == pid_ || (got < 0 && errno != EINTR)) {
            reaped_ = true;
            break;
        }
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

ProcessOutput ChildProcess::finish(std::chrono::milliseconds limit) {
    ProcessOutput output;
    const auto deadline = Clock::now() + limit;
    while (out_fd_ >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            output.timed_out = true;
            break;
        }
        pollfd watched{out_fd_, POLLIN, 0};
        // On a timeout or an interrupted poll, the loop's start decides from the time left.
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(out_fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means that every write end has been closed.
        if (n <= 0)
            break;
        output.out.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Reading may use up the whole limit, so the rest is clamped to 0, which still lets reap
    // notice a child that has exited. On a timeout the output read so far is kept and exit_code
    // stays -1.
    if (output.timed_out || !reap(std::max(left, std::chrono::milliseconds(0)), &status)) {
        output.timed_out = true;
        stop();
        return output;
    }
    output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

// SIGTERM lets the child clean up; if it is still there after 5 seconds, SIGKILL, which cannot be
// caught, follows.
void ChildProcess::stop() {
    if (reaped_)
        return;
    int status = 0;
    ::kill(pid_, SIGTERM);
    if (!reap(std::chrono::seconds(5), &status)) {
        ::kill(pid_, SIGKILL);
        reap(std::chrono::seconds(5), &status);
    }
}

ProcessOutput run_process(const std::vector<std::string>& argv, const std::string& input,
                          std::chrono::milliseconds limit) {
    std::string error;
    auto child = ChildProcess::start({argv, input, true, false, -1}, &error);
    // A failed start is reported through the result, with the error text in place of the output.
    if (!child)
        return ProcessOutput{-1, false, error};
    return child->finish(limit);
}

} // namespace vorlane::testing
