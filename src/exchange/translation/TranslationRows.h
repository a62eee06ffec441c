#pragma once
// The rows of a translation received from a translator, by surtitle number:
// from another script (its surtitles' lines under the same numbers) or from
// a two-column table saved as CSV (number, text).
#include "exchange/text/ExportSource.h"
#include "script/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ombrel::exchange {

struct TranslationRow {
    int number = 0;
    QStringList lines;
    friend bool operator==(const TranslationRow &, const TranslationRow &) = default;
};

struct TranslationRows {
    QList<TranslationRow> rows;   // in the source's order
    QStringList unreadable;       // CSV rows whose number is no number, as they stand
};

// The surtitles of `source` numbered under `mode`: the lines of `lang` when
// the source carries them (its own text when it declares `lang` as its own
// language, or its "#[lang]" translation lines), its own text otherwise (a
// script written in the translator's language).
TranslationRows rowsOfScript(const ExportSource &source, script::NumMode mode, const QString &lang);

// A two-column table: the separator is the first line's most frequent of
// ";", "," and tab outside quotes (a tab wins a tie); quoted fields may hold separators, doubled
// quotes and line breaks (each a line of the translation). A first row whose
// number is no number is a heading and is skipped; an empty text is no row.
Result<TranslationRows> rowsOfCsv(const QString &text);

} // namespace ombrel::exchange
