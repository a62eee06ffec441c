#include "editor/style/LegendasHighlighter.h"

#include "editor/style/FitMeasure.h"
#include "editor/text/LineData.h"
#include "editor/text/TextLayout.h"

#include <QTextLayout>
#include <utility>

#include <QTextDocument>

namespace ombrel::editor {

LegendasHighlighter::LegendasHighlighter(QTextDocument *doc)
    : QSyntaxHighlighter(doc), m_formats(StyleFormats::make(defaultEditorPalette()))
{
    // Asked of the document's children: documentLayout() would make one.
    if (auto *layout = doc ? doc->findChild<TextLayout *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        layout && layout == doc->documentLayout()) {
        layout->setBeforeLayout([this] { givePending(); });
        m_hooked = true;
        // Changes reach Qt's highlighter through onContentsChange (while
        // this stays the document styled).
        if (disconnect(doc, SIGNAL(contentsChange(int,int,int)), this, SLOT(_q_reformatBlocks(int,int,int))))
            connect(doc, &QTextDocument::contentsChange, this, [this, doc](int from, int removed, int added) {
                if (document() == doc)
                    onContentsChange(from, removed, added);
            });
    }
}

LegendasHighlighter::~LegendasHighlighter()
{
    if (!m_hooked || !document())
        return;
    if (auto *layout = document()->findChild<TextLayout *>(QString(), Qt::FindDirectChildrenOnly))
        layout->setBeforeLayout({});
}

void LegendasHighlighter::setFormats(const StyleFormats &formats)
{
    m_formats = formats;
}

// maxLines is copied here, while lineFit is asked anew for each line, so a changed line limit
// needs another call. The lambda holds the bare pointer, which has to stay valid until it is
// replaced.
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

LegendasHighlighter::Runs LegendasHighlighter::runsOf(const QTextBlock &block, const QString &text, int row) const
{
    const LineData *data = LineData::peek(block);
    const bool noteLine = data && (data->classes & LnNote);
    const bool errLine = data && (data->classes & LnErr);
    const bool binary = looksBinary(text);
    // Under every piece: for binary data one font only, its missing
    // characters drawn as the font's empty boxes; for binary data and a very
    // long line no shaping where the script does without.
    QTextCharFormat base;
    {
        int strategy = 0;
        if (binary)
            strategy |= QFont::NoFontMerging | QFont::PreferNoShaping;
        if (text.size() > unshapedFrom)
            strategy |= QFont::PreferNoShaping;
        if (strategy)
            base.setFontStyleStrategy(QFont::StyleStrategy(strategy));
    }
    Runs out;
    auto put = [&](int start, int length, const QTextCharFormat &f) {
        if (length <= 0 || f.propertyCount() == 0)
            return;
        QList<QTextLayout::FormatRange> &runs = out.runs;
        if (!runs.isEmpty() && runs.last().start + runs.last().length == start && runs.last().format == f)
            runs.last().length += length;
        else
            runs.append({start, length, f});
    };
    const int length = int(text.size());
    const StyledLine styled = styleLine(text, row, m_source);
    out.row = styled.row;
    if (data && (data->classes & LnHiddenTranslation)) {
        // Not shown while its surtitle is hidden: styled as the hidden lines are.
        QTextCharFormat f = base;
        f.merge(m_formats.hidden);
        put(0, length, f);
        return out;
    }
    if (errLine)
        base.merge(m_formats.errLine);
    if (binary) {
        // Markup read into binary data means nothing, and each of its
        // pieces would split the line into more runs to lay out.
        put(0, length, base);
        return out;
    }
    const bool anyBase = base.propertyCount() > 0;
    int done = 0;
    for (const StyledPiece &piece : styled.pieces) {
        QTextCharFormat f = base;
        f.merge(formatFor(piece.styles, noteLine));
        if (errLine)
            f.merge(m_formats.errLine);
        if (anyBase && piece.start > done)
            put(done, piece.start - done, base);
        put(piece.start, piece.length, f);
        done = piece.start + piece.length;
    }
    if (anyBase && done < length)
        put(done, length - done, base);
    return out;
}

void LegendasHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const Runs styled = runsOf(block, text, std::max(0, previousBlockState()));
    setCurrentBlockState(styled.row);
    // Qt's highlighter keeps a format per character and compares them all
    // after: for a line of 100 000 characters, a millisecond at each key.
    // Long lines give their runs to the layout whole, just before it is laid
    // out; the one character set here tells Qt the line has formats, so
    // that it always asks for that layout.
    if (m_hooked && text.size() >= wholeRunsFrom && !styled.runs.isEmpty()
        && block.layout()->preeditAreaText().isEmpty()) {
        m_pending.append({block, int(text.size()), styled.runs});
        setFormat(styled.runs.first().start, 1, styled.runs.first().format);
        return;
    }
    for (const QTextLayout::FormatRange &r : styled.runs)
        setFormat(r.start, r.length, r.format);
}

void LegendasHighlighter::onContentsChange(int from, int removed, int added)
{
    // A key typed in a long line changes that line only: styled here, Qt's
    // highlighter does not go over its characters one by one. The lines
    // below follow when the line's state (its row) changed, as Qt's would.
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(from + added + (removed > 0 ? 1 : 0));
    if (!block.isValid() || block != last || block.length() - 1 < wholeRunsFrom
        || !block.layout()->preeditAreaText().isEmpty()) {
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, from),
                                  Q_ARG(int, removed), Q_ARG(int, added));
        return;
    }
    const QString text = block.text();
    const QTextBlock previous = block.previous();
    const Runs styled = runsOf(block, text, previous.isValid() ? std::max(0, previous.userState()) : 0);
    const int before = block.userState();
    QTextBlock(block).setUserState(styled.row);
    // Given to the layout just before the change is laid out, which follows.
    m_pending.append({block, int(text.size()), styled.runs});
    // As Qt's highlighter does: the whole line is marked changed. Told of
    // the typed letter alone, Qt's layout would lay the line out twice, once
    // to learn the height it had.
    doc->markContentsDirty(block.position(), block.length());
    if (before != styled.row && block.next().isValid())
        QMetaObject::invokeMethod(this, "_q_reformatBlocks", Qt::DirectConnection, Q_ARG(int, block.next().position()),
                                  Q_ARG(int, 0), Q_ARG(int, 0));
}

void LegendasHighlighter::givePending()
{
    const QList<Pending> pending = std::exchange(m_pending, {});
    for (const Pending &p : pending)
        if (p.block.isValid() && p.block.length() - 1 == p.length && p.block.layout()->preeditAreaText().isEmpty())
            p.block.layout()->setFormats(p.runs);
}

} // namespace ombrel::editor
