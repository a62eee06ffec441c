#pragma once
// Debian's chromium, headless, driven through its DevTools protocol: a page
// is opened, the test waits (in real time, the event loop turning, so that
// a server on this thread answers) until a script says the page is ready,
// then reads its DOM or takes a screenshot. Waiting on the page itself is
// what makes this reliable: a browser's virtual time does not wait for a
// WebSocket.
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <optional>

class HeadlessBrowser {
public:
    static QString executable() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    // Starts the browser; false when it did not answer.
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(executable(), {"--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-address=127.0.0.1",
                                       "--remote-debugging-port=0", "--user-data-dir=" + m_dir.filePath("profile"), "about:blank"});
        QString err;
        const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
        QString url;
        QTest::qWaitFor([&] {
            err += QString::fromUtf8(m_process.readAllStandardError());
            const auto m = listening.match(err);
            if (m.hasMatch())
                url = m.captured(1);
            return !url.isEmpty() || m_process.state() == QProcess::NotRunning;
        }, 30000);
        if (url.isEmpty())
            return false;
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
            if (o.contains(QStringLiteral("id")))
                m_replies.insert(o.value(QStringLiteral("id")).toInt(), o);
        });
        m_socket.open(QUrl(url));
        if (!QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000))
            return false;
        const auto target = call(QStringLiteral("Target.createTarget"), {{QStringLiteral("url"), QStringLiteral("about:blank")}});
        if (!target)
            return false;
        const auto attached = call(QStringLiteral("Target.attachToTarget"),
                                   {{QStringLiteral("targetId"), target->value(QStringLiteral("targetId"))},
                                    {QStringLiteral("flatten"), true}});
        if (!attached)
            return false;
        m_session = attached->value(QStringLiteral("sessionId")).toString();
        return true;
    }

    ~HeadlessBrowser()
    {
        m_socket.close();
        m_process.kill();
        m_process.waitForFinished(5000);
        // The browser leaves some of its profile's files read-only.
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::setPermissions(it.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The viewport in CSS pixels; `transparent`: nothing drawn behind the page.
    bool setView(int width, int height, bool transparent)
    {
        if (!call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
                  {{QStringLiteral("width"), width}, {QStringLiteral("height"), height},
                   {QStringLiteral("deviceScaleFactor"), 1}, {QStringLiteral("mobile"), width < 800}}, true))
            return false;
        if (transparent)
            return bool(call(QStringLiteral("Emulation.setDefaultBackgroundColorOverride"),
                             {{QStringLiteral("color"), QJsonObject{{"r", 0}, {"g", 0}, {"b", 0}, {"a", 0}}}}, true));
        return true;
    }

    bool open(const QString &url)
    {
        return bool(call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, true));
    }

    // The value of `expression` (a string), or none when it failed.
    std::optional<QString> evaluate(const QString &expression)
    {
        const auto r = call(QStringLiteral("Runtime.evaluate"),
                            {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}}, true);
        if (!r)
            return std::nullopt;
        return r->value(QStringLiteral("result")).toObject().value(QStringLiteral("value")).toVariant().toString();
    }

    // Waits until `expression` is "true".
    bool waitFor(const QString &expression, int ms = 15000)
    {
        return QTest::qWaitFor([&] { return evaluate(expression) == QStringLiteral("true"); }, ms);
    }

    QImage screenshot()
    {
        const auto r = call(QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}}, true);
        if (!r)
            return {};
        return QImage::fromData(QByteArray::fromBase64(r->value(QStringLiteral("data")).toString().toLatin1()), "PNG");
    }

private:
    std::optional<QJsonObject> call(const QString &method, const QJsonObject &params, bool inPage = false)
    {
        const int id = ++m_next;
        QJsonObject message{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
        if (inPage)
            message.insert(QStringLiteral("sessionId"), m_session);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        if (!QTest::qWaitFor([&] { return m_replies.contains(id); }, 15000))
            return std::nullopt;
        const QJsonObject reply = m_replies.take(id);
        if (reply.contains(QStringLiteral("error")))
            return std::nullopt;
        return reply.value(QStringLiteral("result")).toObject();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QWebSocket m_socket;
    QString m_session;
    int m_next = 0;
    QHash<int, QJsonObject> m_replies;
};
