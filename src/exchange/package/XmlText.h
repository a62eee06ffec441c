#pragma once
// Conventions of the XML parts the exports generate.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace ombrel::exchange {

// The declaration every generated part starts with, CR LF included.
inline constexpr QStringView XmlDeclaration =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// "&", "<", ">" and '"' as entities; the apostrophe stays as it is.
QString xmlEscaped(QStringView text);
// The same as UTF-8 bytes, for parts built as bytes.
QByteArray xmlEscapedUtf8(QStringView text);
// The same appended to `out`, without a copy of its own.
void appendXmlEscapedUtf8(QByteArray &out, QStringView text);

} // namespace ombrel::exchange
