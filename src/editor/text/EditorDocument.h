#pragma once
// One script held by the editor: the text with its own undo history, the
// number anchors on it, the origin of every change and a change generation.
// Several documents take turns in one view.
#include "editor/text/TextAnchors.h"

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

namespace ombrel::editor {

// Where a change comes from; the hooks decide by it (paste rewriting, accent
// normalisation).
enum class Origin { Input, Compose, Paste, Drop, Move, Undo, Redo, Command, Normalize, Other };

struct Change {
    int from = 0;
    int removed = 0;
    int added = 0;
    Origin origin = Origin::Other;
};

class EditorDocument : public QObject {
    Q_OBJECT
public:
    explicit EditorDocument(const QString &text = {}, QObject *parent = nullptr);
    ~EditorDocument() override;

    QTextDocument &doc() { return *m_doc; }
    const QTextDocument &doc() const { return *m_doc; }
    TextAnchors &anchors() { return *m_anchors; }
    const TextAnchors &anchors() const { return *m_anchors; }

    QString text() const { return m_doc->toPlainText(); }
    int lineCount() const { return m_doc->blockCount(); }
    QString line(int n) const { return block(n).text(); }
    QTextBlock block(int n) const { return m_doc->findBlockByNumber(n); }
    // Position of line:column, the column clamped to the line.
    int position(int line, int column = 0) const;
    int lineOf(int position) const { return m_doc->findBlock(position).blockNumber(); }

    // Changes made while an OriginScope lives report that origin.
    class OriginScope {
    public:
        OriginScope(EditorDocument &doc, Origin origin) : m_doc(doc), m_saved(doc.m_origin) { doc.m_origin = origin; }
        ~OriginScope() { m_doc.m_origin = m_saved; }
        OriginScope(const OriginScope &) = delete;
        OriginScope &operator=(const OriginScope &) = delete;
    private:
        EditorDocument &m_doc;
        Origin m_saved;
    };
    Origin origin() const { return m_origin; }

    // Runs `fn` as one undo step, together with the anchor changes it makes.
    void edit(Origin origin, const std::function<void(QTextCursor &)> &fn);
    // Replaces [from, to) by `text` as one undo step.
    void replace(int from, int to, const QString &text, Origin origin);

    void undo(QTextCursor *cursor = nullptr);
    void redo(QTextCursor *cursor = nullptr);

    // A generation to compare with later: the document counts as unchanged
    // while undo and redo keep it at the state where the generation was taken.
    int changeGeneration();
    bool isClean(int generation) const;

Q_SIGNALS:
    void changed(const ombrel::editor::Change &change);

private:
    void onContentsChange(int from, int removed, int added);

    QTextDocument *m_doc;
    TextAnchors *m_anchors;
    Origin m_origin = Origin::Input;
    int m_generation = 0;
    int m_cleanGeneration = -1;
    int m_lastRevision = -1;
};

} // namespace ombrel::editor
