#pragma once

#include <exception>
#include <string_view>
#include <type_traits>

namespace platform::plugin {

// Nothing thrown below a host's call may reach the host: every C entry point runs its body
// through one of these and answers the format's failure value instead.

// Any thread that may log (never the audio thread): one line naming the call.
void log_boundary_failure(std::string_view call, const char* what) noexcept;

// Runs `body`; what it throws goes to `failed` (with its text), and `failure` is answered.
template <typename Failed, typename Body, typename Result = std::invoke_result_t<Body&>>
Result run_guarded(Failed&& failed, Body&& body, Result failure) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        failed(e.what());
    } catch (...) {
        failed("an exception of no known type");
    }
    return failure;
}

template <typename Failed, typename Body> void run_guarded(Failed&& failed, Body&& body) noexcept {
    try {
        body();
    } catch (const std::exception& e) {
        failed(e.what());
    } catch (...) {
        failed("an exception of no known type");
    }
}

// Main thread (or any thread that may log): a failure is logged.
template <typename Body, typename Result>
Result guarded(std::string_view call, Result failure, Body&& body) noexcept {
    return run_guarded([call](const char* what) { log_boundary_failure(call, what); }, body,
                       failure);
}
template <typename Body> void guarded(std::string_view call, Body&& body) noexcept {
    run_guarded([call](const char* what) { log_boundary_failure(call, what); }, body);
}

// Audio thread: a failure only calls `count` (which must neither allocate nor lock), to be
// logged later from the main thread.
template <typename Count, typename Body, typename Result>
Result guarded_audio(Count&& count, Result failure, Body&& body) noexcept {
    return run_guarded([&count](const char*) { count(); }, body, failure);
}
template <typename Count, typename Body> void guarded_audio(Count&& count, Body&& body) noexcept {
    run_guarded([&count](const char*) { count(); }, body);
}

} // namespace platform::plugin
