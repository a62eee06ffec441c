#pragma once
// The warnings list in the right panel: one entry per block with messages,
// the entry of the cursor's block marked current.
#include "editor/warnings/WarningEntries.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace ombrel::editor {

struct WarningColours {
    QColor fg, mut, err, warn, current;
};

class WarningsPanel : public QWidget {
    Q_OBJECT
public:
    explicit WarningsPanel(QWidget *parent = nullptr);

    void setColours(const WarningColours &colours);
    void setEntries(const QList<WarningEntry> &entries, const QString &summary);
    // The spell check's line under the summary; hidden when empty.
    void setSpelling(const QString &text);
    const QList<WarningEntry> &entries() const { return m_entries; }
    // Marks the entry of `block` current (-1 or a block without entry: none).
    void setCurrentBlock(int block);
    int currentEntry() const;
    // Keyboard focus on the current entry, or the first.
    void focusList();

    QListWidget *list() const { return m_list; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    // Keys moved to an entry: the editor follows, the focus stays.
    void entryReached(int block);
    // A click: the editor takes the cursor and the focus.
    void entryClicked(int block);
    void closeRequested();
    void escapePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_summary;
    QLabel *m_spelling;
    QListWidget *m_list;
    QToolButton *m_close;
    QLabel *m_none;
    QList<WarningEntry> m_entries;
    WarningColours m_colours;
};

} // namespace ombrel::editor
