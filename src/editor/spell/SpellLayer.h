#pragma once
// What spell checking shows in the editor: a wavy underline under each
// unknown word of the lines on screen, drawn over the text by a layer of
// its own (the styling of the lines stays the highlighter's), and the
// suggestions with "Acrescentar ao dicionário da produção" at the top of
// the text's context menu.
#include <QObject>

class QMenu;
class QPainter;
class QTextBlock;
class QPointF;

namespace ombrel::editor {

class SpellCheck;
class Workspace;

class SpellLayer : public QObject {
    Q_OBJECT
public:
    SpellLayer(Workspace &workspace, SpellCheck &check, QObject *parent = nullptr);

    // The entries the context menu gets for a document position; public for tests.
    void addMenuEntries(QMenu &menu, int position);

private:
    void paintLine(QPainter &p, const QTextBlock &block, const QPointF &origin);

    Workspace &m_ws;
    SpellCheck &m_check;
};

} // namespace ombrel::editor
