#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform::base {

// A value, or the text that says why there is none. `Result<>` carries no value: it says only
// whether the operation worked. The library's own code reports every failure this way; nothing
// that can reach a host throws.
template <class T = void> class [[nodiscard]] Result {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    static Result success() requires std::is_void_v<T> {
        return Result(std::in_place_index<0>, Value{});
    }
    static Result success(Value value) requires(!std::is_void_v<T>) {
        return Result(std::in_place_index<0>, std::move(value));
    }
    static Result failure(std::string message) {
        return Result(std::in_place_index<1>, std::move(message));
    }

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }
    Value& value() requires(!std::is_void_v<T>) { return std::get<0>(state_); }
    const Value& value() const requires(!std::is_void_v<T>) { return std::get<0>(state_); }
    const std::string& error() const { return std::get<1>(state_); }

private:
    template <std::size_t I, class V>
    Result(std::in_place_index_t<I> index, V&& v) : state_(index, std::forward<V>(v)) {}

    std::variant<Value, std::string> state_;
};

} // namespace platform::base
