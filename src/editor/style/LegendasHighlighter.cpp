#include "editor/style/LegendasHighlighter.h"

#include "editor/style/FitMeasure.h"
#include "editor/text/LineData.h"

#include <QTextDocument>

namespace ombrel::editor {

LegendasHighlighter::LegendasHighlighter(QTextDocument *doc)
    : QSyntaxHighlighter(doc), m_formats(StyleFormats::make(defaultEditorPalette()))
{
}

void LegendasHighlighter::setFormats(const StyleFormats &formats)
{
    m_formats = formats;
}

void LegendasHighlighter::setFit(const FitMeasure *fit)
{
    m_fit = fit;
    if (fit) {
        m_source.maxLines = fit->maxLines();
        m_source.lineFit = [fit](const QString &line) { return fit->lineFit(line); };
    } else {
        m_source = {};
    }
}

QTextCharFormat LegendasHighlighter::formatFor(unsigned styles, bool noteLine) const
{
    QTextCharFormat f;
    if (styles & StCabec)
        f.merge(m_formats.cabec);
    if (styles & StHidden)
        f.merge(m_formats.hidden);
    if (styles & StComment)
        f.merge(noteLine ? m_formats.noteLine : m_formats.comment);
    if (styles & StTira)
        f.merge(m_formats.tira);
    if (styles & StStrong)
        f.merge(m_formats.strong);
    if (styles & StEm)
        f.merge(m_formats.em);
    if (styles & (StMark | StEsc))
        f.merge(m_formats.mark);
    if (styles & StBad)
        f.merge(m_formats.bad);
    if (styles & StOver)
        f.merge(m_formats.over);
    if (styles & StLang)
        f.merge(m_formats.langMark);
    return f;
}

void LegendasHighlighter::highlightBlock(const QString &text)
{
    const int row = std::max(0, previousBlockState());
    const StyledLine styled = styleLine(text, row, m_source);
    const LineData *data = LineData::peek(currentBlock());
    const bool noteLine = data && (data->classes & LnNote);
    const bool errLine = data && (data->classes & LnErr);
    // Under every piece: for binary data one font only, its missing
    // characters drawn as the font's empty boxes; for a very long line no
    // shaping where the script does without.
    QTextCharFormat base;
    {
        int strategy = 0;
        if (looksBinary(text))
            strategy |= QFont::NoFontMerging;
        if (text.size() > unshapedFrom)
            strategy |= QFont::PreferNoShaping;
        if (strategy)
            base.setFontStyleStrategy(QFont::StyleStrategy(strategy));
    }
    if (data && (data->classes & LnHiddenTranslation)) {
        // Not shown while its surtitle is hidden: styled as the hidden lines are.
        QTextCharFormat f = base;
        f.merge(m_formats.hidden);
        setFormat(0, int(text.size()), f);
        setCurrentBlockState(styled.row);
        return;
    }
    if (errLine)
        base.merge(m_formats.errLine);
    const bool anyBase = base.propertyCount() > 0;
    int done = 0;
    for (const StyledPiece &piece : styled.pieces) {
        QTextCharFormat f = base;
        f.merge(formatFor(piece.styles, noteLine));
        if (errLine)
            f.merge(m_formats.errLine);
        if (anyBase && piece.start > done)
            setFormat(done, piece.start - done, base);
        setFormat(piece.start, piece.length, f);
        done = piece.start + piece.length;
    }
    if (anyBase && done < text.size())
        setFormat(done, int(text.size()) - done, base);
    setCurrentBlockState(styled.row);
}

} // namespace ombrel::editor
