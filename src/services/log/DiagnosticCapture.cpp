/*
 * Feeds Qt warnings, criticals, fatals and uncaught exceptions into an EventLog. Qt's message hook
 * and the terminate hook are plain functions, so they reach the newest capture and its log through
 * the pointers below. A message is split into context and error text, worded and recorded on the
 * log's own thread; other threads queue it there. A per-thread flag stops recording from feeding
 * on its own output. Captures may nest and have to end in reverse order, because each one restores
 * the one it replaced.
 */
#include "services/log/DiagnosticCapture.h"

#include "services/log/EventLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <exception>

namespace ombrel::app {

namespace {

// Per thread, so recording on one thread does not silence a message that another thread sends at
// the same moment.
thread_local bool capturing = false;
DiagnosticCapture *current = nullptr;
EventLog *currentLog = nullptr;
QtMessageHandler previousHandler = nullptr;
void (*previousTerminate)() = nullptr;

QString contextOf(const QStringList &texts)
{
    QString joined = texts.join(QLatin1Char(' '));
    // Colons and spaces come off the end in any mix: "Guardar: :" becomes "Guardar". Text made
    // only of them becomes empty, and the caller then uses its fallback.
    while (!joined.isEmpty() && (joined.endsWith(QLatin1Char(':')) || joined.back().isSpace()))
        joined.chop(1);
    return joined;
}

} // namespace

// The earlier value is restored on exit, so an inner guard that ends does not reopen recording for
// the outer one.
CaptureGuard::CaptureGuard() : m_was(capturing) { capturing = true; }
CaptureGuard::~CaptureGuard() { capturing = m_was; }
bool CaptureGuard::active() { return capturing; }

void recordDiagnostic(EventLog &log, const Diagnostic &dg, const QString &fallbackContext)
{
    QStringList details = dg.texts;
    if (dg.error)
        details << dg.error->detail();
    const QString detail = details.join(QLatin1Char('\n'));
    // The table sees the texts and the error detail together, so a known phrase counts in either
    // part.
    const TranslationRow *row = matchTranslation(detail);
    if (row && !row->message)
        return;

    const QString context = contextOf(dg.texts);
    const QString wordingContext = context.isEmpty() ? fallbackContext : context;
    LogLevel level = LogLevel::Error;
    QString message;
    if (row || dg.error) {
        // With a matching row the whole detail is passed on, so wordFailure finds the match even
        // if it lies in the texts. Without a row, dg.error is certain to be set here.
        const Wording w = wordFailure(wordingContext, row ? ErrorInfo(detail) : *dg.error);
        if (w.ignored)
            return;
        level = w.level;
        message = w.message;
    } else {
        message = !context.isEmpty() ? context
                  : !fallbackContext.isEmpty() ? fallbackContext
                                               : QStringLiteral("Erro inesperado");
    }
    if (dg.warning && level == LogLevel::Error)
        level = LogLevel::Warn;
    log.record(level, LogChannel::App, message, row || dg.error ? detail : QString());
}

Diagnostic diagnosticFromMessage(QtMsgType type, const QString &message)
{
    Diagnostic dg;
    dg.warning = type == QtWarningMsg;
    // "Registo: falhou" splits at 7 into "Registo:" and the error "falhou". A message that begins
    // with ": ", or has nothing after the first one, stays whole.
    const qsizetype split = message.indexOf(QLatin1String(": "));
    if (split > 0 && split + 2 < message.size()) {
        dg.texts << message.left(split + 1);
        dg.error = ErrorInfo(message.mid(split + 2));
    } else {
        dg.texts << message;
    }
    return dg;
}

DiagnosticCapture::DiagnosticCapture(EventLog &log) : m_log(log), m_outer(current)
{
    // A newer capture (a second window layer in tests) takes over until it ends.
    current = this;
    currentLog = &log;
    m_previous = qInstallMessageHandler(&DiagnosticCapture::handler);
    // Only the outermost capture saves the foreign handlers. A nested one gets our own handler
    // back from Qt, and storing that would make handler() call itself without end.
    if (!m_outer) {
        previousHandler = m_previous;
        m_previousTerminate = previousTerminate = std::set_terminate(&DiagnosticCapture::onTerminate);
    }
}

DiagnosticCapture::~DiagnosticCapture()
{
    if (current != this)
        return; // captures end in the reverse order of their start
    current = m_outer;
    currentLog = m_outer ? &m_outer->m_log : nullptr;
    // An outer capture still needs both hooks, so only the outermost puts the old ones back.
    if (m_outer)
        return;
    qInstallMessageHandler(m_previous);
    std::set_terminate(m_previousTerminate);
    previousHandler = nullptr;
    previousTerminate = nullptr;
}

void DiagnosticCapture::uncaught(const ErrorInfo &error, const QString &fallbackContext)
{
    if (capturing)
        return;
    CaptureGuard guard;
    recordDiagnostic(m_log, Diagnostic{false, {}, error}, fallbackContext);
}

void DiagnosticCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Runs before every filter, so messages that are not recorded still reach the earlier handler.
    if (previousHandler)
        previousHandler(type, context, message);
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (capturing || !currentLog)
        return;
    const Diagnostic dg = diagnosticFromMessage(type, message);
    EventLog *log = currentLog;
    if (QThread::currentThread() == log->thread()) {
        CaptureGuard guard;
        recordDiagnostic(*log, dg);
        // Qt ends the program after a fatal message. One worded as a mere warning, such as "timed
        // out", would still be waiting for the save timer.
        if (type == QtFatalMsg)
            log->saveNow();
        return;
    }
    // Other threads (watchdog, background work) hand the message to the log's thread.
    QPointer<EventLog> alive(log);
    QMetaObject::invokeMethod(log, [alive, dg] {
        // Runs on the log's thread, so this reads that thread's flag, not the sender's. The log
        // may have been deleted while the call was queued.
        if (!alive || capturing)
            return;
        CaptureGuard guard;
        recordDiagnostic(*alive, dg);
    }, Qt::QueuedConnection);
}

namespace {

ErrorInfo errorOf(std::exception_ptr failure)
{
    // Rethrowing is the way to look inside an exception_ptr. It must not be null, which both
    // callers check first.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return ErrorInfo::exception(e);
    } catch (...) {
        return ErrorInfo::error(QStringLiteral("exceção"), QStringLiteral("desconhecida"));
    }
}

} // namespace

void DiagnosticCapture::recordUnhandled(std::exception_ptr failure)
{
    if (failure && current && QThread::currentThread() == current->m_log.thread())
        current->uncaught(errorOf(failure), unhandledOperation());
}

void DiagnosticCapture::onTerminate()
{
    static std::atomic_flag once = ATOMIC_FLAG_INIT;
    // The flag lets a second terminate call, raised while the first is recording, go straight to
    // the previous handler.
    if (!once.test_and_set() && currentLog && QThread::currentThread() == currentLog->thread()) {
        // Null when terminate was called with no exception in flight; nothing is recorded then.
        if (std::exception_ptr failure = std::current_exception()) {
            if (current)
                current->uncaught(errorOf(failure));
            currentLog->saveNow();
        }
    }
    if (previousTerminate)
        previousTerminate();
    // A terminate handler must not return, so this covers a missing previous handler or one that
    // comes back.
    std::abort();
}

} // namespace ombrel::app
