#pragma once

#include <QString>

#include <stdexcept>

namespace deduvere {

// Every failure the program reports carries a text fit to show the coach.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

// Raised by the program itself on input it refuses; the message is Italian.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

// Raised by the database layer: Italian for what the file or disk did, SQLite's own message otherwise.
class StorageError : public AppError {
public:
    using AppError::AppError;
};

// The text the coach reads for a failure: the message of the program's own errors, the
// library's text otherwise.
inline QString failureText(const std::exception& error) {
    if (const auto* own = dynamic_cast<const AppError*>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

} // namespace deduvere
