#include "script/Parser.h"
#include "script/BlockChecks.h"
#include "script/Whitespace.h"

namespace ombrel::script {

namespace {

// The rest of a note or hidden line after its prefix and at most one
// whitespace character; the whole line when nothing needs cutting.
QString afterPrefix(const QString &line, qsizetype prefix)
{
    if (prefix < line.size() && isWhite(line[prefix]))
        ++prefix;
    return line.sliced(prefix);
}

QString withoutTrailingWhite(const QString &line)
{
    const qsizetype n = trimmedEnd(line).size();
    return n == line.size() ? line : line.first(n);
}

void addTranslationLine(Block &b, TranslationLine line, int lineNo)
{
    for (Translation &t : b.translations)
        if (t.lang == line.lang) {
            t.lines.append(std::move(line.text));
            t.lineNos.append(lineNo);
            return;
        }
    b.translations.append({line.lang, {std::move(line.text)}, {lineNo}});
}

} // namespace

bool isTiraLine(QStringView line)
{
    return trimmed(line).compare(u"[TIRA]", Qt::CaseInsensitive) == 0;
}

LineClass lineClass(QStringView line)
{
    if (line.startsWith(u'#'))
        return line.size() > 1 && line[1] == u'!' ? LineClass::Hidden : LineClass::Note;
    return LineClass::Text;
}

Block classify(int start, QStringList raw)
{
    Block b;
    b.start = start;
    b.end = start + int(raw.size()) - 1;
    for (int i = 0; i < raw.size(); ++i) {
        const QString &line = raw.at(i);
        switch (lineClass(line)) {
        case LineClass::Hidden: b.hid.append(afterPrefix(line, 2)); break;
        case LineClass::Note:
            if (auto tr = translationLine(line))
                addTranslationLine(b, std::move(*tr), start + i);
            else
                b.notes.append(afterPrefix(line, 1));
            break;
        case LineClass::Text: b.text.append(withoutTrailingWhite(line)); break;
        }
    }
    b.raw = std::move(raw);
    if (b.text.size() == 1 && isTiraLine(b.text.first()))
        b.kind = Kind::Tira;
    else if (!b.text.isEmpty())
        b.kind = Kind::Sub;
    else if (!b.hid.isEmpty())
        b.kind = Kind::Hidden;
    else
        b.kind = Kind::Note;
    return b;
}

Blocks parse(const QString &script, const BlockCheck *extra)
{
    Blocks blocks;
    QStringList open;
    int openStart = 0;
    auto close = [&] {
        if (!open.isEmpty())
            blocks.append(classify(openStart, std::exchange(open, {})));
    };

    int lineNo = 0;
    qsizetype from = 0;
    const qsizetype n = script.size();
    while (from <= n) {
        qsizetype to = script.indexOf(u'\n', from);
        if (to < 0)
            to = n;
        const QStringView line = QStringView(script).sliced(from, to - from);
        if (isBlank(line)) {
            close();
        } else {
            if (open.isEmpty())
                openStart = lineNo;
            open.append(line.toString());
        }
        from = to + 1;
        ++lineNo;
    }
    close();

    for (Block &b : blocks)
        if (b.kind == Kind::Sub) {
            checkMarkup(b);
            if (extra)
                extra->check(b);
        }

    if (!blocks.isEmpty()) {
        Block &first = blocks.first();
        bool header = true;
        for (const QString &line : std::as_const(first.raw))
            header = header && line.startsWith(u"#=");
        if (header) {
            first.notes.clear();
            first.head = headerFields(first.raw);
        }
    }

    for (Block &b : blocks) {
        if (b.kind == Kind::Note && !b.head)
            markLooseNote(b);
        if (!b.err.isEmpty())
            b.warn = b.err + b.warn;
    }
    return blocks;
}

} // namespace ombrel::script
