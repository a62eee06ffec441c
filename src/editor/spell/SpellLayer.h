#pragma once
// What spell checking shows in the editor: a wavy underline under each
// unknown word of the lines on screen, drawn over the text by a layer of
// its own (the styling of the lines stays the highlighter's), and the
// suggestions with "Acrescentar ao dicionário da produção" at the top of
// the text's context menu.
#include "services/spelling/SpellWords.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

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
    // New results repaint the lines on screen whose underlines they change,
    // not the whole editor after every refresh.
    void repaintChanged();

    Workspace &m_ws;
    SpellCheck &m_check;
    // What the last paint of each line on screen drew, by line number.
    struct Painted {
        QString text;
        QList<spelling::WordSpan> unknown;
    };
    QHash<int, Painted> m_painted;
};

} // namespace ombrel::editor
