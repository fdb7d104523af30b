#pragma once

// Hosts of our own that embed the built library's editor in an X11 parent window, one per
// format, recording what the plug-in asks of them. The test thread is their main / UI thread:
// serve() answers the plug-in's requests there, as a host's event loop would.

#include "tests/support/x_test_host.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vorlane::e2e {

enum class EditKind { Begin, Set, End };

struct HostEdit {
    EditKind kind;
    std::uint32_t id;
    double value = 0; // Set only
    bool on_main_thread = true;
    friend bool operator==(const HostEdit&, const HostEdit&) = default;
};

// What reached the host, from any thread.
class HostJournal {
public:
    void edit(HostEdit e);
    void resize(std::uint32_t width, std::uint32_t height);
    std::vector<HostEdit> edits() const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HostEdit> edits_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizes_;
};

// The gestures in the journal, in order, of one parameter: "B", "S", "E".
std::string gesture_steps(const std::vector<HostEdit>& edits, std::uint32_t id);

class GuiHost {
public:
    virtual ~GuiHost() = default;
    // Creates the view at the scale and embeds it; false when the plug-in refuses.
    virtual bool open(std::uint32_t parent) = 0;
    virtual void close() = 0;
    // Answers what the plug-in asked since the last call.
    virtual void serve() = 0;
    virtual std::pair<std::uint32_t, std::uint32_t> size() = 0;
    // What the plug-in reports for a parameter, in the form its edits reach the host: plain
    // through CLAP, normalised through VST3.
    virtual double param_value(std::uint32_t id) = 0;
    HostJournal journal;
};

// Polls while the host serves the plug-in's requests, as its event loop would.
inline bool served_until(GuiHost& host, const std::function<bool()>& holds,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return platform::gui::test::eventually(
        [&] {
            host.serve();
            return holds();
        },
        limit);
}

} // namespace vorlane::e2e
