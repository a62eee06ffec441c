/*
 * Serves canned HTTP answers on the local machine. set() gives a path its route, url() builds the
 * address to ask for, and hits() tells how often a path was requested. Each connection collects
 * its request in a buffer of its own until the headers are complete; then the path is counted and
 * answer() replies according to the route's mode.
 */
#pragma once
// A small HTTP server for tests: each path answers as set, or misbehaves
// (a body cut short, no answer at all, a redirect back to itself).
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>

class HttpStub : public QTcpServer {
public:
    enum class Mode { Normal, Truncated, Silent, RedirectLoop };
    struct Route {
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Normal;
    };

    // No port is given, so the system picks a free one; url() reads it back.
    HttpStub() { listen(QHostAddress::LocalHost); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    void set(const QByteArray &path, Route route) { m_routes[path] = std::move(route); }
    // Requests for paths without a route count too, since counting comes before the lookup.
    int hits(const QByteArray &path) const { return m_hits.value(path); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // Headers may arrive in several pieces, so the buffer outlives a single readyRead.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /a HTTP/1.1" gives "/a".
            const QByteArray path = request->split(' ').value(1);
            // Emptied for the next request, as a redirect leaves the connection open.
            request->clear();
            ++m_hits[path];
            answer(socket, path);
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket *socket, const QByteArray &path)
    {
        const auto it = m_routes.constFind(path);
        if (it == m_routes.constEnd()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Route &r = *it;
        switch (r.mode) {
        case Mode::Silent:
            return;   // the connection stays open, nothing comes
        case Mode::RedirectLoop:
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + path + "\r\nContent-Length: 0\r\n\r\n");
            return;
        case Mode::Truncated:
            // Announces the full size but sends half: 5 of 10 bytes. The body must not be empty,
            // or nothing is missing.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n"
                          + r.body.left(r.body.size() / 2));
            // Closes only after the pending bytes are written.
            socket->disconnectFromHost();
            return;
        case Mode::Normal:
            socket->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: "
                          + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
            socket->disconnectFromHost();
            return;
        }
    }

    QHash<QByteArray, Route> m_routes;
    QHash<QByteArray, int> m_hits;
};
