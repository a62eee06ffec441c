#pragma once
// The styling mode "legendas" on a document: runs the line styler from the
// top, carrying the row from line to line, and adds the line classes.
#include "editor/style/LineStyles.h"
#include "editor/style/StyleFormats.h"

#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextLayout>

namespace ombrel::editor {

class FitMeasure;

class LegendasHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit LegendasHighlighter(QTextDocument *doc);
    ~LegendasHighlighter() override;

    // Lines from this long on are styled in runs given to their layout whole
    // (on an editor document), not character by character.
    static constexpr int wholeRunsFrom = 1000;

    void setFormats(const StyleFormats &formats);
    // Not owned; null means no fit limits.
    void setFit(const FitMeasure *fit);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat formatFor(unsigned styles, bool noteLine) const;
    struct Runs {
        QList<QTextLayout::FormatRange> runs;
        int row = 0;   // the state for the next line
    };
    // The styling of `block` (its text `text`), `row` the state left by the line above.
    Runs runsOf(const QTextBlock &block, const QString &text, int row) const;
    void onContentsChange(int from, int removed, int added);
    void givePending();

    struct Pending {
        QTextBlock block;
        int length = 0;
        QList<QTextLayout::FormatRange> runs;
    };
    QList<Pending> m_pending;   // long lines styled and not yet laid out
    bool m_hooked = false;

    StyleFormats m_formats;
    const FitMeasure *m_fit = nullptr;
    LineFitSource m_source;
};

} // namespace ombrel::editor
