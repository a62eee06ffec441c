#pragma once
// The drafts of unsaved work as stored: one entry per tab dirty at the time
// of the last write, so a crash or a quit never loses more than two seconds.
#include "services/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace ombrel::files {

struct Draft {
    QString id;
    QString name;
    bool autoName = false;
    QString text; // meta section, number tags and script, LF line ends
    QString eol = QStringLiteral("\r\n");
    bool bom = false;
    qint64 t = 0;
    // The file the tab was linked to, or the one its first save proposes;
    // empty for neither. The recovered tab proposes it and its dialogs start
    // in its folder.
    QString path;
};

// Entries of the wrong shape are dropped; a list that is not an array is empty.
QList<Draft> draftsFromJson(const Json &stored);
// Every entry gets the same time `t`.
Json draftsToJson(const QList<Draft> &drafts, qint64 t);

// "Há 2 rascunho(s) não guardado(s) (A.ombrel, B.txt) de 14/12/2026, 13:33:09."
QString draftsBannerText(const QList<Draft> &drafts);

} // namespace ombrel::files
