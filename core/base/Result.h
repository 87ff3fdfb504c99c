/*
 * Carries the outcome of a step as a return value: either what it produced or a message, with a
 * void form that holds only the message. Callers test ok() before they reach for value() or
 * error().
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace orvane {

// A value or the operator's message saying why there is none.
struct Error {
    std::string message;
};

template <typename T>
class Result {
public:
    // Both constructors are implicit, so a function can return a plain value or an Error directly.
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    // std::get throws std::bad_variant_access when the result holds an Error.
    const T& value() const& { return std::get<T>(state_); }
    T& value() & { return std::get<T>(state_); }
    T&& value() && { return std::get<T>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<Error>(state_).message; }

private:
    std::variant<T, Error> state_;
};

template <>
class Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Valid only after a failure: on success the optional is empty and must not be dereferenced.
    const std::string& error() const { return *error_; }

private:
    std::optional<std::string> error_;
};

}  // namespace orvane

// Returns the error of a Result<void> step from the function it is in.
#define ORVANE_TRY(expr)                                      \
    do {                                                      \
        if (auto r_ = (expr); !r_) return Error{r_.error()}; \
    } while (false)
