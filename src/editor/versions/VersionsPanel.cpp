/*
 * Builds the panel's widgets and keeps the list in step with m_rows: list row i stands for
 * m_rows[i], and chosen carries that index. showNoFile and showVersions replace the rows and call
 * fill, which makes bare items and leaves their text and font to redrawTimes. That method also
 * runs alone, when just the clock or the compared version has changed. Clicks and keys end in the
 * same signal.
 */
#include "editor/versions/VersionsPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ombrel::editor {

// The function in relative is called without a check once there are rows to show, so it must not
// be empty.
VersionsPanel::VersionsPanel(std::function<QString(qint64)> relative, QWidget *parent)
    : QWidget(parent), m_relative(std::move(relative))
{
    setObjectName(QStringLiteral("vside"));
    setAccessibleName(QStringLiteral("Painel de versões"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 6);
    column->setSpacing(4);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("<b>Versões</b>"), this);
    head->addWidget(title, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("vClose"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(QStringLiteral("Fechar"));
    m_close->setAccessibleName(QStringLiteral("Fechar o painel de versões"));
    m_close->setAutoRaise(true);
    head->addWidget(m_close);
    column->addLayout(head);

    m_mark = new QPushButton(QStringLiteral("Guardar versão…"), this);
    m_mark->setObjectName(QStringLiteral("vMark"));
    column->addWidget(m_mark);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("vsStatus"));
    m_status->setTextFormat(Qt::RichText);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_status);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("vsList"));
    m_list->setAccessibleName(QStringLiteral("Versões guardadas"));
    m_list->setWordWrap(true);
    // The panel sees the list's keys first, so Enter, Space and Escape get their meaning here and
    // not from the list.
    m_list->installEventFilter(this);
    column->addWidget(m_list, 1);

    connect(m_close, &QToolButton::clicked, this, &VersionsPanel::closeRequested);
    connect(m_mark, &QPushButton::clicked, this, &VersionsPanel::markRequested);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list->row(item);
        // The hint shown for a file without versions is a list item too, in row 0 while m_rows is
        // empty; the range check keeps a click on it from being sent as a version.
        if (row >= 0 && row < m_rows.size())
            Q_EMIT chosen(row);
    });
}

void VersionsPanel::showNoFile()
{
    m_hasFile = false;
    m_rows.clear();
    m_status->setText(QStringLiteral("Guarde o ficheiro para começar a ter versões (ficam na pasta <b>Versões</b>, "
                                     "ao lado do ficheiro)."));
    fill();
}

void VersionsPanel::showVersions(const QString &folder, const QList<VersionRow> &rows)
{
    m_hasFile = true;
    m_rows = rows;
    // The label shows rich text, so the folder name is escaped: a "&" or "<" in it would otherwise
    // be read as markup.
    m_status->setText(QStringLiteral("<b>") + folder.toHtmlEscaped() + QStringLiteral("</b><br>uma versão por cada Guardar"));
    fill();
}

void VersionsPanel::setCompared(const QString &name)
{
    m_compared = name;
    redrawTimes();
}

void VersionsPanel::fill()
{
    // Clearing the list loses the current row, so it is noted first and set again at the end. It
    // is kept by position, not by version: if a new version comes in at the top, the same row
    // stands for another one.
    const int current = m_list->currentRow();
    m_list->clear();
    if (m_hasFile && m_rows.isEmpty()) {
        auto *item = new QListWidgetItem(QStringLiteral("Ainda não há versões deste ficheiro. São criadas ao Guardar ou com "
                                                        "\"Guardar versão…\"."),
                                         m_list);
        // Enabled but not selectable, so the hint is not greyed and yet cannot be picked like a
        // version.
        item->setFlags(Qt::ItemIsEnabled);
    }
    for (const VersionRow &row : m_rows) {
        auto *item = new QListWidgetItem(m_list);
        item->setToolTip(row.name);
    }
    redrawTimes();
    if (current >= 0 && current < m_rows.size())
        m_list->setCurrentRow(current);
}

void VersionsPanel::redrawTimes()
{
    if (m_rows.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < m_rows.size() && i < m_list->count(); ++i) {
        const VersionRow &row = m_rows[i];
        // A version dated after the present, as when the clock was set back, would have a negative
        // age; it counts as 0 seconds old.
        QStringList lines{m_relative(std::max<qint64>(0, rowTime(row).secsTo(now)))};
        if (!row.label.isEmpty())
            lines << row.label;
        lines << rowWhen(row);
        QListWidgetItem *item = m_list->item(i);
        item->setText(lines.join(QLatin1Char('\n')));
        QFont font = item->font();
        // The match is by file name, so the highlight stays with its version when the rows are
        // filled again in other positions.
        font.setBold(row.name == m_compared);
        item->setFont(font);
        item->setData(Qt::UserRole, row.name == m_compared);
    }
}

void VersionsPanel::focusList()
{
    // Without a current row, Enter and Space would choose nothing, so the first version becomes
    // current.
    if (m_list->currentRow() < 0 && !m_rows.isEmpty())
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

bool VersionsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            const int row = m_list->currentRow();
            if (row >= 0 && row < m_rows.size())
                Q_EMIT chosen(row);
            // The key counts as handled even when no version is current, so the list does not act
            // on it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            Q_EMIT escapePressed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ombrel::editor
