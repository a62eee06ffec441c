#pragma once
// The editor document's layout: Qt's plain-text layout with a moment, just
// before a change is laid out, at which the styling of long lines is given
// to their layouts whole (see LegendasHighlighter).
#include <QPlainTextDocumentLayout>
#include <functional>

namespace ombrel::editor {

class TextLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit TextLayout(QTextDocument *doc) : QPlainTextDocumentLayout(doc) {}

    // Runs before every change is laid out; one at a time (the last set wins).
    void setBeforeLayout(std::function<void()> before) { m_before = std::move(before); }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override
    {
        if (m_before)
            m_before();
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }

private:
    std::function<void()> m_before;
};

} // namespace ombrel::editor
