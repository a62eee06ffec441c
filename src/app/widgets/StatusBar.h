#pragma once
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ombrel::app {

class EventLog;
class StatusMessage;

// The status bar at the foot of the main window: the message area `msg` and
// the error counter `sLog`; other parts add their labels to either side.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(StatusMessage &status, EventLog &log, QWidget *parent = nullptr);

    QLabel *message() const { return m_msg; }
    QLabel *logCounter() const { return m_log; }
    QHBoxLayout *leftSide() const { return m_left; }
    QHBoxLayout *rightSide() const { return m_right; }

    void refreshLogCounter(int errors);

Q_SIGNALS:
    void logCounterClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_msg;
    QLabel *m_log;
    QHBoxLayout *m_left;
    QHBoxLayout *m_right;
};

} // namespace ombrel::app
