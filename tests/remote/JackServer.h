#pragma once
// A JACK server of the test's own (the dummy backend, no sound hardware),
// never the user's: its name is the test's, and clients never start one.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class JackServer {
public:
    // Empty when it runs; otherwise why not.
    QString start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty())
            return QStringLiteral("jackd is missing: ./ombrel.sh installs jackd2");
        const QByteArray server = "ombrel-test-" + QByteArray::number(QCoreApplication::applicationPid());
        qputenv("JACK_DEFAULT_SERVER", server);
        qputenv("JACK_NO_START_SERVER", "1");
        m_jackd.start(QStringLiteral("jackd"), {QStringLiteral("-d"), QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000")});
        if (!m_jackd.waitForStarted(5000))
            return QStringLiteral("jackd did not start");
        QDeadlineTimer up(10000);
        while (!up.hasExpired()) {
            if (QProcess::execute(QStringLiteral("jack_lsp"), {}) == 0)
                return {};
            QTest::qWait(100);
        }
        return QStringLiteral("jackd did not answer");
    }
    ~JackServer()
    {
        m_jackd.terminate();
        m_jackd.waitForFinished(5000);
    }

private:
    QProcess m_jackd;
};
