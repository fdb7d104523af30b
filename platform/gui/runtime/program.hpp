#pragma once

#include "platform/gui/core/geometry.hpp"
#include "platform/gui/runtime/subscription.hpp"
#include "platform/gui/runtime/task.hpp"
#include "platform/gui/widget/element.hpp"

#include <cstdint>

namespace platform::gui {

// What the program wants of its window; read after every update.
struct WindowWish {
    Size logical{1100, 700};
    float zoom = 1;
    bool keyboard = false;
    bool operator==(const WindowWish&) const = default;
};

template <class S, class M> class Program {
public:
    using State = S;
    using Message = M;
    virtual ~Program() = default;
    virtual Task<M> update(S&, M) = 0;
    virtual Element<M> view(const S&) const = 0;
    virtual Subscription<M> subscription(const S&) const = 0;
    virtual WindowWish window(const S&) const = 0;
    // A cheap hash of the shared inputs the view reads: an unchanged value means no pass.
    virtual uint64_t external_revision(const S&) const = 0;
    // Live deadlines or countdowns keep the tick awake.
    virtual bool needs_frames(const S&) const = 0;
    // The window closes: what the dropped widgets published has been through update; whatever
    // the program itself still holds open ends here.
    virtual void close(S&) {}
};

} // namespace platform::gui
