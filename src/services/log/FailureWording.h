#pragma once
#include "services/Json.h"
#include "services/log/LogEntry.h"

#include <QString>
#include <exception>

namespace ombrel::app {

// What went wrong, as far as its wording in the log needs it. A plain text
// (an error text from a native command or a file operation), an error with a
// name, message and call stack (an exception), or a value (JSON).
class ErrorInfo {
public:
    enum class Kind { None, Text, Error, Value };

    ErrorInfo() = default;
    ErrorInfo(QString text);                      // NOLINT: a text is the usual error
    ErrorInfo(const char *text) : ErrorInfo(QString::fromUtf8(text)) {}
    static ErrorInfo error(QString name, QString message, QString stack = {});
    static ErrorInfo value(const Json &value);
    static ErrorInfo exception(const std::exception &e);

    Kind kind() const { return m_kind; }
    bool isNone() const { return m_kind == Kind::None; }
    // The technical detail: the stack when it already holds the message, else
    // "name: message" and the stack; a value's JSON text; a text as it is.
    QString detail() const;
    // The error's own message (a value's "message" field), maybe empty.
    QString message() const;

private:
    Kind m_kind = Kind::None;
    QString m_name, m_message, m_stack;
};

// One row of the translation table: technical wording → a Portuguese sentence.
// A row without a message means "record nothing".
struct TranslationRow {
    const char *pattern;
    const char *message; // nullptr: ignore
    LogLevel level;
};

// The first row whose pattern matches the text (case-insensitive), or nullptr.
const TranslationRow *matchTranslation(const QString &text);
// The text's first matching row is one whose failures are not logged. Most
// texts match no such row, which is told without trying the others.
bool ignoredByTranslation(const QString &text);

struct Wording {
    bool ignored = false;
    LogLevel level = LogLevel::Error;
    QString message;
    QString detail; // the error's detail text
};

// How a failure is told: a translated sentence when the detail matches the
// table (after the context, first letter in lower case), otherwise the context
// and the first line of the error's message (cut to 160 characters).
Wording wordFailure(const QString &context, const ErrorInfo &error);

} // namespace ombrel::app
