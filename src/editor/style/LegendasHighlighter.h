#pragma once
// The styling mode "legendas" on a document: runs the line styler from the
// top, carrying the row from line to line, and adds the line classes.
#include "editor/style/LineStyles.h"
#include "editor/style/StyleFormats.h"

#include <QSyntaxHighlighter>

namespace ombrel::editor {

class FitMeasure;

class LegendasHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit LegendasHighlighter(QTextDocument *doc);

    void setFormats(const StyleFormats &formats);
    // Not owned; null means no fit limits.
    void setFit(const FitMeasure *fit);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat formatFor(unsigned styles, bool noteLine) const;

    StyleFormats m_formats;
    const FitMeasure *m_fit = nullptr;
    LineFitSource m_source;
};

} // namespace ombrel::editor
