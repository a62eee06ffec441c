#pragma once
// Widgets shown under (or over) a line of the editor, across the text area
// beside the margins: they follow their line through edits and scrolling and
// never scroll sideways. They cover the lines after them rather than pushing
// them down, which the plain-text layout cannot do.
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <map>

class QWidget;

namespace ombrel::editor {

class EditorView;

class LineWidgets : public QObject {
    Q_OBJECT
public:
    explicit LineWidgets(EditorView &view);
    ~LineWidgets() override;

    // Shows `widget` (taken over) below `line` of the shown document, or
    // above it. Returns its id.
    int add(int line, QWidget *widget, bool above = false);
    void remove(int id);
    void clear();
    QWidget *widget(int id) const;
    // The line a widget follows now, or -1 when it is gone.
    int lineOf(int id) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> widget;
        QTextCursor line;
        bool above = false;
    };
    void place();

    EditorView &m_view;
    std::map<int, Entry> m_entries;
    int m_nextId = 1;
};

} // namespace ombrel::editor
