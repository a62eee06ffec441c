#include "files/FoconReading.h"

#include "files/CodePages.h"
#include "script/Whitespace.h"

#include <QStringTokenizer>

#include <utility>

namespace ombrel::files {

namespace {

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

// Calls `take` with each line; lines end at LF, with or without a CR before.
template <typename Take>
void forEachLine(QStringView text, Take take)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', from)) {
        const qsizetype end = at > from && text[at - 1] == u'\r' ? at - 1 : at;
        take(text.sliced(from, end - from));
        from = at + 1;
    }
    take(text.sliced(from));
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

    // Written as the lines come; a cue is only known to be empty when the
    // next one opens.
    QString out;
    out.reserve(text.size() + text.size() / 8 + 16);
    bool inCue = false;
    bool cueHasText = false;
    auto closeCue = [&] {
        if (inCue && !cueHasText)
            out += u"[TIRA]\n";
    };
    bool header = true;
    forEachLine(text, [&](QStringView line) {
        if (std::exchange(header, false))
            return;
        const qsizetype firstTab = line.indexOf(u'\t');
        const qsizetype secondTab = firstTab < 0 ? -1 : line.indexOf(u'\t', firstTab + 1);
        if (secondTab < 0)
            return; // fewer than three fields
        const QStringView number = script::trimmed(line.first(firstTab));
        if (!number.isEmpty()) {
            closeCue();
            if (inCue)
                out += u'\n';
            inCue = true;
            cueHasText = false;
            if (allDigits(number))
                out += u"#@" + number + u'\n';
        }
        if (!inCue)
            return;
        // The text may itself hold tabs: everything from the third field on.
        // A CR left inside it is an old line break: no CR may reach the
        // script, whose lines end in "\n" only.
        for (const QStringView piece : qTokenize(line.sliced(secondTab + 1), u'\r')) {
            const QStringView cueText = script::trimmed(piece);
            if (!cueText.isEmpty()) {
                out += cueText + u'\n';
                cueHasText = true;
            }
        }
    });
    closeCue();
    return out.isEmpty() ? QStringLiteral("\n") : out;
}

} // namespace ombrel::files
