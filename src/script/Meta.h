#pragma once
// File-level properties: the "#% key: value" lines at the top of a stored
// script ("Formato", "Numeração", "Partitura" and any unknown key).
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace ombrel::script {

using MetaPair = std::pair<QString, QString>;
using MetaList = QList<MetaPair>;

// Keys compare after NFC and lower-casing.
QString metaKey(QStringView key);

// The key and value of a meta line, or nothing when the line is not one.
std::optional<MetaPair> metaLine(QStringView line);

// Formato, Numeração, Partitura first, then the rest in their order.
MetaList orderedMeta(MetaList meta);

// Formato, Numeração, Partitura first, then the rest in their order; one
// "#% key: value" line each and a blank line; empty without pairs.
QString metaText(const MetaList &meta);

// The value of `key` (the last one, should a file repeat it).
std::optional<QString> metaValue(const MetaList &meta, QStringView key);

} // namespace ombrel::script
