#include "files/FoconReading.h"

#include "files/CodePages.h"
#include "script/Whitespace.h"

#include <QList>
#include <QStringList>

namespace ombrel::files {

namespace {

struct Cue {
    QString number;
    QStringList lines;
};

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Lines end at CR LF or LF; a lone CR also ends a line so that no carriage
// return reaches the script, whose lines end in "\n" only.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || c == u'\r') {
            lines.append(text.sliced(from, i - from));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            from = i + 1;
        }
    }
    lines.append(text.sliced(from));
    return lines;
}

} // namespace

bool isFoconFile(QByteArrayView bytes)
{
    static constexpr char kSignature[] = {'V', '2', '0', '0', '\0'};
    return bytes.size() > 4 && bytes.first(5) == QByteArrayView(kSignature, 5);
}

QString readFocon(QByteArrayView bytes)
{
    const QString text = decodeCp860(bytes);
    const QList<QStringView> lines = splitLines(text);

    QList<Cue> cues;
    for (qsizetype i = 1; i < lines.size(); ++i) { // line 0 is the file header
        const QList<QStringView> fields = lines[i].split(u'\t');
        if (fields.size() < 3)
            continue;
        const QStringView number = script::trimmed(fields[0]);
        if (!number.isEmpty())
            cues.append(Cue{number.toString(), {}});
        // The text may itself hold tabs: everything from the third field on.
        const QStringView rest = lines[i].sliced(fields[0].size() + fields[1].size() + 2);
        const QStringView cueText = script::trimmed(rest);
        if (!cueText.isEmpty() && !cues.isEmpty())
            cues.last().lines.append(cueText.toString());
    }

    QString out;
    for (const Cue &cue : cues) {
        if (!out.isEmpty())
            out += u'\n';
        if (allDigits(cue.number))
            out += u"#@" + cue.number + u'\n';
        if (cue.lines.isEmpty())
            out += u"[TIRA]\n";
        for (const QString &line : cue.lines)
            out += line + u'\n';
    }
    return out.isEmpty() ? QStringLiteral("\n") : out;
}

} // namespace ombrel::files
