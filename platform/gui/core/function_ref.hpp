#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace platform::gui {

template <class Signature> class FunctionRef;

// A non-owning callable reference: mapping a shell allocates nothing per event.
// The referenced callable must outlive the FunctionRef.
template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    // Temporaries are fine as arguments: the reference lives for the call it is passed to.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<R, std::remove_reference_t<F>&, Args...>)
        FunctionRef(F&& callable) // NOLINT: implicit by design
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(
                  std::forward<Args>(args)...);
          }) {}

    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

} // namespace platform::gui
