#pragma once
// The comparison with a version, in the right panel in the preview's place:
// the buttons, what is compared with what, and the changed blocks.
#include "editor/versions/VersionComparison.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextBrowser;
class QToolButton;

namespace ombrel::editor {

struct ComparisonColours {
    QColor removedLine{0xff, 0xf1, 0xf1}, addedLine{0xef, 0xfa, 0xf2};
    QColor removedWord{0xfe, 0xca, 0xca}, addedWord{0xbb, 0xf7, 0xd0};
    QColor context{0x77, 0x77, 0x77}, separator{0xcc, 0xcc, 0xcc};
};

// The block comparison as HTML: one table row per line with the number
// column (a link for FOCON numbers), the sign and the text.
QString comparisonHtml(const VersionComparison &comparison, const ComparisonColours &colours = {});

class ComparisonView : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonView(QWidget *parent = nullptr);

    // `title`: the label or "Versão"; `when`: the relative time.
    void show(const QString &title, const QString &when, const QString &stamp, const VersionComparison &comparison);
    void focusBody();
    void setColours(const ComparisonColours &colours);

    QLabel *info() const { return m_info; }
    QTextBrowser *body() const { return m_body; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *deleteButton() const { return m_delete; }
    QToolButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void openCopy();
    void restore();
    void remove();
    void closeRequested();
    void escapePressed();
    void foconClicked(int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_info;
    QTextBrowser *m_body;
    QPushButton *m_open, *m_restore, *m_delete;
    QToolButton *m_close;
    ComparisonColours m_colours;
    VersionComparison m_shown;
};

} // namespace ombrel::editor
