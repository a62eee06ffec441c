#pragma once
// The PowerPoint comparison in the right panel: a head with "Aplicar todas"
// and "✕", the summary, and one entry per difference or applied record
// with its buttons. It shows what it is given and says what was clicked.
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ombrel::editor {

struct CmpEntry {
    QString number;   // the block's number, "–", "nova", or empty for the header
    QString label;    // "Alterada", …
    QString where;    // "slide 25", a header field's label, or empty
    QString html;     // the content, word marks included
    bool applied = false;
};

class PptxPanel : public QWidget {
    Q_OBJECT
public:
    explicit PptxPanel(QWidget *parent = nullptr);

    // `summary` is rich text; `empty` shows in place of the list when it is empty.
    void show(const QString &summary, const QList<CmpEntry> &entries, bool canApplyAll, const QString &empty);
    void focusEntry(int index);
    int focusedEntry() const;
    int entryCount() const { return int(m_entries.size()); }
    const QList<CmpEntry> &entries() const { return m_shown; }

Q_SIGNALS:
    void apply(int index);
    void ignore(int index);
    void revert(int index);
    void applyAll();
    void showIgnored();
    void closeRequested();
    void entryChosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_applyAll;
    QLabel *m_summary;
    QLabel *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_entries;
    QList<CmpEntry> m_shown;
};

} // namespace ombrel::editor
