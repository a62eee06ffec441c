#pragma once
// The numbered list of surtitles as a Word document (.docx).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace ombrel::exchange {

struct DocxRun {
    QString text;
    bool bold = false;
    bool italic = false;
};

struct DocxItem {
    QString number;                 // "–" when the block has none
    QList<QList<DocxRun>> lines;    // each line as its runs
};

// Body, A4 section, the styles "Normal" and "Numero", core properties; the
// parts in their fixed order. `stamp` is the creation time written.
QByteArray buildDocx(const QList<DocxItem> &items, const QString &title, const QDateTime &stamp);

} // namespace ombrel::exchange
