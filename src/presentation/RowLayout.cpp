#include "presentation/RowLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>
#include <unordered_map>

namespace ombrel::presentation {

namespace {

// Turns reference pixels into letter units: a row 2048 px wide at the 4096 px reference has width
// 0.5.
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

// A character no font has is drawn by Qt's stand-in engine, whose outlines
// are traced from a bitmap at the reference size: tens of milliseconds a
// glyph, seconds for a pasted run of binary garbage. It has no font tables.
bool hasOutlines(const QRawFont &font)
{
    return !font.fontTable("head").isEmpty();
}

// The hollow box that stands for a missing character.
QPainterPath missingGlyph(const QRawFont &font)
{
    const double em = font.pixelSize();
    const QRectF outer(0.1 * em, -0.7 * em, 0.45 * em, 0.7 * em);
    const QRectF inner = outer.adjusted(0.06 * em, 0.06 * em, -0.06 * em, -0.06 * em);
    QPainterPath path;
    path.addRect(outer);
    // The other way round, so that the winding rule leaves it empty.
    path.moveTo(inner.topLeft());
    path.lineTo(inner.bottomLeft());
    path.lineTo(inner.bottomRight());
    path.lineTo(inner.topRight());
    path.closeSubpath();
    return path;
}

// Loading a glyph's outline at the reference size runs the font's hinting
// program every time; the outlines of a face are few and reused for every
// surtitle, so each is loaded once per thread. The key holds the raw font
// itself (its engine stays alive with it), not its family name: a fallback
// engine for some scripts has no family at all, and asking it its name
// crashes Qt 6.4.
const QPainterPath &glyphOutline(const QRawFont &font, quint32 glyph)
{
    struct Key {
        QRawFont font;
        quint32 glyph;
        bool operator==(const Key &o) const { return glyph == o.glyph && font == o.font; }
    };
    struct KeyHash {
        size_t operator()(const Key &k) const { return qHash(k.font) ^ (size_t(k.glyph) * 0x9e3779b97f4a7c15ULL); }
    };
    thread_local std::unordered_map<Key, QPainterPath, KeyHash> cache;
    Key key{font, glyph};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(std::move(key), hasOutlines(font) ? font.pathForGlyph(glyph) : missingGlyph(font)).first;
    return it->second;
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
            // The range starts at the length joined so far, so it must be taken before the run's
            // text is added: after "Hi ", a bold "all" gets start 3 and length 3. Plain runs need
            // no range, as the base font applies.
            formats.append({int(m_text.size()), int(run.text.size()), format});
        }
        m_text += run.text;
    }
    m_layout = std::make_unique<QTextLayout>(m_text, referenceFont(letter));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    // Lets naturalTextWidth() count spaces at the end of the row, which it would otherwise leave
    // out.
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

// `end` is a cursor position in text(), counted in QChars across all runs.
double RowLayout::edgeBefore(int end) const
{
    if (m_layout->lineCount() == 0)
        return 0;
    return m_layout->lineAt(0).cursorToX(end) * unit;
}

const QList<QPainterPath> &RowLayout::glyphs() const
{
    if (m_glyphsDone)
        return m_glyphs;
    m_glyphsDone = true;
    if (m_layout->lineCount() == 0)
        return m_glyphs;
    const double baseline = m_layout->lineAt(0).ascent();
    QTransform scale;
    scale.scale(unit, unit);
    for (const QGlyphRun &run : m_layout->glyphRuns()) {
        const QRawFont font = run.rawFont();
        if (!font.isValid())
            continue;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            m_glyphs.append(scale.map(glyphOutline(font, glyphs[i]).translated(positions[i].x(), positions[i].y() - baseline)));
    }
    return m_glyphs;
}

const QPainterPath &RowLayout::outline() const
{
    if (m_outlineDone)
        return m_outline;
    m_outlineDone = true;
    m_outline.setFillRule(Qt::WindingFill);
    for (const QPainterPath &glyph : glyphs())
        m_outline.addPath(glyph);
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
