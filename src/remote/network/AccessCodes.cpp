/*
 * Makes the viewer code, the stage code and the PIN from the system's random source, and tells
 * which role a given code opens. renew() replaces all three together and raises the generation;
 * the constructor calls it, so no object exists without codes.
 */
#include "remote/network/AccessCodes.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace ombrel::remote {

namespace {

// Compares without stopping at the first difference, so the time taken says
// nothing about how much of a guess was right.
bool sameCode(const QString &a, const QString &b)
{
    // An empty code matches nothing, not even another empty one.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    ushort diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

} // namespace

AccessCodes::AccessCodes()
{
    renew();
}

void AccessCodes::renew()
{
    m_viewer = makeCode();
    m_stage = makeCode();
    m_pin = makePin();
    ++m_generation;
}

Role AccessCodes::roleOf(const QString &code) const
{
    if (sameCode(code, m_stage))
        return Role::Stage;
    if (sameCode(code, m_viewer))
        return Role::Viewer;
    return Role::None;
}

bool AccessCodes::pinMatches(const QString &pin) const
{
    return sameCode(pin, m_pin);
}

QString AccessCodes::makePin()
{
    QString pin;
    // Built digit by digit as text, so leading zeros stay and the PIN has eight characters.
    for (int i = 0; i < 8; ++i)
        pin += QChar(u'0' + QRandomGenerator::system()->bounded(10));
    return pin;
}

QString AccessCodes::makeCode()
{
    std::array<quint32, 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    // Sixteen random bytes give 22 characters once the two "=" are left off, all of them usable in
    // a URL.
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace ombrel::remote
