#pragma once
// The versions panel on the left of the editor: where the versions live,
// and the list of versions of the active tab, newest first.
#include "editor/versions/VersionRows.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ombrel::editor {

class VersionsPanel : public QWidget {
    Q_OBJECT
public:
    // `relative` words an age in seconds ("há 5 min").
    explicit VersionsPanel(std::function<QString(qint64)> relative, QWidget *parent = nullptr);

    // The tab has no file: a hint and an empty list.
    void showNoFile();
    void showVersions(const QString &folder, const QList<VersionRow> &rows);
    // Highlights the version being compared (empty: none).
    void setCompared(const QString &name);
    // Relative times again.
    void redrawTimes();
    void focusList();

    const QList<VersionRow> &rows() const { return m_rows; }
    QListWidget *list() const { return m_list; }
    QLabel *statusLine() const { return m_status; }
    QPushButton *markButton() const { return m_mark; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void chosen(int row);
    void markRequested();
    void closeRequested();
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();

    std::function<QString(qint64)> m_relative;
    QLabel *m_status;
    QListWidget *m_list;
    QPushButton *m_mark;
    QToolButton *m_close;
    QList<VersionRow> m_rows;
    QString m_compared;
    bool m_hasFile = false;
};

} // namespace ombrel::editor
