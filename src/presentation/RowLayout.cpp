#include "presentation/RowLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>

namespace ombrel::presentation {

namespace {

constexpr double unit = 1.0 / RowLayout::referencePx;

QFont referenceFont(const SurtitleLetter &letter)
{
    QFont font;
    font.setFamilies(letter.families());
    font.setPixelSize(RowLayout::referencePx);
    font.setWeight(QFont::Weight(letter.weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

} // namespace

RowLayout::RowLayout(const Row &row, const SurtitleLetter &letter)
{
    QList<QTextLayout::FormatRange> formats;
    for (const Run &run : row) {
        if (run.bold || run.italic) {
            QTextCharFormat format;
            if (run.bold)
                format.setFontWeight(letter.weight + 300);
            format.setFontItalic(run.italic);
            formats.append({int(m_text.size()), int(run.text.size()), format});
        }
        m_text += run.text;
    }
    m_layout = std::make_unique<QTextLayout>(m_text, referenceFont(letter));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_layout->beginLayout();
    QTextLine line = m_layout->createLine();
    if (line.isValid())
        line.setPosition({0, 0});
    m_layout->endLayout();
    if (line.isValid())
        m_width = line.naturalTextWidth() * unit;
}

RowLayout::~RowLayout() = default;
RowLayout::RowLayout(RowLayout &&) noexcept = default;
RowLayout &RowLayout::operator=(RowLayout &&) noexcept = default;

double RowLayout::edgeBefore(int end) const
{
    if (m_layout->lineCount() == 0)
        return 0;
    return m_layout->lineAt(0).cursorToX(end) * unit;
}

const QPainterPath &RowLayout::outline() const
{
    if (m_outlineDone)
        return m_outline;
    m_outlineDone = true;
    if (m_layout->lineCount() == 0)
        return m_outline;
    const double baseline = m_layout->lineAt(0).ascent();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QGlyphRun &run : m_layout->glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            path.addPath(font.pathForGlyph(glyphs[i]).translated(positions[i].x(),
                                                                 positions[i].y() - baseline));
    }
    QTransform scale;
    scale.scale(unit, unit);
    m_outline = scale.map(path);
    return m_outline;
}

double RowLayout::ascent(const SurtitleLetter &letter)
{
    return QFontMetricsF(referenceFont(letter)).ascent() * unit;
}

double RowLayout::descent(const SurtitleLetter &letter)
{
    return QFontMetricsF(referenceFont(letter)).descent() * unit;
}

} // namespace ombrel::presentation
