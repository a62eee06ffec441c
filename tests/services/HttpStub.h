/*
 * Serves canned HTTP answers on the local machine so that tests can drive a client through good
 * and bad replies. A test sets routes by path, builds addresses with url() and may ask afterwards
 * how often a path was requested. Each connection gathers its request up to the blank line, counts
 * the hit and passes the path to answer(), which acts by the route's mode. Sockets and timers work
 * through signals, so the server's thread must run an event loop.
 */
#pragma once
// A small HTTP server for tests: each path answers as set, or misbehaves
// (a body cut short, no answer at all, a redirect back to itself, a byte now
// and then), or streams a long body it never holds whole.
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class HttpStub : public QTcpServer {
public:
    enum class Mode { Normal, Truncated, Silent, RedirectLoop, Trickle, Stream };
    struct Route {
        // Not explicit, so a test can pass a bare status to set(). Only Normal sends this status;
        // the other modes that answer use a fixed one.
        Route(int status = 200, QByteArray body = {}, Mode mode = Mode::Normal)
            : status(status), body(std::move(body)), mode(mode) {}
        int status = 200;
        QByteArray body;
        Mode mode = Mode::Normal;
        QByteArray type;          // Content-Type, when set
        qint64 streamBytes = 0;   // Stream: this many bytes of streamByte(), no Content-Length
    };

    // The byte at `offset` of a streamed body.
    static char streamByte(qint64 offset) { return char('a' + (offset * 7 + offset / 4099) % 26); }
    // Bytes depend on their absolute offset, so the pieces join the same way whatever their size.
    // Offsets 0, 1 and 2 give a, h and o; the offset / 4099 term shifts the 26-byte cycle, so a
    // misplaced piece shows.
    static QByteArray streamChunk(qint64 offset, qint64 size)
    {
        QByteArray chunk(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            chunk[i] = streamByte(offset + i);
        return chunk;
    }

    // No port is given, so the system picks a free one, which url() reads back.
    HttpStub() { listen(QHostAddress::LocalHost); }
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    void set(const QByteArray &path, Route route) { m_routes[path] = std::move(route); }
    // Unknown paths are counted too, and a path never asked for gives 0.
    int hits(const QByteArray &path) const { return m_hits.value(path); }

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // Headers may arrive in several reads, so the buffer must outlive one call of the handler.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /a HTTP/1.1" gives "/a"; a query string stays part of the path and must be in
            // the route's key.
            const QByteArray path = request->split(' ').value(1);
            // Lets the next request on the same connection start afresh, as a redirect may reuse
            // it.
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
            // Promises the full length but sends half: 2 bytes of a 5-byte body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n"
                          + r.body.left(r.body.size() / 2));
            socket->disconnectFromHost();
            return;
        case Mode::Normal:
            socket->write("HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: "
                          + QByteArray::number(r.body.size()) + typeLine(r) + "\r\nConnection: close\r\n\r\n" + r.body);
            socket->disconnectFromHost();
            return;
        case Mode::Trickle: {
            // The whole length is promised; a byte comes every 100 ms.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(r.body.size()) + typeLine(r)
                          + "\r\nConnection: close\r\n\r\n");
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // The body is captured by value because the route may be replaced while the timer
            // runs. The timer is the socket's child and ends with it.
            connect(timer, &QTimer::timeout, socket, [socket, body = r.body, sent] {
                if (*sent < body.size())
                    socket->write(body.mid((*sent)++, 1));
            });
            timer->start(100);
            return;
        }
        case Mode::Stream: {
            // Close-delimited, no length: written as the socket takes it.
            socket->write("HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n");
            auto sent = std::make_shared<qint64>(0);
            const qint64 total = r.streamBytes;
            auto more = [socket, sent, total] {
                // Refills only while less than 1 MiB is waiting, so memory stays bounded however
                // long the stream is.
                while (*sent < total && socket->bytesToWrite() < (1 << 20)) {
                    const qint64 n = std::min<qint64>(256 * 1024, total - *sent);
                    socket->write(streamChunk(*sent, n));
                    *sent += n;
                }
                // Without a length, closing is what ends the body, so it waits until everything is
                // written.
                if (*sent >= total && socket->bytesToWrite() == 0)
                    socket->disconnectFromHost();
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        }
    }

    // Starts with the line break, so it can follow another header directly and vanish when no type
    // is set.
    static QByteArray typeLine(const Route &r) { return r.type.isEmpty() ? QByteArray() : "\r\nContent-Type: " + r.type; }

    QHash<QByteArray, Route> m_routes;
    QHash<QByteArray, int> m_hits;
};
