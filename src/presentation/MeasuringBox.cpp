#include "presentation/MeasuringBox.h"

#include "presentation/BoxGeometry.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitleText.h"
#include "script/Markup.h"
#include "script/Whitespace.h"

#include <QSet>
#include <cmath>
#include <thread>
#include <vector>

namespace ombrel::presentation {

namespace {

constexpr char16_t enDash = u'\u2013';

using script::isWhite;

} // namespace

MeasuringBox &measuringBox()
{
    static MeasuringBox box;
    return box;
}

void MeasuringBox::resetFitCache()
{
    m_key.reset();
    m_cache.clear();
}

void MeasuringBox::setUp(const Area &area, const SurtitleLetter &letter)
{
    Key key{area, letter.families(), letter.weight};
    if (m_key && *m_key == key)
        return;
    m_key = std::move(key);
    m_cache.clear();
    const BoxGeometry g = boxGeometry(QRectF(0, 0, width, height), area);
    m_areaWidth = g.area.width();
    // The height of one row is the line pitch.
    const double h = g.pitchPx;
    m_maxLines = h > 0 ? std::max(1, int(std::floor((g.area.height() + tolerance) / h))) : 1;
}

int MeasuringBox::maxLines(const Area &area, const SurtitleLetter &letter)
{
    setUp(area, letter);
    return m_maxLines;
}

LineFit walkCharacters(const RowLayout &row, const QString &plain, double limit)
{
    const QString &drawn = row.text();
    qsizetype p = 0;
    for (qsizetype i = 0; i < drawn.size();) {
        const qsizetype len = drawn.at(i).isHighSurrogate() && i + 1 < drawn.size() ? 2 : 1;
        const QStringView g = QStringView(drawn).mid(i, len);
        if (row.edgeBefore(int(i + len)) > limit)
            return int(std::min(p, plain.size()));
        const QStringView here = QStringView(plain).mid(std::min(p, plain.size()), len);
        if (here == g || (g.front() == enDash && here.size() == 1 && here.front() == u'-')) {
            p += len;
        } else if (g.front() != u' ') {
            while (p < plain.size() && isWhite(plain.at(p)))
                ++p;
            p += len;
        }
        i += len;
    }
    return std::nullopt;
}

QList<LineFit> MeasuringBox::lineFit(const Area &area, const SurtitleLetter &letter,
                                     const QStringList &lines)
{
    setUp(area, letter);
    const double letterPx = boxGeometry(QRectF(0, 0, width, height), area).letterPx;
    // A millionth of a pixel absorbs the rounding of margins given in percent.
    const double limit = m_areaWidth + tolerance + 1e-6;

    // The lines not measured yet, each once.
    QStringList fresh;
    QSet<QString> seen;
    for (const QString &line : lines)
        if (!m_cache.contains(line) && !seen.contains(line)) {
            seen.insert(line);
            fresh.append(line);
        }
    if (!fresh.isEmpty()) {
        std::vector<LineFit> fits(std::size_t(fresh.size()));
        const auto measure = [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i) {
                const QString &line = fresh.at(i);
                const RowLayout row(formatLine(line), letter);
                if (letterPx > 0 && row.width() * letterPx > limit)
                    fits[std::size_t(i)] = walkCharacters(row, script::fmt::plain(line), limit / letterPx);
            }
        };
        // A whole script at once (a file opened, another profile) is shared
        // with a second core; laying out a row is the costly part.
        if (fresh.size() >= parallelFrom && std::thread::hardware_concurrency() > 1) {
            const qsizetype half = fresh.size() / 2;
            std::thread other(measure, half, fresh.size());
            measure(0, half);
            other.join();
        } else {
            measure(0, fresh.size());
        }
        for (qsizetype i = 0; i < fresh.size(); ++i)
            m_cache.insert(fresh.at(i), fits[std::size_t(i)]);
        m_layouts += fresh.size();
    }

    QList<LineFit> result;
    result.reserve(lines.size());
    for (const QString &line : lines)
        result.append(m_cache.value(line));
    return result;
}

} // namespace ombrel::presentation
