/*
 * Compares a script with an imported PowerPoint and describes what differs. scriptItems() and
 * pptxItems() bring both sides to the same CmpItem form, computeDiffs() aligns the two lists by
 * key() and pairs up what is left, and blockTextOf() and changedItem() give the text a difference
 * writes back. What key() leaves out, such as notes and numbers, does not affect the alignment and
 * is tested separately on the pairs found. Script items carry an index into the blocks, so blocks,
 * items and differences belong together and are out of date once the text changes.
 */
#include "editor/pptxcompare/PptxComparison.h"

#include "editor/changes/LineDiff.h"

#include <QRegularExpression>
#include <algorithm>

namespace ombrel::editor {

namespace {

QString collapsed(const QString &line)
{
    return line.simplified();
}

// Used for comparing only: notes that differ in white space alone count as equal, while the text
// written back keeps the notes as they are.
QString joinedNotes(const QStringList &notes)
{
    QStringList out;
    for (const QString &note : notes)
        out << collapsed(note);
    return out.join(QLatin1Char('\n'));
}

QString number(const std::optional<int> &n)
{
    return n ? QString::number(*n) : QString();
}

// The order in which header differences are listed. headLabel() looks up its labels by position in
// this list, so both lists must change together.
const QStringList &fieldOrder()
{
    static const QStringList order = {QStringLiteral("titulo"), QStringLiteral("producao"), QStringLiteral("ano"),
                                      QStringLiteral("atos"),   QStringLiteral("versao"),   QStringLiteral("local")};
    return order;
}

QString typeKey(CmpType type)
{
    switch (type) {
    case CmpType::Head: return QStringLiteral("head");
    case CmpType::Num: return QStringLiteral("num");
    case CmpType::Change: return QStringLiteral("change");
    case CmpType::Notes: return QStringLiteral("notes");
    case CmpType::Add: return QStringLiteral("add");
    case CmpType::Remove: return QStringLiteral("remove");
    }
    return {};
}

// Builds the differences of one comparison in `out`. It holds the sides by reference, so they must
// outlive run().
class DiffBuilder {
public:
    explicit DiffBuilder(const CmpSides &sides) : s(sides) {}

    // Deletions and additions are collected until an equal pair turns up, then flush() settles
    // that run as a whole. This lets a reworded surtitle, which the line diff sees as one deletion
    // and one addition, come out as a single Change.
    QList<CmpDiff> run()
    {
        headDiffs();
        QStringList before, after;
        for (const CmpItem &item : s.script)
            before << item.key();
        for (const CmpItem &item : s.pptx)
            after << item.key();
        QList<int> deleted, added;
        // The script item that new surtitles are placed after; -1 means before the first one.
        int anchor = -1;
        for (const DiffStep &step : diffLines(before, after)) {
            if (step.kind == DiffStep::Removed) {
                deleted << step.oldIndex;
                continue;
            }
            if (step.kind == DiffStep::Added) {
                added << step.newIndex;
                continue;
            }
            anchor = flush(deleted, added, anchor);
            equalPair(step.oldIndex, step.newIndex);
            anchor = step.oldIndex;
        }
        // A run at the very end has no equal pair after it to trigger the flush.
        flush(deleted, added, anchor);
        std::stable_sort(out.begin(), out.end(), [](const CmpDiff &a, const CmpDiff &b) { return a.pos < b.pos; });
        return out;
    }

private:
    const script::Block &blockOf(int item) const { return s.blocks[s.script[item].block]; }

    // The key is made of content, not of indexes or line numbers, so it survives a block moving in
    // the text. A side given as -1 leaves its part empty: a removed [TIRA] gives "remove|TIRA|".
    // The PowerPoint's notes are part of it, so new notes there make a new key.
    QString otherKey(CmpType type, int script, int pptx) const
    {
        QString key = typeKey(type) + u'|' + (script >= 0 ? s.script[script].key() : QString()) + u'|';
        if (pptx >= 0)
            key += s.pptx[pptx].key() + u'|' + s.pptx[pptx].notes.join(QLatin1Char('/'));
        return key;
    }

    void headDiffs()
    {
        if (!s.pptxHead)
            return;
        // The script's header is looked for in the first block alone; without one, each field
        // counts as empty.
        const std::optional<script::HeadFields> own =
            !s.blocks.isEmpty() && s.blocks.first().head ? s.blocks.first().head : std::nullopt;
        for (const QString &field : fieldOrder()) {
            const QString theirs = s.pptxHead->value(field).trimmed();
            const QString ours = own ? own->value(field).trimmed() : QString();
            // A field the PowerPoint leaves empty is no difference, so applying never proposes to
            // blank a field of the script.
            if (theirs.isEmpty() || theirs == ours)
                continue;
            CmpDiff d;
            d.type = CmpType::Head;
            // Sorts the header before any block, even before an Add placed at -0.5.
            d.pos = -1;
            d.field = field;
            d.label = headLabel(field);
            d.oldValue = ours;
            d.newValue = theirs;
            d.key = QStringLiteral("head|") + field + u'|' + theirs;
            out << d;
        }
    }

    // The keys of this pair are equal, so what remains to compare is the notes and the numbers.
    void equalPair(int script, int pptx)
    {
        if (joinedNotes(s.script[script].notes) != joinedNotes(s.pptx[pptx].notes)) {
            CmpDiff d;
            d.type = CmpType::Notes;
            d.pos = blockOf(script).start;
            d.script = script;
            d.pptx = pptx;
            d.key = otherKey(CmpType::Notes, script, pptx);
            out << d;
        }
        numberTest(script, pptx);
    }

    // Runs for equal pairs and for changed ones, so a reworded surtitle can give both a Change and
    // a Num.
    void numberTest(int script, int pptx)
    {
        const script::Block &block = blockOf(script);
        const CmpItem &theirs = s.pptx[pptx];
        // A number is compared only if the script file uses that numbering and the slide has one.
        // A block without a number then counts as different from a slide that has one.
        const bool score = s.file.hasScore && theirs.score && theirs.score != block.score;
        const bool focon = s.file.hasFocon && theirs.focon && theirs.focon != block.code;
        if (!score && !focon)
            return;
        CmpDiff d;
        d.type = CmpType::Num;
        d.pos = block.start + 0.1;
        d.script = script;
        d.pptx = pptx;
        if (score) {
            d.oldScore = block.score;
            d.newScore = theirs.score;
        }
        if (focon) {
            d.oldFocon = block.code;
            d.newFocon = theirs.focon;
        }
        // The old numbers are always written, the new ones only where they differ: a score going
        // from 12 to 13 with code 5 unchanged ends in "12>13|5>".
        d.key = QStringLiteral("num|") + s.script[script].key() + u'|' + number(block.score) + u'>'
                + number(d.newScore) + u'|' + number(block.code) + u'>' + number(d.newFocon);
        out << d;
    }

    // Decides whether a deleted and an added item are one surtitle that was edited. A [TIRA] pairs
    // only with a [TIRA]; otherwise the main lines must be similar, whatever the translations say.
    // A surtitle and a hidden one may pair, so hiding a surtitle can show as a Change.
    static bool partners(const CmpItem &ours, const CmpItem &theirs)
    {
        const bool tira = theirs.kind == script::Kind::Tira;
        if ((ours.kind == script::Kind::Tira) != tira)
            return false;
        return tira || similarLines(ours.lines.join(QLatin1Char(' ')), theirs.lines.join(QLatin1Char(' ')));
    }

    // One run of deletions and additions; gives the anchor for the next run.
    int flush(QList<int> &deleted, QList<int> &added, int anchor)
    {
        if (deleted.isEmpty() && added.isEmpty())
            return anchor;
        // Each addition takes the first similar deletion behind the last one taken, so pairs never
        // cross. With deletions 4, 5, 6 and additions 8, 9, if 8 pairs with 5, then 9 can only
        // pair with 6, and 4 becomes a Remove.
        QList<int> partnerOf(added.size(), -1);
        QList<bool> matched(deleted.size(), false);
        int last = -1;
        for (int a = 0; a < added.size(); ++a)
            for (int d = last + 1; d < deleted.size(); ++d)
                if (partners(s.script[deleted[d]], s.pptx[added[a]])) {
                    partnerOf[a] = d;
                    matched[d] = true;
                    last = d;
                    break;
                }
        for (int d = 0; d < deleted.size(); ++d) {
            if (matched[d])
                continue;
            CmpDiff diff;
            diff.type = CmpType::Remove;
            diff.pos = blockOf(deleted[d]).start;
            diff.script = deleted[d];
            diff.anchor = deleted[d] - 1;
            diff.key = otherKey(CmpType::Remove, deleted[d], -1);
            out << diff;
        }
        for (int a = 0; a < added.size(); ++a) {
            CmpDiff diff;
            diff.pptx = added[a];
            if (partnerOf[a] >= 0) {
                const int partner = deleted[partnerOf[a]];
                diff.type = CmpType::Change;
                diff.pos = blockOf(partner).start;
                diff.script = partner;
                diff.key = otherKey(CmpType::Change, partner, added[a]);
                out << diff;
                numberTest(partner, added[a]);
                // Additions that follow in this run belong after the changed block, not before it.
                anchor = partner;
                continue;
            }
            diff.type = CmpType::Add;
            diff.anchor = anchor;
            if (anchor >= 0)
                diff.pos = blockOf(anchor).end + 0.5;
            else
                diff.pos = s.script.isEmpty() ? 0 : blockOf(0).start - 0.5;
            diff.key = otherKey(CmpType::Add, -1, added[a]);
            out << diff;
        }
        const int next = deleted.isEmpty() ? anchor : deleted.last();
        // The lists belong to run(), which goes on filling them with the next run.
        deleted.clear();
        added.clear();
        return next;
    }

    const CmpSides &s;
    QList<CmpDiff> out;
};

// Lower case, accents dropped, "_", "-", "." and "|" runs as one space.
QString normalised(const QString &text)
{
    QString out;
    // Decomposition splits an accented letter into its base letter and a combining mark, and the
    // marks from U+0300 to U+036F are then skipped. "Ópera_I-II" becomes "opera i ii".
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x300 || c.unicode() > 0x36f)
            out += c;
    static const QRegularExpression separators(QStringLiteral("[_\\-.|]+"));
    return out.toLower().replace(separators, QStringLiteral(" "));
}

// Takes the file name up to the first underscore, white space or dot: "Tosca_atos_I.pptx" gives
// "Tosca". A name that starts with one of these gives an empty title, which is then not compared.
QString nameTitle(const QString &fileName)
{
    static const QRegularExpression stop(QStringLiteral("[_\\s.]"));
    const int at = int(fileName.indexOf(stop));
    return at < 0 ? fileName : fileName.left(at);
}

// Picks the act numbers out of a text as a sorted list without repeats, so "ii e i" and "i, ii"
// both give "i,ii". The text must have gone through normalised() first: the numerals are matched
// in lower case, and an underscore counts as part of a word, so "ato_ii" would be a single word.
QString actsOf(const QString &normalisedText)
{
    static const QSet<QString> acts = {QStringLiteral("i"),   QStringLiteral("ii"),  QStringLiteral("iii"),
                                       QStringLiteral("iv"),  QStringLiteral("v"),   QStringLiteral("vi"),
                                       QStringLiteral("vii"), QStringLiteral("viii")};
    static const QRegularExpression word(QStringLiteral("\\w+"));
    QStringList found;
    for (auto it = word.globalMatch(normalisedText); it.hasNext();) {
        const QString w = it.next().captured();
        // A digit counts only when it stands alone, which keeps years such as 1998 out of the
        // acts.
        const bool digit = w.size() == 1 && w[0] >= u'1' && w[0] <= u'9';
        if ((acts.contains(w) || digit) && !found.contains(w))
            found << w;
    }
    found.sort();
    return found.join(QLatin1Char(','));
}

QString quote(const QString &s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace

// The identity used to align the two sides. Notes, numbers and `kept` are left out on purpose: a
// language the presentation does not hold must not make its surtitles look changed.
QString CmpItem::key() const
{
    if (kind == script::Kind::Tira)
        return QStringLiteral("TIRA");
    QStringList out;
    for (const QString &line : lines)
        out << collapsed(line);
    // The boxes of a slide and the lines of a block may name the languages
    // in another order.
    QList<script::Translation> sorted = translations;
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.lang < b.lang; });
    for (const script::Translation &t : sorted) {
        QStringList theirs;
        for (const QString &line : t.lines)
            theirs << collapsed(line);
        // A translation without visible text counts as no translation, so an empty box on a slide
        // makes no difference.
        if (!theirs.join(QString()).trimmed().isEmpty())
            out << u'[' + t.lang + QStringLiteral("] ") + theirs.join(QLatin1Char('\n'));
    }
    return script::kindName(kind) + u':' + out.join(QLatin1Char('\n'));
}

// Gathers each stacked language once, in order of first appearance, for scriptItems() to know
// which translations to compare.
CmpLanguages cmpLanguagesOf(const exchange::ImportResult &result)
{
    CmpLanguages languages;
    languages.only = result.language;
    for (const exchange::ImportItem &item : result.items)
        for (const script::Translation &t : item.translations)
            if (!languages.stacked.contains(t.lang))
                languages.stacked << t.lang;
    return languages;
}

QString CmpItem::text() const
{
    if (kind == script::Kind::Tira)
        return QStringLiteral("[TIRA]");
    QString shown = (kind == script::Kind::Hidden ? QStringLiteral("(escondida) ") : QString()) + lines.join(QStringLiteral(" / "));
    // A change in a stacked translation alone must show where it is.
    for (const script::Translation &t : translations)
        if (!t.lines.join(QString()).trimmed().isEmpty())
            shown += QStringLiteral(" · [") + t.lang + QStringLiteral("] ") + t.lines.join(QStringLiteral(" / "));
    return shown;
}

QList<CmpItem> scriptItems(const script::Blocks &blocks, const CmpLanguages &languages)
{
    const QString own = script::scriptLanguages(blocks).own;
    // A presentation in the script's own language is an ordinary comparison, so `only` is then
    // dropped.
    const QString only = languages.only == own ? QString() : languages.only;
    QList<CmpItem> items;
    for (int i = 0; i < blocks.size(); ++i) {
        const script::Block &block = blocks[i];
        if (!block.numbered())
            continue;
        // all_of() is also true for an empty list, so a hidden block without lines is skipped here
        // as well.
        if (block.kind == script::Kind::Hidden
            && std::all_of(block.hid.begin(), block.hid.end(),
                           [](const QString &line) { return line.trimmed() == QLatin1String("[TIRA]"); }))
            continue;
        CmpItem item;
        item.kind = block.kind;
        item.lines = block.kind == script::Kind::Tira     ? QStringList()
                     : block.kind == script::Kind::Hidden ? block.hid
                                                          : block.text;
        item.notes = block.notes;
        item.block = i;
        // Stacked languages take part in the key; the others are set aside in `kept` so that
        // rewriting the block does not lose them.
        for (const script::Translation &t : block.translations)
            (languages.stacked.contains(t.lang) ? item.translations : item.kept) << t;
        if (!only.isEmpty() && block.kind != script::Kind::Tira) {
            // The block's own lines must be saved before item.lines is replaced by the
            // translation, since blockTextOf() needs them to write the block back.
            CmpOwnText text{block.kind, item.lines, {}, only};
            for (const script::Translation &t : block.translations)
                if (t.lang != only)
                    text.others << t;
            const script::Translation *translation = script::translationIn(block, only);
            item.lines = translation ? translation->lines : QStringList();
            // The other translations now live in own->others; left here they would enter the key
            // and no slide of a single language would match.
            item.translations.clear();
            item.kept.clear();
            item.own = text;
            if (item.lines.isEmpty()) {
                if (block.kind == script::Kind::Hidden)
                    continue; // an empty hidden slide: no slide at all
                // Only the compared kind changes. own->kind keeps the block's real kind, so its
                // text is still written back.
                item.kind = script::Kind::Tira;
            }
        }
        items << item;
    }
    return items;
}

// `block` stays -1, and `kept` and `own` stay empty: those belong to the script side.
QList<CmpItem> pptxItems(const exchange::ImportResult &result)
{
    QList<CmpItem> items;
    for (const exchange::ImportItem &from : result.items) {
        CmpItem item;
        item.kind = from.kind;
        item.lines = from.kind == script::Kind::Tira ? QStringList() : from.lines;
        item.notes = from.notes;
        item.score = from.score;
        item.focon = from.focon;
        item.translations = from.translations;
        items << item;
    }
    return items;
}

QString cmpLabel(CmpType type)
{
    switch (type) {
    case CmpType::Head: return QStringLiteral("Cabeçalho");
    case CmpType::Num: return QStringLiteral("Número diferente");
    case CmpType::Change: return QStringLiteral("Alterada");
    case CmpType::Notes: return QStringLiteral("Notas diferentes");
    case CmpType::Add: return QStringLiteral("Nova no PowerPoint");
    case CmpType::Remove: return QStringLiteral("Não está no PowerPoint");
    }
    return {};
}

QString headLabel(const QString &field)
{
    static const QStringList labels = {QStringLiteral("Título"), QStringLiteral("Produção"), QStringLiteral("Ano"),
                                       QStringLiteral("Atos"),   QStringLiteral("Versão"),   QStringLiteral("Local")};
    const int at = int(fieldOrder().indexOf(field));
    return at < 0 ? field : labels[at];
}

// A builder appends to its own list, so each call uses a fresh one.
QList<CmpDiff> computeDiffs(const CmpSides &sides)
{
    return DiffBuilder(sides).run();
}

// Titles and acts are each compared only when both sides give one, so missing information is never
// a reason. The comparison ignores case and accents, while the message quotes the titles as
// written.
QStringList implausibleReasons(const std::optional<script::HeadFields> &scriptHead, const QString &tabName,
                               const std::optional<script::HeadFields> &pptxHead, const QString &pptxName)
{
    QStringList reasons;
    // The header's title wins; a missing or blank one falls back to the start of the file or tab
    // name.
    auto title = [](const std::optional<script::HeadFields> &head, const QString &name) {
        const QString t = head ? head->value(QStringLiteral("titulo")) : QString();
        return t.trimmed().isEmpty() ? nameTitle(name) : t;
    };
    const QString ours = title(scriptHead, tabName);
    const QString theirs = title(pptxHead, pptxName);
    const QString a = normalised(ours).trimmed();
    const QString b = normalised(theirs).trimmed();
    if (!a.isEmpty() && !b.isEmpty() && a != b)
        reasons << QStringLiteral("o título não é o mesmo (") + quote(ours) + QStringLiteral(" e ") + quote(theirs)
                       + QStringLiteral(")");
    // Without an "atos" field the acts are read from the name: "Tosca_II.pptx" gives "ii".
    auto acts = [](const std::optional<script::HeadFields> &head, const QString &name) {
        const QString atos = head ? head->value(QStringLiteral("atos")) : QString();
        return actsOf(normalised(atos.isEmpty() ? name : atos));
    };
    const QString ourActs = acts(scriptHead, tabName);
    const QString theirActs = acts(pptxHead, pptxName);
    if (!ourActs.isEmpty() && !theirActs.isEmpty() && ourActs != theirActs)
        reasons << QStringLiteral("os atos não são os mesmos (") + ourActs.toUpper() + QStringLiteral(" e ")
                       + theirActs.toUpper() + QStringLiteral(")");
    return reasons;
}

namespace {

void appendKind(QStringList &out, script::Kind kind, const QStringList &lines)
{
    if (kind == script::Kind::Tira)
        out << QStringLiteral("[TIRA]");
    else if (kind == script::Kind::Hidden)
        for (const QString &line : lines)
            out << QStringLiteral("#! ") + line;
    else
        out << lines;
}

// Blank lines are dropped, so an empty translation writes nothing.
void appendTranslation(QStringList &out, const script::Translation &t)
{
    for (const QString &line : t.lines)
        if (!line.trimmed().isEmpty())
            out << script::translationLineText(t.lang, line);
}

} // namespace

QStringList blockTextOf(const CmpItem &item)
{
    QStringList out;
    for (const QString &note : item.notes)
        out << QStringLiteral("# ") + note;
    // In a comparison in one translation, `lines` holds that translation. The block is therefore
    // written from `own`, followed by the other translations and then the compared one.
    if (item.own) {
        appendKind(out, item.own->kind, item.own->lines);
        if (item.own->kind != script::Kind::Tira) {
            for (const script::Translation &t : item.own->others)
                appendTranslation(out, t);
            // A [TIRA] here means the compared language has no text, so no line is written for it.
            if (item.kind != script::Kind::Tira)
                appendTranslation(out, {item.own->lang, item.lines, {}});
        }
        return out;
    }
    appendKind(out, item.kind, item.lines);
    if (item.kind != script::Kind::Tira) {
        for (const script::Translation &t : item.translations)
            appendTranslation(out, t);
        for (const script::Translation &t : item.kept)
            appendTranslation(out, t);
    }
    return out;
}

// The merged item is meant for blockTextOf(). Kind, lines, notes and compared translations come
// from the PowerPoint, and so does `block`, which is -1: the block to replace must be taken from
// `ours`.
CmpItem changedItem(const CmpItem &ours, const CmpItem &theirs)
{
    CmpItem merged = theirs;
    merged.kept = ours.kept;
    // A [TIRA] of the script has no own text to keep: what the translation's
    // presentation shows becomes its text.
    if (ours.own && ours.own->kind != script::Kind::Tira)
        merged.own = ours.own;
    return merged;
}

} // namespace ombrel::editor
