/*
 * Sums up a recorded show and draws it along a time axis. reportOf() walks the cues once, counts
 * surtitles, blackouts and jumps, and finds the longest and shortest text; reportSummary() puts
 * that into one line of Portuguese, with lengthText() for the durations. paintTimeline() computes
 * the same report for its heading, its bar scale and the two highlighted bars, then walks the cues
 * again to draw them.
 */
#include "presentation/show/ShowReport.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ombrel::presentation {

using files::RecordedCue;

namespace {

// How long cue `i` kept its text on screen: until whatever came next.
qint64 onScreenMs(const files::RecordedShow &show, qsizetype i)
{
    // The last cue has no successor, so it is measured to the show's length. Cues at 1000 and 4500
    // give the first one 3500 ms.
    const qint64 end = i + 1 < show.cues.size() ? show.cues[i + 1].at : show.length();
    return std::max<qint64>(0, end - show.cues[i].at);
}

// The recorder stores a tira without lines, so it does not count as a surtitle.
bool showsText(const RecordedCue &cue)
{
    return cue.kind == RecordedCue::Kind::Show && !cue.lines.isEmpty();
}

} // namespace

ShowReport reportOf(const files::RecordedShow &show)
{
    ShowReport r;
    r.length = show.length();
    r.ended = show.ended();
    int lastStep = -1;
    for (qsizetype i = 0; i < show.cues.size(); ++i) {
        const RecordedCue &cue = show.cues[i];
        if (cue.kind == RecordedCue::Kind::Black) {
            ++r.blackouts;
            continue;
        }
        if (cue.kind != RecordedCue::Kind::Show)
            continue;
        if (cue.jump) {
            ++r.jumps;
            // Blackouts leave lastStep alone, so a return is seen across them: a jump to step 12
            // after 20 is a jump back, one to step 25 is only a jump.
            if (lastStep >= 0 && cue.step < lastStep)
                ++r.jumpsBack;
        }
        lastStep = cue.step;
        if (!showsText(cue))
            continue;
        ++r.surtitles;
        // The last cue of a show cut short has no known length.
        if (i + 1 == show.cues.size())
            continue;
        const ShowReport::OnScreen seen{cue.num, onScreenMs(show, i), int(i)};
        // The strict comparisons keep the earlier cue when two stayed equally long.
        if (!r.longest || seen.ms > r.longest->ms)
            r.longest = seen;
        if (!r.shortest || seen.ms < r.shortest->ms)
            r.shortest = seen;
    }
    return r;
}

QString lengthText(qint64 ms)
{
    if (ms < 10'000)
        return QString::number(double(ms) / 1000.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" s");
    // Rounded to whole seconds before the unit is chosen, so 59,600 ms gives "1 min 00 s" and not
    // "60 s". From an hour on the seconds are cut off: 3,725,000 ms gives "1 h 02 min".
    const qint64 s = (ms + 500) / 1000;
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

namespace {

QString plural(int n, const char *one, const char *many)
{
    // The words come as UTF-8 bytes, so an accent as in "trás" needs fromUtf8().
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

QString reportSummary(const ShowReport &r)
{
    QStringList parts;
    parts << lengthText(r.length) << plural(r.surtitles, "legenda", "legendas")
          << plural(r.blackouts, "blackout", "blackouts");
    if (r.jumpsBack)
        parts << plural(r.jumpsBack, "salto para trás", "saltos para trás");
    if (r.longest)
        parts << QStringLiteral("mais longa: nº %1 (%2)").arg(r.longest->num, lengthText(r.longest->ms));
    // reportOf() sets longest whenever it sets shortest, so there is one to compare with. With a
    // single timed surtitle both are the same cue, which is named once.
    if (r.shortest && r.shortest->cue != r.longest->cue)
        parts << QStringLiteral("mais curta: nº %1 (%2)").arg(r.shortest->num, lengthText(r.shortest->ms));
    if (!r.ended)
        parts << QStringLiteral("interrompida");
    return parts.join(QStringLiteral(" · "));
}

void paintTimeline(QPainter &p, const QRectF &area, const files::RecordedShow &show, bool dark)
{
    const QColor page = dark ? QColor(0x1c, 0x1b, 0x1a) : QColor(0xfb, 0xfa, 0xf8);
    const QColor ink = dark ? QColor(0xe8, 0xe6, 0xe3) : QColor(0x2b, 0x29, 0x26);
    const QColor bar = dark ? QColor(0x6f, 0xa8, 0xdc) : QColor(0x2f, 0x6f, 0xb0);
    const QColor black = dark ? QColor(0x9a, 0x96, 0x90) : QColor(0x55, 0x52, 0x4e);
    const QColor back = QColor(0xd9, 0x7a, 0x1e);
    const QColor pick = QColor(0xc0, 0x39, 0x2b);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, page);
    const ShowReport report = reportOf(show);
    const qreal pad = 12;
    QFont font = p.font();
    font.setPixelSize(std::max(10, int(area.height() / 14)));
    p.setFont(font);
    const qreal textH = font.pixelSize() * 1.4;
    // The sentence takes two lines where the picture is narrow.
    const QRectF head(area.left() + pad, area.top() + pad / 2, area.width() - 2 * pad, 2 * textH);
    // Measured before anything below is placed, so a one-line summary leaves more height to the
    // track; a longer one is capped at two lines.
    const QRectF said = p.boundingRect(head, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, reportSummary(report));
    const qreal headH = std::min(head.height(), said.height()) + pad / 2;
    const QRectF track(area.left() + pad, area.top() + pad + headH, area.width() - 2 * pad,
                       area.height() - 2 * pad - headH - textH);
    const qreal axisY = track.bottom();
    // At least 1 ms, so that an empty show does not divide by zero in xOf().
    const qint64 length = std::max<qint64>(1, report.length);
    auto xOf = [&](qint64 ms) { return track.left() + track.width() * double(ms) / double(length); };

    p.setPen(ink);
    p.drawText(head, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, reportSummary(report));

    // Bars: one per surtitle on screen, height by how long it stayed on
    // against the longest, so that the long ones stand out.
    const qint64 longest = report.longest ? std::max<qint64>(1, report.longest->ms) : 1;
    int lastStep = -1;
    for (qsizetype i = 0; i < show.cues.size(); ++i) {
        const RecordedCue &cue = show.cues[i];
        const qreal x = xOf(cue.at);
        const qint64 ms = i + 1 < show.cues.size() ? show.cues[i + 1].at - cue.at : 0;
        const qreal w = std::max<qreal>(1.0, xOf(cue.at + ms) - x);
        if (cue.kind == RecordedCue::Kind::Black) {
            p.fillRect(QRectF(x, axisY + 2, w, textH * 0.3), black);
            continue;
        }
        if (cue.kind != RecordedCue::Kind::Show)
            continue;
        // The same test as in reportOf(), so the marks match the number of jumps back in the
        // heading.
        if (cue.jump && lastStep >= 0 && cue.step < lastStep) {
            QPainterPath mark;
            mark.moveTo(x, track.top());
            mark.lineTo(x - 4, track.top() - 7);
            mark.lineTo(x + 4, track.top() - 7);
            mark.closeSubpath();
            p.fillPath(mark, back);
        }
        lastStep = cue.step;
        if (cue.lines.isEmpty())
            continue;
        // A base of 15% keeps short bars visible and the rest grows with time: 2000 ms against a
        // longest of 10,000 gives 0.32 of the track's height. A last cue without a successor has 0
        // ms and gets the base alone.
        const qreal h = std::max<qreal>(2.0, track.height() * std::min(1.0, 0.15 + 0.85 * double(ms) / double(longest)));
        const bool picked = (report.longest && report.longest->cue == i) || (report.shortest && report.shortest->cue == i);
        p.fillRect(QRectF(x, axisY - h, std::max<qreal>(1.0, w - 0.5), h), picked ? pick : bar);
    }

    // The axis with a tick every round stretch of time.
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(track.left(), axisY), QPointF(track.right(), axisY));
    static const qint64 steps[] = {1000, 2000, 5000, 10'000, 30'000, 60'000, 300'000, 600'000, 900'000, 1'800'000, 3'600'000};
    qint64 step = steps[std::size(steps) - 1];
    // Takes the first spacing that divides the show into at most ten stretches: 90 s would need 18
    // of 5 s, so it gets ticks every 10 s. Past ten hours the spacing stays at one hour, with more
    // ticks.
    for (qint64 s : steps)
        if (double(length) / double(s) <= 10) {
            step = s;
            break;
        }
    for (qint64 t = 0; t <= length; t += step) {
        const qreal x = xOf(t);
        p.drawLine(QPointF(x, axisY), QPointF(x, axisY + 4));
        const QString label = t >= 60'000 ? QStringLiteral("%1 min").arg(t / 60'000) : QStringLiteral("%1 s").arg(t / 1000);
        p.drawText(QRectF(x - 40, axisY + textH * 0.35, 80, textH), Qt::AlignHCenter | Qt::AlignVCenter, label);
    }
    p.restore();
}

} // namespace ombrel::presentation
