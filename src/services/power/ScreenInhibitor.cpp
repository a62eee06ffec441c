/*
 * Holds two independent blocks, one on the screen going blank and one on the computer sleeping,
 * and gives both back together. take() asks for whichever is missing through takeScreen() and
 * takeSleep(), which return an empty string on success and a reason otherwise. The screen block is
 * a cookie that must be returned by a call, while the sleep block is an open descriptor that ends
 * when closed. Calls block the calling thread, each with the same time limit.
 */
#include "services/power/ScreenInhibitor.h"

#include <QDBusMessage>

namespace ombrel::app {

namespace {

// A bus that does not answer must not hold up the console for long.
constexpr int callTimeoutMs = 1000;

const QString screenService = QStringLiteral("org.freedesktop.ScreenSaver");

// The connection is checked before the reply, so callers with no connection can pass an empty
// message. An error without text falls back to its name, and a reply of the wrong shape gets the
// last wording, so the result is not empty and take() can treat empty as success.
QString reason(const QDBusConnection &bus, const QDBusMessage &reply)
{
    if (!bus.isConnected())
        return bus.lastError().message().isEmpty() ? QStringLiteral("sem ligação ao D-Bus") : bus.lastError().message();
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return QStringLiteral("resposta inesperada");
}

} // namespace

ScreenInhibitor::ScreenInhibitor() : ScreenInhibitor(QDBusConnection::sessionBus(), QDBusConnection::systemBus()) {}

ScreenInhibitor::ScreenInhibitor(QDBusConnection session, QDBusConnection system)
    : m_session(std::move(session)), m_system(std::move(system))
{
}

ScreenInhibitor::~ScreenInhibitor()
{
    release();
}

QStringList ScreenInhibitor::take(const QString &who, const QString &why)
{
    QStringList failures;
    // The two parts are tried separately: a failure here does not stop the sleep request, and a
    // later take() retries just the part still missing.
    if (!screenHeld())
        if (const QString failed = takeScreen(who, why); !failed.isEmpty())
            failures << QStringLiteral("Não foi possível impedir que o ecrã se apague durante a apresentação: ") + failed;
    if (!sleepHeld())
        if (const QString failed = takeSleep(who, why); !failed.isEmpty())
            failures << QStringLiteral("Não foi possível impedir que o computador adormeça durante a apresentação: ")
                            + failed;
    return failures;
}

QString ScreenInhibitor::takeScreen(const QString &who, const QString &why)
{
    if (!m_session.isConnected())
        return reason(m_session, {});
    // Desktops publish the interface at one path or the other (or both).
    QString failed;
    // The first path that answers with a usable cookie ends the loop, so at most one screen block
    // is taken.
    for (const QString &path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(screenService, path, screenService, QStringLiteral("Inhibit"));
        call << who << why;
        const QDBusMessage reply = m_session.call(call, QDBus::Block, callTimeoutMs);
        // A reply counts as success only with exactly one argument that converts to an unsigned
        // number; otherwise the next path is tried.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1
            && reply.arguments().first().canConvert<uint>()) {
            m_cookie = reply.arguments().first().toUInt();
            // The cookie is given back on the path that issued it, so the two are stored together.
            m_cookiePath = path;
            return {};
        }
        // When both paths fail, the reason from the first is the one reported.
        if (failed.isEmpty())
            failed = reason(m_session, reply);
    }
    return failed;
}

QString ScreenInhibitor::takeSleep(const QString &who, const QString &why)
{
    if (!m_system.isConnected())
        return reason(m_system, {});
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("idle:sleep") << who << why << QStringLiteral("block");
    const QDBusMessage reply = m_system.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        // An argument of another type casts to an invalid descriptor, which falls through to the
        // failure return.
        const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().first());
        if (fd.isValid()) {
            // The copy shares the open descriptor, which therefore outlives the reply.
            m_sleep = fd;
            return {};
        }
    }
    return reason(m_system, reply);
}

void ScreenInhibitor::release()
{
    if (m_cookie) {
        QDBusMessage call = QDBusMessage::createMethodCall(screenService, m_cookiePath, screenService,
                                                           QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_session.call(call, QDBus::Block, callTimeoutMs);
        // The cookie is dropped whatever the call answered, so a second release() sends nothing.
        m_cookie.reset();
    }
    // The block lasts as long as the descriptor is open.
    m_sleep = QDBusUnixFileDescriptor();
}

} // namespace ombrel::app
