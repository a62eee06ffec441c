/*
 * Turns a marks record in JSON into the rows a review shows. buildReview walks the sessions and
 * their marks, looks up each mark's block through one locator built over the current blocks, and
 * fills in number, lines and button from the block found. A type table supplies labels and
 * buttons; applyButton then checks whether the blocks still allow the change. Nothing here edits
 * the text or keeps state between calls.
 */
#include "editor/marks/MarksReview.h"

#include "files/MarksFile.h"
#include "script/Numbering.h"
#include "script/SplitPoint.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace ombrel::editor {

using script::Kind;

namespace {

// `type` is the key stored in a mark; an empty `button` means the type has no change that can be
// applied, as with "text". Labels hold accented letters, so they are read as UTF-8, while the
// plain ASCII keys compare as Latin-1.
struct TypeInfo {
    const char *type;
    const char *label;
    const char *button;
};

const TypeInfo types[] = {
    {"tira+", "falta TIRA", "Colocar TIRA"},
    {"split", "dividir", "Dividir"},
    {"joinPrev", "juntar com a anterior", "Juntar com a anterior"},
    {"text", "rever texto / marcações", ""},
    {"delete", "apagar legenda", "Apagar legenda"},
};

const TypeInfo *infoOf(const QString &type)
{
    for (const TypeInfo &t : types)
        if (type == QLatin1String(t.type))
            return &t;
    return nullptr;
}

QString hhmm(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("HH:mm"));
}

} // namespace

QString markLabel(const QString &type)
{
    const TypeInfo *info = infoOf(type);
    return info ? QString::fromUtf8(info->label) : type;
}

// Works from the blocks as they are now, so the same mark can gain or lose its button as the text
// changes. An unknown type, an index out of range or a type without a button gives an empty
// string.
QString applyButton(const QString &type, const script::Blocks &blocks, int index)
{
    const TypeInfo *info = infoOf(type);
    if (!info || index < 0 || index >= blocks.size() || !*info->button)
        return {};
    const script::Block &block = blocks[index];
    const QString button = QString::fromUtf8(info->button);
    // Deleting is the one change offered on Tira and Hidden blocks too, so it is decided before
    // the test that lets only Sub through.
    if (type == QLatin1String("delete"))
        return block.kind == Kind::Sub || block.kind == Kind::Tira || block.kind == Kind::Hidden ? button : QString();
    if (block.kind != Kind::Sub)
        return {};
    // The button appears only if splitPoint finds a place to divide the block.
    if (type == QLatin1String("split"))
        return script::splitPoint(block) ? button : QString();
    if (type == QLatin1String("joinPrev")) {
        // Notes and head blocks are stepped over; the first other block before this one decides.
        // With Sub, Note, Sub, a mark on the third block gets the button; with Sub, Tira, Sub it
        // gets none, and neither does a mark with no such block before it.
        for (int i = index - 1; i >= 0; --i) {
            if (blocks[i].kind == Kind::Note || blocks[i].head)
                continue;
            return blocks[i].kind == Kind::Sub ? button : QString();
        }
        return {};
    }
    return button;
}

QString longDate(qint64 ms)
{
    static const char *months[] = {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                                   "agosto", "setembro", "outubro", "novembro", "dezembro"};
    const QDate d = QDateTime::fromMSecsSinceEpoch(ms).date();
    return QStringLiteral("%1 de %2 de %3").arg(d.day()).arg(QString::fromUtf8(months[d.month() - 1])).arg(d.year());
}

MarksReviewData buildReview(const Json &record, const script::Blocks &blocks, bool onlyOpen, bool seqNumbers)
{
    MarksReviewData data;
    // A record of another shape gives an empty review. The key is tested first because operator[]
    // on a const Json needs it to exist.
    if (!record.is_object() || !record.contains("sessions") || !record["sessions"].is_array())
        return data;
    const files::MarkLocator locator(blocks);
    static const QRegularExpression scriptEnding(QStringLiteral("\\.(txt|ombrel)$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    for (const Json &s : record["sessions"]) {
        if (!s.is_object())
            continue;
        SessionRows session;
        session.id = files::textOf(s, "id");
        const qint64 from = files::numberOf(s, "from");
        // Without a "to" the session ends where it starts, so the heading shows the same time
        // twice.
        const qint64 to = files::numberOf(s, "to", from);
        session.date = longDate(from);
        session.start = hhmm(from);
        session.heading = QStringLiteral("Apresentação de %1, %2–%3").arg(session.date, session.start, hhmm(to));
        // Removes one ending, in upper or lower case: "ato.TXT" becomes "ato", and
        // "ato.txt.ombrel" becomes "ato.txt".
        session.version = files::textOf(s, "version").remove(scriptEnding);
        if (s.contains("marks") && s["marks"].is_array()) {
            for (const Json &m : s["marks"]) {
                if (!m.is_object())
                    continue;
                MarkRow row;
                row.id = files::textOf(m, "id");
                row.type = files::textOf(m, "type");
                row.label = markLabel(row.type);
                row.state = files::textOf(m, "state");
                row.at = files::numberOf(m, "at");
                const QString num = files::textOf(m, "num");
                row.time = hhmm(row.at);
                // Both values go in with one arg() call, so a "%1" inside the stored number is not
                // replaced in turn.
                row.timeTip = QStringLiteral("Marcada às %1 (nº %2 na apresentação)").arg(row.time, num);
                const files::MarkSought sought = files::soughtOf(m);
                row.text = sought.text.split(QLatin1Char('\n'));
                row.found = locator.find(sought);
                // Counted before the filter, so the totals stay the same whichever filter is
                // chosen. A mark counts as open unless its state is "done" or "same", so a missing
                // state is open as well.
                ++session.total;
                if (row.open())
                    ++session.open;
                if (onlyOpen && !row.open())
                    continue;
                if (row.found) {
                    const script::Block &b = blocks[row.found->block];
                    row.number = script::displayNumber(b, seqNumbers ? script::NumMode::Seq : script::NumMode::Focon);
                    row.firstLine = b.start;
                    row.lastLine = b.end;
                    if (row.found->changed)
                        row.where = QStringLiteral("a legenda mudou desde a apresentação");
                    if (row.open())
                        row.button = applyButton(row.type, blocks, row.found->block);
                } else {
                    // With no block to number, the row falls back on the number stored with the
                    // mark; its lines stay at -1 and it gets no button.
                    row.number = num;
                    row.where = QStringLiteral("não se encontra no texto de agora");
                }
                session.rows << row;
            }
        }
        data.total += session.total;
        data.open += session.open;
        // Rows follow the text. Marks not found have line -1, which is read as INT_MAX to put them
        // last instead of first; rows on the same line go by the time they were marked.
        std::stable_sort(session.rows.begin(), session.rows.end(), [](const MarkRow &a, const MarkRow &b) {
            const int la = a.firstLine < 0 ? INT_MAX : a.firstLine, lb = b.firstLine < 0 ? INT_MAX : b.firstLine;
            return la != lb ? la < lb : a.at < b.at;
        });
        // The filter hides a session left without rows, though its marks are already in the
        // totals. Unfiltered, a session without marks still shows.
        if (onlyOpen && session.rows.isEmpty())
            continue;
        // Prepending reverses the record's order, so the session stored last comes first.
        data.sessions.prepend(session);
    }
    return data;
}

} // namespace ombrel::editor
