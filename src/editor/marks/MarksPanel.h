#pragma once
// The rehearsal marks review in the right panel: the sessions with their
// marks, the filter, and per mark the buttons that apply or close it. Built
// again after every change, keeping the scroll position and the focused row.
#include "editor/marks/MarksReview.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ombrel::editor {

class MarksPanel : public QWidget {
    Q_OBJECT
public:
    explicit MarksPanel(QWidget *parent = nullptr);

    // `fileName`: the marks file; `pending`: marks not yet in it.
    void show(const MarksReviewData &data, bool onlyOpen, const QString &fileName, bool pending);
    // The rows of the block holding `line` are highlighted (-1: none).
    void setCurrentLine(int line);
    void setWarnColour(const QColor &colour);
    // Keyboard focus on the first row (or the panel).
    void focusRows();
    QToolButton *closeButton() const { return m_close; }
    // The row widgets in order, each named by its mark's id.
    QList<QWidget *> rows() const { return m_rows; }

Q_SIGNALS:
    void filterChosen(bool onlyOpen);
    void stateChosen(const QString &markId, const QString &state);
    void applyChosen(const QString &markId);
    // A click or Enter: the editor takes the cursor and the focus.
    void rowChosen(const QString &markId);
    // Keys moved to a row: the editor follows, the focus stays.
    void rowReached(const QString &markId);
    void deleteChosen(const QString &sessionId);
    void closeRequested();
    void escapePressed();
    void undoRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *rowOf(const MarkRow &row);
    QWidget *sessionHead(const SessionRows &session);
    void moveFocus(QWidget *from, int step, bool toEnd);

    QToolButton *m_close;
    QLabel *m_summary;
    QLabel *m_pending;
    QToolButton *m_all;
    QToolButton *m_open;
    QScrollArea *m_scroll;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_column = nullptr;
    QList<QWidget *> m_rows;
    QList<std::pair<int, int>> m_rowLines;
    QColor m_warn = QColor(0xb0, 0x60, 0x00);
    int m_currentLine = -1;
};

} // namespace ombrel::editor
