#pragma once
// The status bar's script fields: counts, cursor position, fit warnings and
// progress through the final version, following the active tab.
#include <QColor>
#include <QObject>

class QLabel;
class QProgressBar;
class QWidget;

namespace ombrel::editor {

class Workspace;

class ScriptStatus : public QObject {
    Q_OBJECT
public:
    ScriptStatus(Workspace &workspace, QWidget *parent);

    QLabel *counts() const { return m_count; }
    QLabel *position() const { return m_pos; }
    QLabel *warnings() const { return m_warn; }
    QWidget *progress() const { return m_prog; }
    QLabel *progressText() const { return m_progText; }
    QProgressBar *progressBar() const { return m_bar; }

    void setErrorColour(const QColor &colour);
    // From the active tab's last refresh and its cursor.
    void update();

Q_SIGNALS:
    void warningsClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCursor();

    Workspace &m_ws;
    QLabel *m_count;
    QLabel *m_pos;
    QLabel *m_warn;
    QWidget *m_prog;
    QLabel *m_progText;
    QProgressBar *m_bar;
    QColor m_err;
    bool m_errors = false;
};

} // namespace ombrel::editor
