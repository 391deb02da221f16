#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kvx {

// Base of the program's own exceptions. Handlers show Message() to the user
// and write ClassName() and Message() into the error log; a subclass names
// itself by overriding ClassName().
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const QString& Message() const { return message_; }

    // The message in UTF-8, for code that only knows std::exception.
    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::string what_;
};

// A text that is no valid number or date.
class ConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ConvertError"); }
};

// A file that cannot be read or written.
class FileError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("FileError"); }
};

// A settings file that cannot be read or written.
class IniFileError : public FileError {
public:
    using FileError::FileError;
    QString ClassName() const override { return QStringLiteral("IniFileError"); }
};

// Class name and message of any caught exception, for error boxes and the
// error log: ours give ClassName()/Message(), others their type and what().
QString ExceptionClassName(const std::exception& e);
QString ExceptionMessage(const std::exception& e);
// The message for a box: ours as they stand (German), the library's own
// ones, whose what() is English, said in German.
QString UserMessage(const std::exception& e);

} // namespace kvx
