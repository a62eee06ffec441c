#pragma once
// The find bar above the editor: literal search with every match
// highlighted, stepping through them, replacing one or all.
#include <QColor>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace ombrel::editor {

class FindText;
class Workspace;
struct Tab;

class FindBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxMarks = 5000;
    static constexpr int scrollMargin = 120;

    FindBar(Workspace &workspace, std::function<void(const QString &)> status, QWidget *parent = nullptr);
    ~FindBar() override;

    void open();
    void close();
    bool isOpen() const { return m_open; }
    void next();
    void previous();
    void replace();
    void replaceAll();
    // Marks every match again (also after each refresh while open).
    void highlightAll();
    void setMatchColour(const QColor &colour);

    QLineEdit *query() const { return m_query; }
    QLineEdit *replacement() const { return m_replacement; }
    QCheckBox *matchCase() const { return m_case; }
    QLabel *counter() const { return m_count; }
    // "Só nesta língua": the language searched (empty: all of them).
    QString language() const;
    void setLanguage(const QString &lang);
    QComboBox *languages() const { return m_lang; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(int from, int to);
    // Qt lays out every line that carries a highlight: only the matches
    // around the visible part of the script are handed to the editor.
    void markVisible();
    // The script prepared for searching, kept while the text stays as it is.
    const FindText &searchable();
    void updateCounter();
    void fillLanguages();
    // The tab's text ready for searching in the chosen language.
    FindText prepared(const Tab &tab) const;
    void typed();

    Workspace &m_ws;
    std::function<void(const QString &)> m_status;
    QLineEdit *m_query;
    QLineEdit *m_replacement;
    QCheckBox *m_case;
    QComboBox *m_lang;
    QString m_own = QStringLiteral("pt");
    QToolButton *m_prev;
    QToolButton *m_next;
    QLabel *m_count;
    QPushButton *m_replace;
    QPushButton *m_replaceAll;
    QToolButton *m_close;
    QColor m_colour = QColor(0xff, 0xe5, 0x8a);
    QList<std::pair<int, int>> m_matches;
    std::unique_ptr<FindText> m_searchable;
    const void *m_searchedDoc = nullptr;
    int m_searchedGeneration = -1;
    bool m_searchedCase = false;
    QString m_searchedLanguage;
    bool m_open = false;
};

} // namespace ombrel::editor
