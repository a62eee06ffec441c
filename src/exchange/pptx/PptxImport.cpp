#include "PptxImport.h"

#include "SlideXml.h"
#include "script/Whitespace.h"

#include <QRegularExpression>
#include <algorithm>

namespace ombrel::exchange {

namespace {

constexpr QChar EnDash(0x2013);

bool hasText(const QStringList &lines)
{
    for (const QString &line : lines)
        if (!script::isBlank(line))
            return true;
    return false;
}

QStringList nonBlank(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines)
        if (!script::isBlank(line))
            out.append(line);
    return out;
}

bool isTiraLine(const QString &line)
{
    return script::trimmed(line).compare(u"[TIRA]", Qt::CaseInsensitive) == 0;
}

// "FOCON 245" (any case, ASCII white space between), the number when it
// fits a script number. Read by hand: every notes page has a note, and a
// pattern match for each was most of turning slides into items.
std::optional<int> foconNote(QStringView note)
{
    constexpr QStringView word = u"FOCON";
    const auto white = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
    };
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    if (!note.startsWith(word, Qt::CaseInsensitive))
        return std::nullopt;
    qsizetype i = word.size();
    const qsizetype spaces = i;
    while (i < note.size() && white(note[i]))
        ++i;
    const qsizetype digits = i;
    while (i < note.size() && digit(note[i]))
        ++i;
    if (i == note.size() - 1 && note[i] == u'\n') // a last line end, as a pattern's "$" allows
        note.chop(1);
    if (digits == spaces || i == digits || i != note.size())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = note.sliced(digits).toLongLong(&ok);
    if (!ok || value > 999'999'999)
        return std::nullopt;
    return int(value);
}

// The one language of a presentation whose text is all in boxes marked with
// it; empty when any text is unmarked or two languages are marked.
QString onlyLanguage(const QList<ImportedSlide> &slides)
{
    QString lang;
    for (const ImportedSlide &slide : slides) {
        if (hasText(slide.lines))
            return {};
        for (const script::Translation &translation : slide.translations) {
            if (!hasText(translation.lines))
                continue;
            if (lang.isEmpty())
                lang = translation.lang;
            else if (lang != translation.lang)
                return {};
        }
    }
    return lang;
}

} // namespace

QString textLine(const QString &line)
{
    // An empty bold pair shows nothing and keeps the line a text line.
    return line.startsWith(u'#') ? QStringLiteral("****") + line : line;
}

QString reverseDashes(const QString &line)
{
    if (!line.contains(EnDash))
        return line; // shared, not copied
    QString out;
    out.reserve(line.size());
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = line[i];
        if (c != EnDash) {
            out += c;
            continue;
        }
        const bool atStart = i == 0;
        const bool afterWhite = i > 0 && script::isWhite(line[i - 1]);
        qsizetype next = i + 1;
        if (next < size && line[next] == u' ')
            ++next;
        if (atStart || (afterWhite && next < size && !script::isWhite(line[next]))) {
            out += u'-';
            i = next - 1;
        } else {
            out += c;
        }
    }
    return out;
}

script::HeadFields coverFields(const QStringList &coverLines)
{
    static const QRegularExpression asterisks(QStringLiteral("\\*+"));
    static const QRegularExpression bar(QStringLiteral("\\s*\\|\\s*"));
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression version(QStringLiteral("^[vV]\\d"));
    static const QRegularExpression labelledVersion(QStringLiteral("^versão\\s+(.+)$"), QRegularExpression::CaseInsensitiveOption);
    QStringList lines;
    for (qsizetype i = 0; i < qMin<qsizetype>(3, coverLines.size()); ++i)
        lines.append(QString(coverLines[i]).remove(asterisks));
    QString ano, versao;
    QStringList others;
    QStringList parts = lines.size() > 1 ? lines[1].split(bar, Qt::SkipEmptyParts) : QStringList();
    // The cover labels a version that lacks the "v" (see versionOnCover).
    const bool vVersion = std::any_of(parts.cbegin(), parts.cend(),
                                      [](const QString &part) { return version.match(part).hasMatch(); });
    // value() yields an empty string when there are no parts (index -1), which can't match. A
    // labelled last part is left among the parts when another one already reads like "v2".
    if (const QRegularExpressionMatch m = labelledVersion.match(parts.value(parts.size() - 1)); m.hasMatch() && !vVersion) {
        versao = m.captured(1);
        parts.removeLast();
    }
    for (const QString &part : parts) {
        // Only the first four-digit part becomes the year; a second one falls through to others.
        if (ano.isEmpty() && year.match(part).hasMatch())
            ano = part;
        else if (versao.isEmpty() && version.match(part).hasMatch())
            versao = part;
        else
            others.append(part);
    }
    script::HeadFields head;
    head.set(QStringLiteral("titulo"), lines.isEmpty() ? QString() : script::trimmed(lines[0]).toString());
    // Goes by position: the first part left over is the production, and takeFirst removes it so
    // that atos gets the rest.
    head.set(QStringLiteral("producao"), others.isEmpty() ? QString() : others.takeFirst());
    head.set(QStringLiteral("ano"), ano);
    head.set(QStringLiteral("atos"), others.join(QStringLiteral(" | ")));
    head.set(QStringLiteral("versao"), versao);
    head.set(QStringLiteral("local"), lines.size() > 2 ? script::trimmed(lines[2]).toString() : QString());
    return head;
}

ImportResult importResult(QList<ImportedSlide> slides)
{
    ImportResult result;
    QString coverLanguage;
    if (!slides.isEmpty() && slides.first().n == 1 && slides.first().hidden)
        for (const QString &note : slides.first().notes)
            if (const QString lang = languageOfNote(note); !lang.isEmpty())
                coverLanguage = lang;
    if (!slides.isEmpty() && slides.first().n == 1 && slides.first().hidden && !slides.first().lines.isEmpty()) {
        result.head = coverFields(slides.first().lines);
        slides.removeFirst();
    }
    result.language = coverLanguage.isEmpty() ? onlyLanguage(slides) : coverLanguage;
    if (!result.language.isEmpty())
        for (ImportedSlide &slide : slides) {
            // Saved again by LibreOffice, the boxes lose their marks: their
            // text is then the unmarked one.
            for (const script::Translation &translation : slide.translations)
                if (translation.lang == result.language)
                    slide.lines = translation.lines;
            slide.translations.clear();
        }
    QList<bool> last;
    for (const ImportedSlide &slide : slides) {
        ImportItem item;
        bool isLast = false;
        for (const QString &note : slide.notes) {
            if (const auto focon = foconNote(note))
                item.focon = focon;
            else if (note.compare(QStringLiteral("ÚLTIMO SLIDE"), Qt::CaseInsensitive) == 0)
                isLast = true;
            else if (note != QString::number(slide.n))
                item.notes.append(note);
        }
        const bool text = hasText(slide.lines);
        if (!text && slide.hidden)
            continue;
        const QStringList visible = nonBlank(slide.lines);
        // A hidden "[TIRA]" stays hidden: as a [TIRA] it would black out the show.
        if (!text || (!slide.hidden && visible.size() == 1 && isTiraLine(visible.first())))
            item.kind = script::Kind::Tira;
        else
            item.kind = slide.hidden ? script::Kind::Hidden : script::Kind::Sub;
        if (item.kind != script::Kind::Tira) {
            for (const QString &line : slide.lines)
                item.lines.append(reverseDashes(line));
            for (const script::Translation &translation : slide.translations) {
                if (!hasText(translation.lines))
                    continue;
                script::Translation back{translation.lang, {}, {}};
                for (const QString &line : translation.lines)
                    back.lines.append(reverseDashes(line));
                item.translations.append(back);
            }
        }
        item.score = slide.n;
        result.items.append(std::move(item));
        last.append(isLast);
    }
    QList<ImportItem> &items = result.items;
    if (items.size() >= 3 && items[0].kind == script::Kind::Tira && items[1].kind == script::Kind::Sub
        && items[1].lines.size() == 1 && script::trimmed(items[1].lines.first()) == u"."
        && items[2].kind == script::Kind::Tira) {
        items.remove(0, 3);
        last.remove(0, 3);
    }
    if (!items.isEmpty() && items.last().kind == script::Kind::Tira && last.last())
        items.removeLast();
    return result;
}

QString importScriptText(const ImportResult &result, const QDate &today)
{
    QStringList lines = {QStringLiteral("#% Formato: 2"), QStringLiteral("#% Numeração: 5 em 5"),
                         QStringLiteral("#% Partitura: marcada ") + today.toString(QStringLiteral("yyyy-MM-dd")),
                         QString()};
    if (result.head) {
        const QList<QPair<QString, QString>> labels = {
            {QStringLiteral("Título"), QStringLiteral("titulo")}, {QStringLiteral("Produção"), QStringLiteral("producao")},
            {QStringLiteral("Ano"), QStringLiteral("ano")},       {QStringLiteral("Atos"), QStringLiteral("atos")},
            {QStringLiteral("Versão"), QStringLiteral("versao")}, {QStringLiteral("Local"), QStringLiteral("local")}};
        for (const auto &[label, key] : labels)
            lines.append(QStringLiteral("#= ") + label + QStringLiteral(": ") + result.head->value(key));
    }
    // A presentation in one translation gives a script in that language.
    if (!result.language.isEmpty())
        lines.append(QStringLiteral("#= Línguas: ") + result.language);
    if (result.head || !result.language.isEmpty())
        lines.append(QString());
    bool anyFocon = false;
    for (const ImportItem &item : result.items)
        anyFocon = anyFocon || item.focon.has_value();
    for (const ImportItem &item : result.items) {
        if (anyFocon && item.focon)
            lines.append(QStringLiteral("#@") + QString::number(*item.focon));
        lines.append(QStringLiteral("#%") + QString::number(item.score));
        for (const QString &note : item.notes)
            lines.append(QStringLiteral("# ") + note);
        // A blank line would end the block: one slide stays one surtitle.
        if (item.kind == script::Kind::Tira)
            lines.append(QStringLiteral("[TIRA]"));
        else
            for (const QString &line : nonBlank(item.lines))
                lines.append(item.kind == script::Kind::Hidden ? QStringLiteral("#! ") + line : textLine(line));
        if (item.kind != script::Kind::Tira)
            for (const script::Translation &translation : item.translations)
                for (const QString &line : nonBlank(translation.lines))
                    lines.append(script::translationLineText(translation.lang, line));
        lines.append(QString());
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    lines.append(QString());
    return lines.join(u'\n');
}

} // namespace ombrel::exchange
