/*
 * Turns the record of a performed show into SubRip or WebVTT bytes. Recorded cues first become
 * spans between one cue and the next, are then moved to the subtitle file's zero, and are finally
 * written with the separators and escapes of the chosen format. For a translation, the lines are
 * replaced in the recorded show beforehand, so the timing step works the same for every language.
 */
#include "exchange/subtitles/TimedSubtitles.h"

#include "script/Dashes.h"
#include "script/Markup.h"
#include "script/Translations.h"

#include <QHash>

#include <QFileInfo>

namespace ombrel::exchange {

using files::RecordedCue;

QList<TimedCue> timedCues(const files::RecordedShow &show, const SubtitleTiming &timing)
{
    struct Span {
        qint64 start, end;
        QStringList lines;
    };
    QList<Span> spans;
    // When the show has ended, its last cue gives the closing time; -1 means there is no such
    // limit.
    const qint64 ended = show.ended() ? show.cues.last().at : -1;
    for (qsizetype i = 0; i < show.cues.size(); ++i) {
        const RecordedCue &cue = show.cues[i];
        if (cue.kind != RecordedCue::Kind::Show || cue.lines.isEmpty())
            continue;
        // The next cue of any kind ends this one, including one that shows no text. The very last
        // cue has no successor and gets a fixed length.
        qint64 end = i + 1 < show.cues.size() ? show.cues[i + 1].at : cue.at + unendedCueLength;
        if (ended >= 0)
            end = std::min(end, ended);
        // A second cue at the same millisecond replaced this one before anyone read it.
        if (end <= cue.at)
            continue;
        spans.append({cue.at, end, cue.lines});
    }
    if (spans.isEmpty())
        return {};

    // Without a start mark, time counts from the first cue that has text and a duration, not from
    // the first recorded cue.
    const qint64 zero = timing.startMark.value_or(spans.first().start);
    QList<TimedCue> cues;
    for (const Span &span : std::as_const(spans)) {
        // Only the start is held at 0. With zero at 10000 and an offset of -3000, a span from
        // 12000 to 15000 becomes 0 to 2000, while one from 10500 to 12500 would end at -500 and is
        // dropped below.
        const qint64 start = std::max<qint64>(0, span.start - zero + timing.offset);
        const qint64 end = span.end - zero + timing.offset;
        if (end <= start)
            continue;
        QStringList lines;
        for (const QString &line : span.lines)
            lines.append(script::normaliseDashes(line));
        cues.append({start, end, lines});
    }
    return cues;
}

std::optional<SubtitleFormat> subtitleFormatFor(const QString &fileName)
{
    // Only the part after the last dot counts, in either case: "show.en.SRT" is SubRip.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("srt"))
        return SubtitleFormat::SubRip;
    if (suffix == QLatin1String("vtt"))
        return SubtitleFormat::WebVtt;
    return std::nullopt;
}

QString subtitleTime(qint64 ms, SubtitleFormat format)
{
    // 3723004 ms gives 01:02:03,004 in SubRip and 01:02:03.004 in WebVTT. Hours are not wrapped
    // and may grow past two digits. Times must not be negative, which timedCues ensures.
    const qint64 h = ms / 3'600'000, m = ms / 60'000 % 60, s = ms / 1000 % 60, f = ms % 1000;
    return QStringLiteral("%1:%2:%3%4%5")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(format == SubtitleFormat::SubRip ? QLatin1Char(',') : QLatin1Char('.'))
        .arg(f, 3, 10, QLatin1Char('0'));
}

namespace {

QString escapeVtt(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the source, so the "&" of an inserted entity is not escaped again.
    for (const QChar c : text) {
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

// SubRip has no escapes; players read "<" as the start of a tag, so a
// literal one becomes the look-alike that is never one.
QString escapeSrt(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('<'), QChar(0x2039)).replace(QLatin1Char('>'), QChar(0x203A));
    return out;
}

} // namespace

// The escape is handed to the markup converter rather than applied to its result, where it would
// also change the tags that carry bold and italic.
QByteArray subtitleBytes(const QList<TimedCue> &cues, SubtitleFormat format)
{
    const bool srt = format == SubtitleFormat::SubRip;
    const QString eol = srt ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const script::fmt::Escape escape = srt ? script::fmt::Escape(escapeSrt) : script::fmt::Escape(escapeVtt);
    QString out;
    if (!srt)
        out += QStringLiteral("WEBVTT") + eol + eol;
    int number = 0;
    for (const TimedCue &cue : cues) {
        out += QString::number(++number) + eol;
        out += subtitleTime(cue.start, format) + QStringLiteral(" --> ") + subtitleTime(cue.end, format) + eol;
        for (const QString &line : cue.lines) {
            // A blank line would end the cue early in both formats.
            const QString text = script::fmt::html(line, escape);
            out += (text.trimmed().isEmpty() ? QStringLiteral("\u00A0") : text) + eol;
        }
        // The empty line closes the cue in both formats.
        out += eol;
    }
    return out.toUtf8();
}

// Cue times and order stay as recorded; only the lines of cues that show text change.
files::RecordedShow showInLanguage(const files::RecordedShow &show, const script::Blocks &blocks, const QString &lang)
{
    const QString own = script::scriptLanguages(blocks).own;
    if (lang.isEmpty() || lang == own)
        return show;
    // Several blocks may share a text, so each text keeps all their indices, in script order.
    QHash<QString, QList<int>> byText;
    for (int i = 0; i < blocks.size(); ++i)
        if (blocks[i].kind == script::Kind::Sub)
            byText[blocks[i].text.join(u'\n')].append(i);
    const auto sameNumber = [&](int i, const files::RecordedCue &cue) {
        const script::Block &b = blocks[i];
        // A cue's number counts only when it is set, so two unset numbers do not match.
        return (cue.seq && b.seq == cue.seq) || (cue.focon && b.code == cue.focon);
    };
    files::RecordedShow out = show;
    for (files::RecordedCue &cue : out.cues) {
        if (cue.kind != files::RecordedCue::Kind::Show || cue.lines.isEmpty())
            continue;
        int found = -1;
        const QList<int> same = byText.value(cue.lines.join(u'\n'));
        // The first block with the same text is taken, and one that also matches the number
        // replaces it. If blocks 4 and 9 share a text and the cue has the number of 9, the result
        // is 9; with no matching number it stays 4.
        for (int i : same)
            if (found < 0 || sameNumber(i, cue))
                found = i;
        // When no block has the text any more, the number alone finds the block.
        for (int i = 0; found < 0 && i < blocks.size(); ++i)
            if (blocks[i].kind == script::Kind::Sub && sameNumber(i, cue))
                found = i;
        // A cue without a block or translation is left empty, not removed: timedCues skips it, yet
        // its time still ends the cue before.
        cue.lines = found >= 0 ? script::linesIn(blocks[found], lang, own) : QStringList();
    }
    return out;
}

} // namespace ombrel::exchange
