/*
 * Collects numbered translation rows from a stored script or from CSV text, in the order of the
 * source. For a script, the rows come straight from its numbered surtitles. For CSV, separatorOf
 * guesses the separator from the first line, records cuts the text into fields, and numberOf
 * decides whether a record is a row, a heading or unreadable. Both ways drop entries without text,
 * so each row handed on has a number and at least one line.
 */
#include "exchange/translation/TranslationRows.h"

#include "script/Numbering.h"
#include "script/Translations.h"

namespace ombrel::exchange {

namespace {

QChar separatorOf(QStringView firstLine)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (QChar c : firstLine) {
        // A doubled quote flips the state twice and so changes nothing. In `1;"Sim, sim"` the
        // comma is inside quotes and is not counted.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted) {
            semicolons += c == u';';
            commas += c == u',';
            tabs += c == u'\t';
        }
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        return u'\t';
    // A semicolon wins a tie with the comma: `1;Sim, sim` has one of each and gives ";". With no
    // separator at all the comma is the default.
    return semicolons >= commas && semicolons > 0 ? u';' : u',';
}

// Records of fields; a quoted field keeps its line breaks.
QList<QStringList> records(const QString &text, QChar sep)
{
    QList<QStringList> out;
    QStringList record;
    QString field;
    bool quoted = false, any = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, two quotes stand for one; the second is skipped so that it does
                // not close the field.
                if (i + 1 < n && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == sep) {
            record.append(std::exchange(field, {}));
            any = true;
        } else if (c == u'\n') {
            record.append(std::exchange(field, {}));
            // A blank line yields one empty field with `any` unset and is dropped, while a line
            // holding just `""` counts as a record.
            if (any || record.size() > 1 || !record.first().isEmpty())
                out.append(std::exchange(record, {}));
            record.clear();
            any = false;
        } else if (c != u'\r') {
            field += c;
            any = true;
        }
    }
    // The last record may lack a line end; a quote left open also ends here, with the rest of the
    // text in its field.
    if (any || !field.isEmpty()) {
        record.append(field);
        out.append(record);
    }
    return out;
}

std::optional<int> numberOf(QStringView cell)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    // Text after the digits fails the conversion, so "12a" is no number, while " 12 " is.
    return ok && n >= 0 && n <= script::maxNumber ? std::optional(n) : std::nullopt;
}

} // namespace

TranslationRows rowsOfScript(const ExportSource &source, script::NumMode mode, const QString &lang)
{
    const script::ScriptLanguages langs = script::scriptLanguages(source.blocks);
    // One block with lines in `lang` is enough to read the whole source in that language.
    // Surtitles it leaves untranslated then give no row, rather than passing off the source's own
    // text as a translation.
    bool carries = langs.declared && langs.own == lang;
    for (const script::Block &b : source.blocks)
        carries = carries || script::translationIn(b, lang);
    TranslationRows out;
    for (const script::Block &b : source.blocks) {
        if (b.kind != script::Kind::Sub)
            continue;
        const std::optional<int> number = script::numberIn(b, mode);
        if (!number)
            continue;
        const QStringList lines = carries ? script::linesIn(b, lang, langs.own) : b.text;
        if (!lines.isEmpty())
            out.rows.append({*number, lines});
    }
    return out;
}

Result<TranslationRows> rowsOfCsv(const QString &text)
{
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.sliced(1) : text;
    // Without a line break indexOf gives -1, for which left() returns the whole view, so a
    // single-line table works too.
    const QList<QStringList> table = records(body, separatorOf(QStringView(body).left(body.indexOf(u'\n'))));
    TranslationRows out;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QStringList &cells = table[i];
        const std::optional<int> number = numberOf(cells.first());
        if (!number) {
            if (i > 0)
                out.unreadable.append(cells.join(u';'));
            continue;
        }
        QStringList lines;
        // Trimming also removes the carriage return that a quoted field keeps before each line
        // break. Columns after the second are ignored.
        if (cells.size() > 1)
            for (QStringView line : QStringView(cells[1]).split(u'\n'))
                lines.append(line.trimmed().toString());
        // Empty lines go from the end alone; one between two lines of text stays.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            out.rows.append({*number, lines});
    }
    if (out.rows.isEmpty())
        return fail(QStringLiteral("a tabela não tem linhas com número e texto"));
    return out;
}

} // namespace ombrel::exchange
