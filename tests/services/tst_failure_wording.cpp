/*
 * Checks how a failure turns into the words the user reads and the detail kept with them. Each
 * `_data` slot fills a table, and Qt Test runs the slot of the same name once per row, fetching
 * columns by the names they were declared with. The wording rows feed a context and an ErrorInfo
 * to wordFailure and compare the ignored flag, level and message. The detail rows look at
 * ErrorInfo alone, across its empty, text, error, value and exception forms.
 */
#include "services/log/FailureWording.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

// Lets the type travel inside a QVariant, which is how addColumn and QFETCH pass it from table to
// test.
Q_DECLARE_METATYPE(ombrel::app::ErrorInfo)
Q_DECLARE_METATYPE(ombrel::app::LogLevel)

class FailureWordingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wording_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<ErrorInfo>("error");
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<LogLevel>("level");
        QTest::addColumn<QString>("message");

        // The same sentence starts with a capital when it stands alone, as in "first matching row
        // wins", and with a small letter after "context: ".
        QTest::newRow("network failure after a context, lower-case first letter")
            << "Atualizações" << ErrorInfo("error sending request for url (https://x/latest.json)") << false
            << LogLevel::Warn << "Atualizações: sem ligação à internet (ou o servidor não respondeu)";
        QTest::newRow("os error 2 without context")
            << "" << ErrorInfo("os error 2") << false << LogLevel::Error
            << "O ficheiro ou a pasta já não existe nesse sítio";
        // "os error 21" contains "os error 2", so a bare substring search would wrongly report a
        // missing file. With no match, the message follows "Erro inesperado: ".
        QTest::newRow("os error 21 is not os error 2")
            << "" << ErrorInfo("os error 21") << false << LogLevel::Error << "Erro inesperado: os error 21";
        QTest::newRow("patterns ignore case")
            << "Guardar" << ErrorInfo("PERMISSION DENIED (os error 13)") << false << LogLevel::Error
            << "Guardar: o sistema não deu autorização para esta operação";
        // Two kinds of failure are named in one text; the network sentence must come out, together
        // with its Warn level.
        QTest::newRow("first matching row wins")
            << "" << ErrorInfo("timed out; No such file") << false << LogLevel::Warn
            << "Sem ligação à internet (ou o servidor não respondeu)";
        QTest::newRow("quota") << "" << ErrorInfo("QuotaExceededError") << false << LogLevel::Error
                               << "Sem espaço para guardar os dados da app";
        // Level and message are only fillers in this row, since wording() returns before comparing
        // them.
        QTest::newRow("ignore row records nothing")
            << "Janela" << ErrorInfo("ResizeObserver loop limit exceeded") << true << LogLevel::Error << "";
        QTest::newRow("empty message with context")
            << "Não foi possível abrir" << ErrorInfo("") << false << LogLevel::Error
            << "Não foi possível abrir: erro inesperado";
        QTest::newRow("no error at all, with context")
            << "Não foi possível abrir" << ErrorInfo() << false << LogLevel::Error
            << "Não foi possível abrir: erro inesperado";
        // Repeating the context would give "Falhou: Falhou", so an equal message counts as no
        // message.
        QTest::newRow("message equal to the context")
            << "Falhou" << ErrorInfo("Falhou") << false << LogLevel::Error << "Falhou: erro inesperado";
        QTest::newRow("neither context nor message") << "" << ErrorInfo() << false << LogLevel::Error
                                                     << "Erro inesperado";
        QTest::newRow("only the first line of the message, trimmed")
            << "Exportar" << ErrorInfo("  disco cheio  \nlinha dois") << false << LogLevel::Error
            << "Exportar: disco cheio";
        // The cut applies to the message and not to the whole sentence: 200 characters become 160,
        // and the 17 of "Erro inesperado: " come on top.
        QTest::newRow("message cut to 160 characters")
            << "" << ErrorInfo(QString(200, QLatin1Char('x'))) << false << LogLevel::Error
            << "Erro inesperado: " + QString(160, QLatin1Char('x'));
        QTest::newRow("exception message")
            << "Ler" << ErrorInfo::error("std::runtime_error", "bad header", "at read()") << false
            << LogLevel::Error << "Ler: bad header";
        // The message field alone is shown; the code 7 stays out of the sentence.
        QTest::newRow("value with a message field")
            << "" << ErrorInfo::value(Json{{"message", "sem rede"}, {"code", 7}}) << false << LogLevel::Error
            << "Erro inesperado: sem rede";
        QTest::newRow("value without a message")
            << "Comando" << ErrorInfo::value(Json{{"code", 7}}) << false << LogLevel::Error
            << "Comando: erro inesperado";
        // ENOENT stands only in the stack. Matching on the message alone would give "Abrir:
        // falhou".
        QTest::newRow("table tested against the detail (stack), not only the message")
            << "Abrir" << ErrorInfo::error("Error", "falhou", "Error: falhou\n  ENOENT at open") << false
            << LogLevel::Error << "Abrir: o ficheiro ou a pasta já não existe nesse sítio";
    }
    void wording()
    {
        QFETCH(QString, context);
        QFETCH(ErrorInfo, error);
        QFETCH(bool, ignored);
        QFETCH(LogLevel, level);
        QFETCH(QString, message);
        const Wording w = wordFailure(context, error);
        QCOMPARE(w.ignored, ignored);
        // An ignored failure is never recorded, so its level and message carry no promise.
        if (ignored)
            return;
        QCOMPARE(w.level, level);
        QCOMPARE(w.message, message);
    }

    void detail_data()
    {
        QTest::addColumn<ErrorInfo>("error");
        QTest::addColumn<QString>("detail");
        QTest::newRow("none") << ErrorInfo() << "";
        QTest::newRow("text as it is") << ErrorInfo("a\nb") << "a\nb";
        QTest::newRow("stack holding the message")
            << ErrorInfo::error("TypeError", "x is null", "TypeError: x is null\n at f") << "TypeError: x is null\n at f";
        // A stack that lacks the message gets a "type: message" line in front; one that already
        // holds it, as in the row above, is returned untouched.
        QTest::newRow("stack without the message")
            << ErrorInfo::error("TypeError", "x is null", "at f") << "TypeError: x is null\nat f";
        QTest::newRow("no stack") << ErrorInfo::error("TypeError", "x is null") << "TypeError: x is null";
        QTest::newRow("value as JSON") << ErrorInfo::value(Json{{"a", 1}}) << R"({"a":1})";
        QTest::newRow("exception")
            << ErrorInfo::exception(std::runtime_error("falhou")) << "std::runtime_error: falhou";
    }
    void detail()
    {
        QFETCH(ErrorInfo, error);
        QFETCH(QString, detail);
        QCOMPARE(error.detail(), detail);
    }
};

// Wording needs no fonts or windows, so the test runs without a display.
QTEST_GUILESS_MAIN(FailureWordingTest)
#include "tst_failure_wording.moc"
