#pragma once
// Small readers over the XML of a part. Elements and attributes are named by
// namespace and local name, whatever prefixes the part uses.
#include "exchange/package/Namespaces.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string_view>

namespace ombrel::exchange {

// The attribute (`attributeNs`, `attribute`) of every element (`elementNs`,
// `element`), in document order; elements without it are passed over.
QStringList attributeOfAll(const QByteArray &xml, ns::Id elementNs, std::string_view element, ns::Id attributeNs,
                           QByteArrayView attribute);

// The first PresentationML element `element` written as an empty element with
// its attributes ("<p:sldSz cx=\"1\" cy=\"2\"/>"); empty when absent.
QString firstAsEmptyElement(const QByteArray &xml, QStringView element);

// The first PresentationML element `element` with its content, written with
// the prefixes an export declares ("p", "a", "r"), so that it can be put into
// one of its parts; other namespaces are declared where they are used. Empty
// when absent or malformed.
QString firstElementText(const QByteArray &xml, QStringView element);

// Every PresentationML element `element` (those inside one another once),
// each written as firstElementText writes it.
QStringList elementTexts(const QByteArray &xml, QStringView element);

// The `name` attribute of the first p:cSld.
QString slideName(const QByteArray &xml);

} // namespace ombrel::exchange
