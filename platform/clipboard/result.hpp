/*
 * Holds either a value or an error text in one variant, whose index tells which.
 */
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform::clipboard {

// A value, or the text that says why there is none.
template <class T> class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(std::string message) {
        return Result(std::in_place_index<1>, std::move(message));
    }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    // Check has_value first: std::get throws std::bad_variant_access when the other alternative is
    // held.
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const std::string& error() const { return std::get<1>(state_); }

private:
    // Building by index keeps the two cases apart even when T is std::string.
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}

    std::variant<T, std::string> state_;
};

} // namespace platform::clipboard
