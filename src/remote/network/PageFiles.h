#pragma once
// What the server gives to a browser: a fixed table from the names it knows
// to the program's own resources. A request is only ever looked up here, so
// nothing on the computer's disk can be reached through it.
#include <QByteArray>
#include <QString>
#include <optional>

namespace ombrel::remote {

struct PageFile {
    QByteArray body;
    QByteArray type;   // the Content-Type
};

// The file served under `/name` (no slash inside), or none.
std::optional<PageFile> pageFile(const QString &name);

} // namespace ombrel::remote
