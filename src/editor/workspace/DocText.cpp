#include "editor/workspace/DocText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace ombrel::editor {

namespace {

// What toPlainText makes of the document's own characters.
void asPlainText(QString &text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case 0xfdd0:   // beginning of a frame
        case 0xfdd1:   // end of a frame
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator: c = u'\n'; break;
        case QChar::Nbsp: c = u' '; break;
        default: break;
        }
    }
}

} // namespace

DocText::DocText(QTextDocument &doc, QObject *parent) : QObject(parent), m_doc(doc)
{
    connect(&m_doc, &QTextDocument::contentsChange, this, &DocText::onContentsChange);
}

QString DocText::text()
{
    // A length that disagrees means a change was missed or told wrong: taken whole again.
    if (!m_valid || m_text.size() != m_doc.characterCount() - 1) {
        m_text = m_doc.toPlainText();
        m_valid = true;
    }
    return m_text;
}

void DocText::onContentsChange(int from, int removed, int added)
{
    if (!m_valid)
        return;
    const qsizetype now = m_doc.characterCount() - 1;
    // Qt tells some changes wider than they were, up to the document's last
    // separator, which the text has not: those are taken whole.
    if (from < 0 || removed < 0 || added < 0 || from + removed > m_text.size() || from + added > now
        || m_text.size() - removed + added != now) {
        m_valid = false;
        m_text.clear();
        return;
    }
    QTextCursor c(&m_doc);
    c.setPosition(from);
    c.setPosition(from + added, QTextCursor::KeepAnchor);
    QString part = c.selectedText();
    if (part.size() != added) {
        m_valid = false;
        m_text.clear();
        return;
    }
    asPlainText(part);
    m_text.replace(from, removed, part);
}

} // namespace ombrel::editor
