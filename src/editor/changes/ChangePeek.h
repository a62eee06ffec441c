#pragma once
// The peek under a change marker: the old text beside the new, with the
// words that changed marked, and "Repor" to put the old text back as one edit.
#include "editor/changes/ChangeMarkers.h"

#include <QFrame>

namespace ombrel::editor {

class ChangeMargin;
class Workspace;

class ChangePeek : public QFrame {
    Q_OBJECT
public:
    ChangePeek(Workspace &workspace, ChangeMargin &margin);

    // A click on the change margin of `line`: opens its peek, or closes it when open there.
    void toggle(int line);
    void dismiss();
    int line() const { return m_line; }
    QString title() const;
    // Puts the old text back (the "Repor" button).
    void revert();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(const LineChange &change);
    void place();

    Workspace &m_ws;
    ChangeMargin &m_margin;
    LineChange m_change;
    int m_line = -1;
    QString m_title;
};

// The peek's title for a change.
QString peekTitle(const LineChange &change, const QString &currentLine);
// The plan that puts a change back, in the current text; `deletedAt` (when
// given) receives the line of each deleted line in the text put back.
struct EditPlan;
EditPlan revertPlan(const QString &text, const LineChange &change, QList<int> *deletedAt = nullptr);

} // namespace ombrel::editor
