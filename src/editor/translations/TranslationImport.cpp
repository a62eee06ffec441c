/*
 * Plans the import without touching the document: surtitle blocks are paired with rows by number,
 * each number is sorted into a review list, and every block whose lines differ gets one
 * replacement. The offsets of all replacements are measured on the unchanged text, so they are
 * handed back in reverse order, where applying one does not shift those still to come. The review
 * message is worded from the same lists.
 */
#include "editor/translations/TranslationImport.h"

#include "editor/commands/TextLines.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/Translations.h"

#include <QHash>
#include <QSet>

namespace ombrel::editor {

namespace {

// The block's lines with `lines` as its `lang` translation.
QStringList withTranslation(const script::Block &b, const QString &lang, const QStringList &lines)
{
    QStringList out;
    int insertAt = -1, lastKept = -1;
    for (const QString &line : b.raw) {
        const auto tr = script::translationLine(line);
        if (tr && tr->lang == lang) {
            // The place is an index into `out`, not into `b.raw`, as dropped lines are not
            // counted. Only the first old line sets it, so scattered old lines come together
            // there.
            if (insertAt < 0)
                insertAt = int(out.size());
            continue;
        }
        // Text and other languages' translations push the place down; lines of other classes do
        // not. With two text lines, an "en" line and a note, a first "fr" line goes in at index 3,
        // before the note.
        if (tr || script::lineClass(line) == script::LineClass::Text)
            lastKept = int(out.size());
        out.append(line);
    }
    if (insertAt < 0)
        insertAt = lastKept + 1;
    for (const QString &line : lines)
        out.insert(insertAt++, script::translationLineText(lang, line));
    return out;
}

// With `shown` 3, the numbers 4, 5, 6, 7, 8 give "4, 5, 6, … (mais 2)".
QString numberList(const QList<int> &numbers, int shown)
{
    QStringList parts;
    for (int i = 0; i < numbers.size() && i < shown; ++i)
        parts.append(QString::number(numbers[i]));
    if (numbers.size() > shown)
        parts.append(QStringLiteral("… (mais %1)").arg(numbers.size() - shown));
    return parts.join(QStringLiteral(", "));
}

} // namespace

TranslationImport planTranslationImport(const QString &text, const script::Blocks &blocks, script::NumMode mode,
                                        const QString &lang, const QList<exchange::TranslationRow> &rows)
{
    TranslationImport plan;
    QHash<int, int> rowOf;
    for (int i = 0; i < rows.size(); ++i) {
        // The first row of a number wins; each repeat is only reported as extra.
        if (rowOf.contains(rows[i].number))
            plan.review.extra.append(rows[i].number);
        else
            rowOf.insert(rows[i].number, i);
    }

    const TextLines lines(text);
    QList<Replacement> forward;
    QSet<int> used;
    for (const script::Block &b : blocks) {
        if (b.kind != script::Kind::Sub)
            continue;
        const std::optional<int> number = script::numberIn(b, mode);
        // A number serves one block only: a second block with the same number counts as missing,
        // and so does a block without a number, listed as 0.
        const auto row = number && !used.contains(*number) ? rowOf.constFind(*number) : rowOf.constEnd();
        if (row == rowOf.constEnd()) {
            plan.review.missing.append(number.value_or(0));
            continue;
        }
        used.insert(*number);
        const QStringList &wanted = rows[*row].lines;
        const script::Translation *had = script::translationIn(b, lang);
        if (had && had->lines == wanted) {
            plan.review.unchanged.append(*number);
            continue;
        }
        (had ? plan.review.replaced : plan.review.added).append(*number);
        const Replacement whole{lines.start(b.start), lines.end(b.end),
                                withTranslation(b, lang, wanted).join(u'\n')};
        forward.append(narrowed(text, whole));
    }
    for (const exchange::TranslationRow &r : rows)
        if (!used.contains(r.number) && !plan.review.extra.contains(r.number))
            plan.review.extra.append(r.number);

    // The header changes only when some block does, and only if it already declares languages
    // without `lang` among them. Its edit is prepended because the header belongs to the first
    // block; after the reversal it is applied last.
    if (plan.review.changes() > 0 && !blocks.isEmpty() && blocks.first().head) {
        QStringList declared = script::declaredLanguages(*blocks.first().head);
        if (!declared.isEmpty() && !declared.contains(lang)) {
            declared.append(lang);
            if (const auto edit = script::headFieldsEdit(text, {{QStringLiteral("Línguas"), declared.join(QStringLiteral(", "))}}))
                forward.prepend(narrowed(text, {int(edit->from), int(edit->to), edit->text}));
        }
    }
    plan.edits = QList<Replacement>(forward.crbegin(), forward.crend());
    return plan;
}

QString reviewText(const TranslationReview &review, const QString &lang, int shown)
{
    QStringList out;
    out.append(QStringLiteral("%1 legendas recebem a tradução em %2").arg(review.changes()).arg(lang)
               + (review.replaced.isEmpty() ? QString()
                                            : QStringLiteral(" (%1 substituem a que tinham)").arg(review.replaced.size()))
               + u'.');
    if (!review.unchanged.isEmpty())
        out.append(QStringLiteral("%1 já tinham esta tradução.").arg(review.unchanged.size()));
    if (!review.missing.isEmpty())
        out.append(QStringLiteral("Sem tradução no ficheiro (%1): %2.").arg(review.missing.size()).arg(numberList(review.missing, shown)));
    if (!review.extra.isEmpty())
        out.append(QStringLiteral("No ficheiro, sem legenda neste guião (%1): %2.").arg(review.extra.size()).arg(numberList(review.extra, shown)));
    return out.join(u'\n');
}

} // namespace ombrel::editor
