/*
 * Turns "#=" lines into keyed fields, builds the cover lines and a file name from them, and
 * computes the text edit that changes the header inside a script. labelOf decides what counts as a
 * header line for reading, testing and editing alike. Labels are compared through headerKey, so
 * the plain keys used here, such as "titulo", match labels typed with accents or capitals. Editing
 * returns a replacement range and leaves the script alone; TextEdit::applied carries it out on a
 * copy.
 */
#include "script/Header.h"
#include "script/Parser.h"
#include "script/Whitespace.h"
#include <QRegularExpression>

namespace ombrel::script {

QString HeadFields::value(const QString &key) const
{
    for (const auto &[k, v] : m_items)
        if (k == key)
            return v;
    return {};
}

bool HeadFields::contains(const QString &key) const
{
    for (const auto &item : m_items)
        if (item.first == key)
            return true;
    return false;
}

void HeadFields::set(const QString &key, const QString &value)
{
    for (auto &item : m_items)
        if (item.first == key) {
            item.second = value;
            return;
        }
    m_items.append({key, value});
}

namespace {

// Decomposition splits "ç" into "c" and a combining cedilla, U+0327, which the range test then
// drops. Letters that have no decomposition, such as "ø", pass through.
QString withoutAccents(QStringView s)
{
    const QString decomposed = s.toString().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.unicode() < 0x0300 || c.unicode() > 0x036F)
            out.append(c);
    return out;
}

// The label of a "#=" line: what lies between "#=" and the first colon.
std::optional<QStringView> labelOf(QStringView line, qsizetype *colon = nullptr)
{
    if (!line.startsWith(u"#="))
        return std::nullopt;
    // The first colon ends the label, so a value may hold colons of its own: "#= Local: Sala: 2"
    // has the value "Sala: 2".
    const qsizetype c = line.indexOf(u':', 2);
    if (c < 0)
        return std::nullopt;
    if (colon)
        *colon = c;
    return line.sliced(2, c - 2);
}

// Makes one part of a file name: the listed characters become spaces, then each run of whitespace
// and hyphens becomes a single "-". "Così: fan tutte" gives "Cosi-fan-tutte". Underscores are in
// the list because proposeFileName uses them to join the parts.
QString slug(QStringView s)
{
    QString t = withoutAccents(s);
    for (QChar &c : t)
        if (QStringView(u"\\/:*?\"<>|,;_").contains(c))
            c = u' ';
    QString out;
    bool dash = false;
    for (QChar c : trimmed(t)) {
        if (isWhite(c) || c == u'-') {
            dash = true;
            continue;
        }
        // The hyphen is written only once another character follows, so none is left at either
        // end.
        if (dash && !out.isEmpty())
            out.append(u'-');
        dash = false;
        out.append(c);
    }
    return out;
}

QString actsSlug(const QString &acts)
{
    static const QRegularExpression words(QStringLiteral("\\b(actos?|atos?)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression separators(QStringLiteral("\\s*(?:\\be\\b|[,;/&\\-\u2013]|\\s)\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString t = acts;
    t.replace(words, QStringLiteral(" "));
    const QStringList pieces = t.split(separators, Qt::SkipEmptyParts);
    const QString s = slug(pieces.join(u' '));
    return s.isEmpty() ? s : s + QStringLiteral("_Acto");
}

} // namespace

QString headerKey(QStringView label)
{
    return trimmed(withoutAccents(label)).toString().toLower();
}

bool isHeaderLine(QStringView line) { return labelOf(line).has_value(); }

HeadFields headerFields(const QStringList &lines)
{
    HeadFields head;
    for (const QString &line : lines) {
        qsizetype colon = 0;
        const auto label = labelOf(line, &colon);
        if (label)
            head.set(headerKey(*label), trimmed(QStringView(line).sliced(colon + 1)).toString());
    }
    return head;
}

QStringList coverLines(const HeadFields &head)
{
    QStringList middle;
    // The order of this list decides the order on the cover, whatever the order of the lines in
    // the header.
    for (const char *key : {"producao", "ano", "atos", "versao"})
        if (const QString v = head.value(QLatin1String(key)); !v.isEmpty())
            middle.append(v);
    QStringList lines;
    for (const QString &line : {head.value(QStringLiteral("titulo")), middle.join(QStringLiteral(" | ")),
                                head.value(QStringLiteral("local"))})
        if (!line.isEmpty())
            lines.append(line);
    return lines;
}

QString untitledName() { return QStringLiteral("Sem título.ombrel"); }

QString proposeFileName(const HeadFields &head)
{
    const QString title = slug(head.value(QStringLiteral("titulo")));
    // A title of nothing but punctuation would otherwise propose a nameless
    // (hidden) file.
    if (title.isEmpty())
        return untitledName();
    QString version = slug(trimmed(head.value(QStringLiteral("versao"))));
    // A version of "3" becomes "v3", while "v3" and "V3" stay as they are.
    if (!version.isEmpty() && !version.startsWith(u'v') && !version.startsWith(u'V'))
        version.prepend(u'v');
    QStringList items;
    for (const QString &item : {title, slug(head.value(QStringLiteral("producao"))),
                                slug(head.value(QStringLiteral("ano"))), slug(head.value(QStringLiteral("local"))),
                                actsSlug(head.value(QStringLiteral("atos"))), version})
        if (!item.isEmpty())
            items.append(item);
    return items.join(u'_') + QStringLiteral(".ombrel");
}

QString headerTemplate()
{
    QString t;
    for (const char *label : {"Título", "Produção", "Ano", "Atos", "Versão", "Local"})
        t += QStringLiteral("#= ") + QString::fromUtf8(label) + QStringLiteral(": \n");
    return t + u'\n';
}

// The offsets hold only for the script the edit was computed from; in a text changed since then
// they would point at other characters.
QString TextEdit::applied(const QString &script) const
{
    QString out = script;
    return out.replace(from, to - from, text);
}

// Changes the header's raw lines in a list and then replaces the old header as one range. Lines
// that `changes` does not name keep their exact text, including those without a colon. The changes
// apply in turn to the same list, so a later one finds a line that an earlier one added.
std::optional<TextEdit> headFieldsEdit(const QString &script, const HeadChanges &changes)
{
    const Blocks blocks = parse(script);
    const bool hadHeader = !blocks.isEmpty() && blocks.first().head.has_value();
    QStringList lines = hadHeader ? blocks.first().raw : QStringList{};
    for (const auto &[label, value] : changes) {
        const QString key = headerKey(label);
        qsizetype found = -1;
        for (qsizetype i = 0; i < lines.size() && found < 0; ++i)
            if (const auto l = labelOf(lines[i]); l && headerKey(*l) == key)
                found = i;
        if (!value) {
            if (found >= 0)
                lines.removeAt(found);
            continue;
        }
        const QString line = QStringLiteral("#= ") + label + QStringLiteral(": ") + *value;
        if (found >= 0)
            lines[found] = line;
        else
            lines.append(line);
    }

    // Character offsets of the start of every line.
    QList<qsizetype> lineStart{0};
    for (qsizetype i = 0; i < script.size(); ++i)
        if (script[i] == u'\n')
            lineStart.append(i + 1);
    auto endOfLine = [&](int line) {
        return line + 1 < lineStart.size() ? lineStart[line + 1] - 1 : script.size();
    };

    TextEdit edit;
    if (hadHeader) {
        const Block &h = blocks.first();
        edit.from = lineStart[h.start];
        if (!lines.isEmpty()) {
            edit.to = endOfLine(h.end);
            edit.text = lines.join(u'\n');
        } else {
            // With no header line left, the range runs to the start of the next block so that the
            // blank lines between them go too.
            edit.to = blocks.size() > 1 ? lineStart[blocks[1].start] : endOfLine(h.end);
        }
    } else {
        if (lines.isEmpty())
            return std::nullopt;
        // `from` and `to` are still 0, so this is an insertion at the top. The two newlines leave
        // a blank line between the new header and the old text.
        edit.text = lines.join(u'\n') + (script.isEmpty() ? QString() : QStringLiteral("\n\n"));
    }
    // Comparing the texts also catches a field set to the value it already has and the removal of
    // a field that is absent.
    if (edit.text == QStringView(script).sliced(edit.from, edit.to - edit.from))
        return std::nullopt;
    return edit;
}

} // namespace ombrel::script
