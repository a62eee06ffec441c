/*
 * Turns a failure into the level and sentence the log shows. ErrorInfo hides the kinds of failure
 * behind detail(), which is matched against the table, and message(), which is used when no row
 * matches. Rows are tried from the top and the first match wins; a row without a sentence
 * suppresses the entry. The patterns are compiled once, on first use, and share the table's
 * indexes.
 */
#include "services/log/FailureWording.h"

#include <QRegularExpression>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <typeinfo>

namespace ombrel::app {

namespace {

// Order matters: "Load failed: permission denied" meets the network row first and becomes a
// warning about the connection. The \\b after the error numbers keeps "os error 2" from matching
// "os error 20".
const TranslationRow translationTable[] = {
    {"ResizeObserver loop", nullptr, LogLevel::Info},
    {"Couldn't find callback id", nullptr, LogLevel::Info},
    {"Failed to fetch|NetworkError|Load failed|error sending request|dns error|timed out",
     "Sem ligação à internet (ou o servidor não respondeu)", LogLevel::Warn},
    {"not allowed by|forbidden path|permission denied|NotAllowedError|os error 13\\b",
     "O sistema não deu autorização para esta operação", LogLevel::Error},
    {"No such file|os error 2\\b|ENOENT", "O ficheiro ou a pasta já não existe nesse sítio", LogLevel::Error},
    {"QuotaExceeded|quota", "Sem espaço para guardar os dados da app", LogLevel::Error},
};

const QRegularExpression &patternOf(std::size_t row)
{
    // Built on the first call, which C++ makes thread-safe for a local static. The list follows
    // the table's order, so one index serves both.
    static const auto compiled = [] {
        std::vector<QRegularExpression> all;
        for (const auto &r : translationTable)
            all.emplace_back(QString::fromUtf8(r.pattern), QRegularExpression::CaseInsensitiveOption);
        return all;
    }();
    return compiled[row];
}

QString lowerFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

QString demangled(const char *name)
{
    int status = 0;
    // The demangler returns memory from malloc, hence std::free as the deleter. If it fails, the
    // raw type name is used.
    std::unique_ptr<char, void (*)(void *)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && plain ? plain.get() : name);
}

constexpr int maxMessage = 160;

} // namespace

ErrorInfo::ErrorInfo(QString text) : m_kind(Kind::Text), m_message(std::move(text)) {}

ErrorInfo ErrorInfo::error(QString name, QString message, QString stack)
{
    ErrorInfo e;
    e.m_kind = Kind::Error;
    e.m_name = std::move(name);
    e.m_message = std::move(message);
    e.m_stack = std::move(stack);
    return e;
}

ErrorInfo ErrorInfo::value(const Json &value)
{
    // JSON null means no error at all: the kind is None and both texts are empty.
    if (value.is_null())
        return {};
    ErrorInfo e;
    e.m_kind = Kind::Value;
    // For a value, m_stack holds the JSON text that detail() returns. The replace option swaps
    // invalid UTF-8 for a substitute character, where the default would throw.
    e.m_stack = QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (value.is_object()) {
        auto m = value.find("message");
        // {"message": "x", "code": 5} gives the message "x". Without a string in "message", the
        // message stays empty and only the detail tells what happened.
        if (m != value.end() && m->is_string())
            e.m_message = QString::fromStdString(m->get<std::string>());
    } else if (value.is_string()) {
        e.m_message = QString::fromStdString(value.get<std::string>());
    }
    return e;
}

ErrorInfo ErrorInfo::exception(const std::exception &e)
{
    // typeid on a reference to a polymorphic class gives the type actually thrown, not
    // std::exception.
    return error(demangled(typeid(e).name()), QString::fromUtf8(e.what()));
}

QString ErrorInfo::detail() const
{
    switch (m_kind) {
    case Kind::None:
        return {};
    case Kind::Text:
        return m_message;
    case Kind::Value:
        return m_stack;
    case Kind::Error:
        // A stack that already contains the message is returned alone, so the message does not
        // appear twice.
        if (!m_stack.isEmpty() && !m_message.isEmpty() && m_stack.contains(m_message))
            return m_stack;
        // With no stack, trimming removes the line break left at the end: "A" and "b" give "A: b".
        return QString(m_name + QLatin1String(": ") + m_message + QLatin1Char('\n') + m_stack).trimmed();
    }
    return {};
}

QString ErrorInfo::message() const { return m_message; }

const TranslationRow *matchTranslation(const QString &text)
{
    for (std::size_t i = 0; i < std::size(translationTable); ++i)
        if (patternOf(i).match(text).hasMatch())
            return &translationTable[i];
    return nullptr;
}

bool ignoredByTranslation(const QString &text)
{
    bool mayBe = false;
    // Tries only the suppressing rows, which settles the usual case cheaply.
    for (std::size_t i = 0; i < std::size(translationTable) && !mayBe; ++i)
        mayBe = !translationTable[i].message && patternOf(i).match(text).hasMatch();
    if (!mayBe)
        return false;
    // A suppressing row matched, but a row with a sentence higher in the table would win, so the
    // full search decides.
    const TranslationRow *row = matchTranslation(text);
    return row && !row->message;
}

Wording wordFailure(const QString &context, const ErrorInfo &error)
{
    Wording w;
    w.detail = error.detail();
    if (const TranslationRow *row = matchTranslation(w.detail)) {
        if (!row->message) {
            // Level and message keep their defaults here, so callers have to check ignored before
            // using them.
            w.ignored = true;
            return w;
        }
        const QString sentence = QString::fromUtf8(row->message);
        w.level = row->level;
        // Context "Guardar" with the detail "ENOENT" gives "Guardar: o ficheiro ou a pasta já não
        // existe nesse sítio".
        w.message = context.isEmpty() ? sentence : QString(context + QLatin1String(": ") + lowerFirst(sentence));
        return w;
    }
    w.level = LogLevel::Error;
    const QString own = error.message().section(QLatin1Char('\n'), 0, 0).trimmed().left(maxMessage);
    // A message equal to the context would read "X: X", so it is treated like an empty one and
    // gives "X: erro inesperado".
    if (!context.isEmpty())
        w.message = own.isEmpty() || own == context ? QString(context + QLatin1String(": erro inesperado"))
                                                    : QString(context + QLatin1String(": ") + own);
    else
        w.message = own.isEmpty() ? QStringLiteral("Erro inesperado") : QString(QLatin1String("Erro inesperado: ") + own);
    return w;
}

} // namespace ombrel::app
