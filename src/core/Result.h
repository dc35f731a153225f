#pragma once

// Result: the application's one way to say that an operation failed.

#include <QString>
#include <type_traits>
#include <utility>
#include <variant>

/// The error side of a `Result`, tagged so that `Result<QString>` can never confuse a value
/// with an error message.
template <typename E>
struct Err {
    E error;
};

/// Makes the error side of a `Result`: `return fail(QStringLiteral("no space left"));`.
template <typename E>
Err<std::decay_t<E>> fail(E&& error) {
    return {std::forward<E>(error)};
}

/// A value or an error. Callers must look at it: it is `[[nodiscard]]`.
template <typename T, typename E = QString>
class [[nodiscard]] Result {
public:
    /// An error with an empty description; only there because a coroutine task makes its
    /// result before the coroutine returns one.
    Result() : state_(std::in_place_index<1>) {}
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    template <typename F, typename = std::enable_if_t<std::is_convertible_v<F, E>>>
    Result(Err<F> error) : state_(std::in_place_index<1>, E(std::move(error.error))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    /// The value; only when `ok()`.
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    /// The error; only when not `ok()`.
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

/// Success carries nothing: `Result<void>` is `ok()` when made from `ok()`.
struct Ok {};

/// The successful `Result<void>`: `return success();`.
inline Ok success() {
    return {};
}

template <typename E>
class [[nodiscard]] Result<void, E> {
public:
    /// An error with an empty description; see the general `Result()`.
    Result() : failed_(true) {}
    Result(Ok) {}
    template <typename F, typename = std::enable_if_t<std::is_convertible_v<F, E>>>
    Result(Err<F> error) : error_(E(std::move(error.error))), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const E& error() const { return error_; }

private:
    E error_{};
    bool failed_ = false;
};
