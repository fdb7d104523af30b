#pragma once

// What the ABI sees of a type: its size and register class, and for a function the list of
// those for its result and parameters. Two declarations that agree here pass values alike.

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace abi_check {

template <typename T> std::string value_shape() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_void_v<U>)
        return "void";
    else if constexpr (std::is_reference_v<U> || std::is_pointer_v<U>)
        return "ptr";
    else if constexpr (std::is_array_v<U>)
        return "array" + std::to_string(sizeof(U));
    else if constexpr (std::is_same_v<U, bool>)
        return "bool";
    else if constexpr (std::is_floating_point_v<U>)
        return "float" + std::to_string(sizeof(U));
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return "int" + std::to_string(sizeof(U));
    else
        return "record" + std::to_string(sizeof(U)) + "/" + std::to_string(alignof(U));
}

template <typename T> struct Shape {
    static std::vector<std::string> get() { return {value_shape<T>()}; }
};

template <typename R, typename... A> struct Shape<R (*)(A...)> {
    static std::vector<std::string> get() { return {value_shape<R>(), value_shape<A>()...}; }
};

// A member function takes its object as a leading pointer.
template <typename R, typename C, typename... A> struct Shape<R (C::*)(A...)> {
    static std::vector<std::string> get() { return {value_shape<R>(), "ptr", value_shape<A>()...}; }
};

template <typename T> std::vector<std::string> shape_of() {
    return Shape<T>::get();
}

// Itanium C++ ABI: a pointer to a virtual member function holds 1 + its vtable offset in bytes.
template <typename M> std::ptrdiff_t vtable_slot(M method) {
    static_assert(sizeof(M) == 2 * sizeof(std::ptrdiff_t));
    std::ptrdiff_t words[2];
    std::memcpy(words, &method, sizeof method);
    if ((words[0] & 1) == 0)
        return -1; // not virtual
    return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

} // namespace abi_check
