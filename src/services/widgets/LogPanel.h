#pragma once
#include "services/log/LogView.h"

#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace ombrel::app {

class Dialogs;
class EventLog;
class FlowRow;
class LogBody;
class Settings;
class StatusMessage;
class ThemeService;

// The event-log panel on the right of the main window (`logside`), with its
// divider (`lsplit`), filter chips, the list of sessions and the copy and
// clear buttons. Redrawn only while open, at most every 200 ms and at the
// latest 200 ms after a new entry.
class LogPanel : public QWidget {
    Q_OBJECT
public:
    // `header` opens every copied report (name, version, platform, runtime).
    LogPanel(EventLog &log, Settings &settings, Dialogs &dialogs, StatusMessage &status, QString header,
             QWidget *parent = nullptr);
    ~LogPanel() override;

    // The divider to place on the panel's left; dragging it sets the width.
    QWidget *divider() const { return m_divider; }

    // Opens, closes or (without a wanted state) toggles the panel.
    void toggleLog(std::optional<bool> wanted = std::nullopt);
    bool logOpen() const { return m_open; }

    void setFilter(const LogFilter &filter);
    LogFilter filter() const { return m_filter; }
    void copyReport(std::optional<qint64> session = std::nullopt);
    void askClear();
    // The list as it is now (also what the tests read).
    void redraw();
    QString html() const { return m_html; }

    // Width from the divider: the distance from the pointer to the panel's
    // right edge, kept within 260–760 px.
    void setPanelWidth(int width);
    static constexpr int minWidth = 260;
    static constexpr int maxWidth = 760;
    static constexpr int defaultWidth = 380;
    static constexpr int redrawDelayMs = 200;

Q_SIGNALS:
    // For the menu item "log"; on closing the editor takes the focus back.
    void openChanged(bool open);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildChips();
    void onLink(const QUrl &url);

    EventLog &m_log;
    Settings &m_settings;
    Dialogs &m_dialogs;
    StatusMessage &m_status;
    QString m_header;
    QWidget *m_divider;
    QWidget *m_chipBox;
    FlowRow *m_chips;
    LogBody *m_body;
    QToolButton *m_close;
    QPushButton *m_copy;
    QPushButton *m_clear;
    LogFilter m_filter;
    QSet<QString> m_openDetails;
    QString m_html;
    QTimer m_redraw;
    bool m_open = false;
    bool m_dragging = false;
    std::function<void()> m_unsubscribe;
};

// The header of the panel's reports: "<name> <version> · <platform> · <runtime>".
QString logReportHeader(const QString &name, const QString &version, const QString &platform);

} // namespace ombrel::app
