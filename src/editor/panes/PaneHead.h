#pragma once
// The head bar of a right-panel view: its title on the left, its buttons on
// the right, one look for all of them.
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace ombrel::editor {

class PaneHead : public QWidget {
public:
    explicit PaneHead(QWidget *parent);
    // The title takes the free width; buttons follow in order.
    void add(QWidget *widget, bool stretch = false);
    // The close button "✕" with its tooltip, also its name for screen readers.
    QToolButton *closeButton(const char *name, const QString &tip);

private:
    QHBoxLayout *m_row;
};

} // namespace ombrel::editor
