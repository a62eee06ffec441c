#pragma once
// Small readers over the XML text of a part, on QXmlStreamReader.
#include <QString>
#include <QStringList>

namespace ombrel::exchange {

// The attribute `attribute` of every element `element` (qualified names), in document order.
QStringList attributeOfAll(const QString &xml, QStringView element, QStringView attribute);

// The first element `element` written as an empty element with its attributes
// ("<p:sldSz cx=\"1\" cy=\"2\"/>"); empty when absent.
QString firstAsEmptyElement(const QString &xml, QStringView element);

// The first element `element` with its content, as it stands in the text; empty when absent.
QString firstElementText(const QString &xml, QStringView element);

// The `name` attribute of the first p:cSld.
QString slideName(const QString &xml);

} // namespace ombrel::exchange
