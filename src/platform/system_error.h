#pragma once

// An operating-system failure at the edge of the program (starting a process,
// opening a file the user asked for), carrying the system's own message.

#include <QString>

#include <stdexcept>

class TSystemError : public std::runtime_error {
  public:
    explicit TSystemError(const QString& message)
        : std::runtime_error(message.toStdString()), text(message) {}
    const QString& Message() const { return text; }

  private:
    QString text;
};
