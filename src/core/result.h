#pragma once

// An expected failure as a value: what was asked for, or the reason, told to the
// person who asked. Exceptions stay for what normal use never brings (a program
// that cannot be started at all).
//
//   TResult<QString> MakeName(...) { ... return Fail(reason); ... return name; }
//   if (const auto name = MakeName(...); !name) Report(name.Reason());

#include <QString>

#include <optional>
#include <utility>

struct TFailure {
    QString Reason;
};

inline TFailure Fail(QString reason) {
    return {std::move(reason)};
}

template <typename T = void> class [[nodiscard]] TResult {
  public:
    TResult(T result) : value(std::move(result)) {}
    TResult(TFailure failure) : reason(std::move(failure.Reason)) {}

    bool Ok() const { return value.has_value(); }
    explicit operator bool() const { return Ok(); }
    const T& Value() const { return *value; }
    T ValueOr(T other) const { return value ? *value : std::move(other); }
    // Empty when it went well; a failure may also come without a reason.
    const QString& Reason() const { return reason; }

  private:
    std::optional<T> value;
    QString reason;
};

template <> class [[nodiscard]] TResult<void> {
  public:
    TResult() = default;
    TResult(TFailure failure) : failed(true), reason(std::move(failure.Reason)) {}

    bool Ok() const { return !failed; }
    explicit operator bool() const { return Ok(); }
    const QString& Reason() const { return reason; }

  private:
    bool failed = false;
    QString reason;
};
