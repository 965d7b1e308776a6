#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace zvr {

// An error with a text for the user or the log. Core code returns these instead of
// showing windows.
struct Error {
    QString message;
};

// The value of an operation, or the reason it failed.
template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Error error) : m_state(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const { return std::get<Error>(m_state); }
    QString errorText() const { return ok() ? QString() : error().message; }

private:
    std::variant<T, Error> m_state;
};

// Success or the reason of a failure, for operations without a value.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *m_error; }
    QString errorText() const { return ok() ? QString() : m_error->message; }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

inline Error makeError(QString message) {
    return Error{std::move(message)};
}

} // namespace zvr
