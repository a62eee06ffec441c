#include "presentation/MeasuringBox.h"

#include "presentation/BoxGeometry.h"
#include "presentation/RowLayout.h"
#include "presentation/SurtitleText.h"
#include "script/Markup.h"
#include "script/Whitespace.h"

#include <QSet>
#include <cmath>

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
    QList<LineFit> result;
    result.reserve(lines.size());
    for (const QString &line : lines) {
        auto cached = m_cache.constFind(line);
        if (cached == m_cache.constEnd()) {
            const RowLayout row(formatLine(line), letter);
            ++m_layouts;
            LineFit fit;
            // A millionth of a pixel absorbs the rounding of margins given in percent.
            const double limit = m_areaWidth + tolerance + 1e-6;
            if (letterPx > 0 && row.width() * letterPx > limit)
                fit = walkCharacters(row, script::fmt::plain(line), limit / letterPx);
            cached = m_cache.insert(line, fit);
        }
        result.append(*cached);
    }
    return result;
}

} // namespace ombrel::presentation
