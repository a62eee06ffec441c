#pragma once
// What the rehearsal marks review shows: the sessions of a marks record,
// newest first, each mark located in today's text, with the button that
// applies its change when it still can.
#include "files/MarkLocate.h"
#include "script/Block.h"
#include "services/Json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::editor {

// "falta TIRA", "dividir", …; the type itself when unknown.
QString markLabel(const QString &type);

// The apply button of a mark on `blocks[index]`, empty when none applies.
QString applyButton(const QString &type, const script::Blocks &blocks, int index);

struct MarkRow {
    QString id;
    QString type;
    QString label;
    QString number;           // the located block's number, or the stored one
    QString time;             // HH:MM
    QString timeTip;
    QString where;            // "a legenda mudou…", "não se encontra…", or empty
    QStringList text;
    QString state;            // "open", "done", "same"
    QString button;           // the apply button, open marks only
    std::optional<files::MarkFound> found;
    int firstLine = -1;       // the located block's, -1 when not found
    int lastLine = -1;
    qint64 at = 0;
    bool open() const { return state != QLatin1String("done") && state != QLatin1String("same"); }
};

struct SessionRows {
    QString id;
    QString heading;          // "Apresentação de 27 de outubro de 2026, 19:30–22:05"
    QString date;             // "27 de outubro de 2026"
    QString start;            // HH:MM
    QString version;          // presented version without its extension, empty when unknown
    int open = 0;
    int total = 0;
    QList<MarkRow> rows;
};

struct MarksReviewData {
    int open = 0;
    int total = 0;
    QList<SessionRows> sessions;
};

// `onlyOpen`: the filter "Por rever". `seqNumbers`: numbers shown 5 by 5.
MarksReviewData buildReview(const Json &record, const script::Blocks &blocks, bool onlyOpen, bool seqNumbers);

// "27 de outubro de 2026", in local time.
QString longDate(qint64 ms);

} // namespace ombrel::editor
