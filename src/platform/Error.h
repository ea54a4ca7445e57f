#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace km {

// Base of every error the system raises: an exception carrying a message
// text, shown to the user by whoever started the operation.
class Error : public std::exception {
public:
    explicit Error(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is not a number, date or time where one is needed.
class ConversionError : public Error { using Error::Error; };
// A variant operation that cannot be done (adding a word to a number...).
class VariantError : public Error { using Error::Error; };
// A stored stream that is cut short or damaged.
class StreamError : public Error { using Error::Error; };
// A stored object names a class that is not registered.
class ClassNotFoundError : public Error { using Error::Error; };

}  // namespace km
