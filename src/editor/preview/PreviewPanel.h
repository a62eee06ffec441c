#pragma once
// The preview as a panel: its head (title or header values, "Com notas",
// the close button) above the card list.
#include <QWidget>

class QLabel;
class QToolButton;

namespace ombrel::editor {

class PreviewView;
struct PanelHead;

class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget *parent = nullptr);

    PreviewView &view() { return *m_view; }
    QToolButton *notesButton() const { return m_rev; }
    QToolButton *closeButton() const { return m_close; }
    QLabel *title() const { return m_title; }

    void setHead(const PanelHead &head);
    void setRev(bool rev);

Q_SIGNALS:
    void revToggled(bool rev);
    void closeRequested();

private:
    QLabel *m_title;
    QToolButton *m_rev;
    QToolButton *m_close;
    PreviewView *m_view;
};

} // namespace ombrel::editor
