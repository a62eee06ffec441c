#pragma once
#include "services/log/FailureWording.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <optional>

namespace ombrel::app {

class EventLog;

// While one of these lives, diagnostic output is still written but not
// recorded: it keeps the log from recording its own writing (and loops).
class CaptureGuard {
public:
    CaptureGuard();
    ~CaptureGuard();
    CaptureGuard(const CaptureGuard &) = delete;
    CaptureGuard &operator=(const CaptureGuard &) = delete;
    static bool active();

private:
    bool m_was;
};

// One diagnostic message: its text arguments and, maybe, the error it carries.
struct Diagnostic {
    bool warning = false; // a warning is never recorded above "warn"
    QStringList texts;
    std::optional<ErrorInfo> error;
};

// Records a diagnostic under the capture rules: context from the texts,
// translated or worded when the table matches or an error is given.
void recordDiagnostic(EventLog &log, const Diagnostic &diagnostic, const QString &fallbackContext = {});

// A Qt message as arguments: "Contexto: resto" is the text "Contexto:" and the
// error text "resto"; a message without ": " is all text.
Diagnostic diagnosticFromMessage(QtMsgType type, const QString &message);

// Sends Qt's warnings, criticals and fatals (still written to stderr) and
// uncaught exceptions into the log for as long as it lives. A newer capture
// takes over until it ends (in the reverse order of their start).
class DiagnosticCapture {
public:
    explicit DiagnosticCapture(EventLog &log);
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture &) = delete;
    DiagnosticCapture &operator=(const DiagnosticCapture &) = delete;

    // A failure nobody handled, recorded with the fallback context.
    void uncaught(const ErrorInfo &error, const QString &fallbackContext = programError());

    static QString programError() { return QStringLiteral("Erro de programa"); }
    static QString unhandledOperation() { return QStringLiteral("Operação que falhou sem aviso"); }

    // A failure thrown by an answer's continuation on a later turn of the
    // event loop, which nobody can catch any more: recorded with the fallback
    // "Operação que falhou sem aviso" by the running capture (if any).
    static void recordUnhandled(std::exception_ptr failure);

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void onTerminate();

    EventLog &m_log;
    DiagnosticCapture *m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    void (*m_previousTerminate)() = nullptr;
};

} // namespace ombrel::app
