/*
 * Shows the translation lines of one language by switching the visibility of text blocks, leaving
 * the text itself alone, and paints the language code of a line in the margin.
 */
#include "editor/translations/LanguageView.h"

#include "editor/text/MarginArea.h"
#include "script/Translations.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

namespace ombrel::editor {

// An empty `view` shows all lines; otherwise only translation lines in another language are
// hidden.
bool lineShown(QStringView line, QStringView view)
{
    if (view.isEmpty())
        return true;
    const auto tr = script::translationLine(line);
    return !tr || tr->lang == view;
}

int applyLanguageView(QTextDocument &doc, const QString &view)
{
    int changed = 0;
    int from = -1, to = -1;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next()) {
        const bool shown = lineShown(b.text(), view);
        if (b.isVisible() == shown)
            continue;
        b.setVisible(shown);
        // The layout keeps the old height of a line until told.
        b.clearLayout();
        // One span from the first changed block to the end of the last, unchanged ones between
        // included, so the layout is told once after the loop.
        from = from < 0 ? b.position() : from;
        to = b.position() + b.length();
        ++changed;
    }
    if (changed > 0) {
        doc.markContentsDirty(from, to - from);
        // Tells listeners the size again, since hiding or showing lines changes the height of the
        // document.
        if (QAbstractTextDocumentLayout *layout = doc.documentLayout())
            Q_EMIT layout->documentSizeChanged(layout->documentSize());
    }
    return changed;
}

// Leaves the painter with its font, pen, brush and antialiasing changed; a caller that needs the
// old ones must save them.
void paintLanguageMark(QPainter &p, const MarginMarker &marker, const MarginPaint &where,
                       const EditorPalette &palette, const QFont &editorFont)
{
    const bool stale = marker.classes.contains(QLatin1String("stale"));
    QFont font = editorFont;
    font.setPixelSize(11);
    font.setBold(false);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QRect r = where.rect.adjusted(0, 0, -12, 0);
    const QString code = marker.text.toUpper();
    const int w = fm.horizontalAdvance(code) + 8;
    const int h = std::min(r.height() - 4, fm.height() + 2);
    // QRect::right() is the last pixel inside, hence the + 1: with right() at 47 and w = 20 the
    // pill covers 28 to 47.
    const QRect pill(r.right() - w + 1, r.center().y() - h / 2, w, h);
    QColor edge = stale ? palette.warn : palette.acc;
    QColor fill = edge;
    fill.setAlphaF(0.14f);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(pill).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(edge);
    p.drawText(pill, Qt::AlignCenter, code);
    if (stale) {
        // The sign of "Tradução por atualizar".
        const int d = 7;
        p.setPen(Qt::NoPen);
        p.setBrush(palette.warn);
        // Starting d + 4 = 11 pixels left of the pill, the 7-pixel dot leaves a gap of 4.
        p.drawEllipse(QRect(pill.left() - d - 4, pill.center().y() - d / 2, d, d));
    }
}

} // namespace ombrel::editor
