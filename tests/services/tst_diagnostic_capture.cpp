/*
 * Follows a problem from where it is raised to its entry in an EventLog kept in a MemoryStore. The
 * table test calls recordDiagnostic directly to pin the wording and level rules, while the others
 * put a DiagnosticCapture over a log and then write Qt messages, report uncaught errors or let a
 * reply's continuation throw. Where a message is announced with QTest::ignoreMessage, the test
 * fails if it never arrives, so those cases also prove that the capture still passes messages on
 * to the handler before it.
 */
#include "services/Reply.h"
#include "services/log/DiagnosticCapture.h"
#include "services/log/EventLog.h"

#include "MemoryStore.h"

#include <QTest>
#include <optional>
#include <thread>

using namespace ombrel::app;

Q_DECLARE_METATYPE(ombrel::app::LogLevel)

namespace {

Diagnostic diag(bool warning, QStringList texts, std::optional<ErrorInfo> error = std::nullopt)
{
    return Diagnostic{warning, std::move(texts), std::move(error)};
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template at
// global scope. Without it the type couldn't be a column of the test table.
Q_DECLARE_METATYPE(ombrel::app::Diagnostic)

class DiagnosticCaptureTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<Diagnostic>("diagnostic");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("message"); // empty: nothing recorded
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("detail");

        // With no error the context itself becomes the message, and the detail stays empty because
        // it would add nothing.
        QTest::newRow("text only: the context, trailing colon stripped")
            << diag(false, {"Menu nativo:"}) << "" << "Menu nativo" << LogLevel::Error << "";
        QTest::newRow("texts joined with blanks")
            << diag(false, {"Sítio", "da janela: "}) << "" << "Sítio da janela" << LogLevel::Error << "";
        // The message joins context and error on one line, while the detail keeps both raw, one
        // under the other, with the context's colon still there.
        QTest::newRow("with an error: worded after the context")
            << diag(false, {"Sítio da janela:"}, ErrorInfo("monitor desligado")) << ""
            << "Sítio da janela: monitor desligado" << LogLevel::Error << "Sítio da janela:\nmonitor desligado";
        // No error is given here, so the known phrase is looked for in the text itself. The
        // original wording stays and the translation is added after it.
        QTest::newRow("a row matching a text argument translates")
            << diag(false, {"Ler: No such file or directory"}) << ""
            << "Ler: No such file or directory: o ficheiro ou a pasta já não existe nesse sítio"
            << LogLevel::Error << "Ler: No such file or directory";
        // Without the flag the same shape of input gives Error, as in the monitor row above.
        QTest::newRow("warning never above warn")
            << diag(true, {"Definições:"}, ErrorInfo("disco")) << "" << "Definições: disco" << LogLevel::Warn
            << "Definições:\ndisco";
        // The warning flag is false, so Warn comes from the matched network row and not from the
        // caller. The raw "dns error" survives only in the detail.
        QTest::newRow("network row keeps warn")
            << diag(false, {"Atualizações:"}, ErrorInfo("dns error")) << ""
            << "Atualizações: sem ligação à internet (ou o servidor não respondeu)" << LogLevel::Warn
            << "Atualizações:\ndns error";
        // The level and detail given here are fillers: rules() returns before it compares them.
        QTest::newRow("ignore row records nothing")
            << diag(false, {"x"}, ErrorInfo("ResizeObserver loop")) << "" << "" << LogLevel::Info << "";
        // The type name of the error goes to the detail but stays out of the message, which keeps
        // just "índice" after the fallback.
        QTest::newRow("no text: fallback context")
            << diag(false, {}, ErrorInfo::error("std::logic_error", "índice")) << "Erro de programa"
            << "Erro de programa: índice" << LogLevel::Error << "std::logic_error: índice";
        // Even with no text, error or fallback an entry is made, under a fixed message.
        QTest::newRow("nothing at all") << diag(false, {}) << "" << "Erro inesperado" << LogLevel::Error << "";
    }
    void rules()
    {
        QFETCH(Diagnostic, diagnostic);
        QFETCH(QString, fallback);
        QFETCH(QString, message);
        QFETCH(LogLevel, level);
        QFETCH(QString, detail);
        MemoryStore store;
        EventLog log(store);
        recordDiagnostic(log, diagnostic, fallback);
        if (message.isEmpty()) {
            QVERIFY(log.entries().empty());
            return;
        }
        QCOMPARE(log.entries().size(), std::size_t(1));
        QCOMPARE(log.entries()[0].m, message);
        QCOMPARE(log.entries()[0].k, level);
        QCOMPARE(log.entries()[0].d, detail);
    }

    void qtMessagesAreCaptured()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        QTest::ignoreMessage(QtWarningMsg, "Sítio da janela: monitor desligado");
        qWarning("Sítio da janela: monitor desligado");
        QTest::ignoreMessage(QtCriticalMsg, "Menu nativo falhou");
        qCritical("Menu nativo falhou");
        // Not announced and not counted: the size of two below shows that information messages
        // leave no entry.
        qInfo("só informação");
        QCOMPARE(log.entries().size(), std::size_t(2));
        QCOMPARE(log.entries()[0].m, QStringLiteral("Sítio da janela: monitor desligado"));
        QCOMPARE(log.entries()[0].k, LogLevel::Warn);
        QCOMPARE(log.entries()[1].m, QStringLiteral("Menu nativo falhou"));
        QCOMPARE(log.entries()[1].k, LogLevel::Error);
    }

    void captureDoesNotLoop()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        // A listener that itself writes a warning while an entry is recorded.
        auto stop = log.subscribe([](const LogEntry &) { qWarning("Ouvinte: de novo"); });
        QTest::ignoreMessage(QtWarningMsg, "Primeiro: aviso");
        qWarning("Primeiro: aviso");
        // Recording the listener's own warning would call the listener again, which would warn
        // again, without end. One entry shows that warnings raised during recording are left out.
        QCOMPARE(log.entries().size(), std::size_t(1));
        stop();
    }

    void guardWritesWithoutRecording()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        // The guard stops the recording, not the writing, so this announced message must still
        // come out.
        QTest::ignoreMessage(QtWarningMsg, "Dentro: da guarda");
        {
            CaptureGuard quiet;
            qWarning("Dentro: da guarda");
        }
        QVERIFY(log.entries().empty());
    }

    // The Qt message handler is one for the whole process, so captures nest: the newest receives
    // the messages, and its end gives them back to the one before. The inner capture must
    // therefore be destroyed first, which the block ensures.
    void aNewerCaptureTakesOverUntilItEnds()
    {
        MemoryStore store;
        EventLog outerLog(store), innerLog(store);
        DiagnosticCapture outer(outerLog);
        QTest::ignoreMessage(QtWarningMsg, "Um: dentro");
        QTest::ignoreMessage(QtWarningMsg, "Dois: fora");
        {
            DiagnosticCapture inner(innerLog);
            qWarning("Um: dentro");
        }
        qWarning("Dois: fora");
        QCOMPARE(innerLog.entries().size(), std::size_t(1));
        QCOMPARE(outerLog.entries().size(), std::size_t(1));
        QCOMPARE(outerLog.entries()[0].m, QStringLiteral("Dois: fora"));
    }

    void uncaught()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        capture.uncaught(ErrorInfo::exception(std::out_of_range("vector::at")));
        // The second argument replaces the default context, "Erro de programa", seen in the first
        // entry.
        capture.uncaught(ErrorInfo("sem resposta"), DiagnosticCapture::unhandledOperation());
        QCOMPARE(log.entries()[0].m, QStringLiteral("Erro de programa: vector::at"));
        QCOMPARE(log.entries()[1].m, QStringLiteral("Operação que falhou sem aviso: sem resposta"));
    }

    void aContinuationThatThrowsIsRecordedAndTheAppGoesOn()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        Reply<int> answer;
        answer.then([](int) { throw std::runtime_error("sem resposta"); });
        answer.resolve(1);
        // The continuation runs from the event loop, which this macro keeps turning while it
        // waits. The exception is caught there and reaches the log through the active capture.
        QTRY_COMPARE(log.entries().size(), std::size_t(1));
        QCOMPARE(log.entries()[0].m, QStringLiteral("Operação que falhou sem aviso: sem resposta"));
        QCOMPARE(log.entries()[0].k, LogLevel::Error);
        Reply<int> next; // later answers still arrive
        int seen = 0;
        next.then([&seen](int v) { seen = v; });
        next.resolve(7);
        QTRY_COMPARE(seen, 7);
    }

    void messagesFromOtherThreadsArriveOnTheLogThread()
    {
        MemoryStore store;
        EventLog log(store);
        DiagnosticCapture capture(log);
        QTest::ignoreMessage(QtWarningMsg, "Vigia: sem janela");
        std::thread([] { qWarning("Vigia: sem janela"); }).join();
        // The thread has ended, so its warning is already written, yet the log is still empty. The
        // entry waits for the event loop of the log's thread, which the next line runs, and the
        // log is never changed from the other thread.
        QVERIFY(log.entries().empty());
        QTRY_COMPARE(log.entries().size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(DiagnosticCaptureTest)
#include "tst_diagnostic_capture.moc"
