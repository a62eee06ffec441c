#pragma once
// A script's whole text as QTextDocument::toPlainText gives it, kept up to
// date edit by edit: a refresh after a key no longer copies the whole
// document (a long script is a quarter of a million characters).
#include <QObject>
#include <QString>

class QTextDocument;

namespace ombrel::editor {

class DocText : public QObject {
    Q_OBJECT
public:
    explicit DocText(QTextDocument &doc, QObject *parent = nullptr);

    // The document's text now; the same as doc.toPlainText().
    QString text();

private:
    void onContentsChange(int from, int removed, int added);

    QTextDocument &m_doc;
    QString m_text;
    bool m_valid = false;   // false: taken whole at the next ask
};

} // namespace ombrel::editor
