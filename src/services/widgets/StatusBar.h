#pragma once
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace ombrel::app {

class EventLog;
class StatusMessage;

// The status bar at the foot of the main window: the application label
// `sApp`, the message area `msg` and the error counter `sLog`; other parts add
// their labels to either side. On the welcome screen the sides give way to
// the application label.
class StatusBar : public QWidget {
    Q_OBJECT
public:
    StatusBar(StatusMessage &status, EventLog &log, QWidget *parent = nullptr);

    QLabel *application() const { return m_app; }
    QLabel *message() const { return m_msg; }
    QLabel *logCounter() const { return m_log; }
    QHBoxLayout *leftSide() const { return m_left; }
    QHBoxLayout *rightSide() const { return m_right; }

    void refreshLogCounter(int errors);

    // "Ombrel Vadoduzi 0.11.0".
    void setApplication(const QString &name, const QString &version);
    // The data of this run live in `folder`, beside the executable.
    void setPortable(const QString &folder);
    void setWelcome(bool welcome);

Q_SIGNALS:
    void logCounterClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshApplication();

    QLabel *m_app;
    QString m_name, m_version;
    bool m_portable = false;
    QWidget *m_leftBox;
    QWidget *m_rightBox;
    QLabel *m_msg;
    QLabel *m_log;
    QHBoxLayout *m_left;
    QHBoxLayout *m_right;
};

} // namespace ombrel::app
