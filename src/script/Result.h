#pragma once
// A value or a short Portuguese reason, returned by formats and file
// operations so that the caller decides what to show (never a dialog inside).
#include <QString>
#include <utility>
#include <variant>

namespace ombrel {

struct Failure {
    QString reason;
};

template <typename T>
class Result {
public:
    Result(T value) : m_state(std::move(value)) {}
    Result(Failure failure) : m_state(std::move(failure)) {}

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }

    // Preconditions: ok() for value(), !ok() for error().
    const T &value() const & { return std::get<T>(m_state); }
    T &value() & { return std::get<T>(m_state); }
    T &&value() && { return std::get<T>(std::move(m_state)); }
    const QString &error() const { return std::get<Failure>(m_state).reason; }

    const T *operator->() const { return &value(); }
    const T &operator*() const { return value(); }

private:
    std::variant<T, Failure> m_state;
};

// For operations that give nothing back but may fail.
struct Done {};
using Status = Result<Done>;

inline Failure fail(QString reason) { return Failure{std::move(reason)}; }

} // namespace ombrel
