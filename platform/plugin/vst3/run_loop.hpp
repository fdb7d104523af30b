#pragma once

// The host's UI-thread event loop on Linux, asked from the plug-in frame: an editor registers
// its X connection's descriptor and its timers here.

#include "platform/plugin/vst3/base.hpp"

namespace platform::plugin::vst3 {

using FileDescriptor = int;
using TimerInterval = std::uint64_t; // milliseconds

class IEventHandler : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

    virtual void on_fd_is_set(FileDescriptor fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

    virtual void on_timer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    static constexpr Uid iid = make_uid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

    virtual TResult register_event_handler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual TResult unregister_event_handler(IEventHandler* handler) = 0;
    virtual TResult register_timer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual TResult unregister_timer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

} // namespace platform::plugin::vst3
