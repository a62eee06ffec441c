/*
 * Shows the export choices as radio buttons and adapts the optional rows below them to the one
 * selected. A click and a call from code both go through choose, which stores the kind, checks its
 * button, shows or hides the rows and emits kindChanged. The language row is made on request by
 * addLanguageRow, so code that touches it allows for its absence.
 */
#include "editor/export/ExportDialogView.h"

#include "editor/export/DialogRows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ombrel::editor {

ExportDialogView::ExportDialogView(script::NumMode inUse, ExportKind initial, bool withTira, QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this)), m_kind(initial)
{
    setObjectName(QStringLiteral("dExport"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Exportar"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);
    for (const ExportChoice &choice : exportChoices(inUse)) {
        auto *radio = new QRadioButton(choice.title, this);
        radio->setObjectName(QStringLiteral("exp_") + choice.key);
        QFont bold = radio->font();
        bold.setBold(true);
        radio->setFont(bold);
        // The id is the enum value, which lets a click be cast back to its kind and choose find
        // the button.
        m_group->addButton(radio, int(choice.kind));
        column->addWidget(radio);
        auto *explanation = new QLabel(choice.explanation, this);
        explanation->setWordWrap(true);
        explanation->setContentsMargins(24, 0, 0, 4);
        explanation->setProperty("muted", true);
        column->addWidget(explanation);
    }
    m_tiraRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_tiraRow);
    row->setContentsMargins(0, 4, 0, 0);
    m_tira = new QCheckBox(QStringLiteral("Incluir as [TIRA]"), m_tiraRow);
    m_tira->setObjectName(QStringLiteral("expTira"));
    m_tira->setChecked(withTira);
    row->addWidget(m_tira);
    row->addStretch();
    column->addWidget(m_tiraRow);
    // idClicked follows a user's click and not setChecked, so choose can check a button without
    // being called again.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { choose(ExportKind(id)); });
    // Must come after the buttons and the [TIRA] row, which choose uses. Nothing can be connected
    // to kindChanged yet, so the creator reads the starting value from kind().
    choose(initial);
}

bool ExportDialogView::withTira() const
{
    // The box keeps its state while its row is hidden; the answer does not depend on the kind.
    return m_tira->isChecked();
}

void ExportDialogView::addLanguageRow(const QStringList &languages)
{
    if (m_languageRow || languages.size() < 2)
        return;
    m_languageRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_languageRow);
    row->setContentsMargins(0, 4, 0, 0);
    row->addWidget(rowLabel(QStringLiteral("Língua"), m_languageRow));
    m_language = languageChoice(languages, false, m_languageRow);
    row->addWidget(m_language);
    row->addStretch();
    layout()->addWidget(m_languageRow);
    // choose ran in the constructor before this row existed, so the stored kind decides its
    // visibility now.
    m_languageRow->setVisible(languageChoiceShown(m_kind));
}

QString ExportDialogView::language() const
{
    const QStringList chosen = chosenLanguages(m_language);
    return chosen.isEmpty() ? QString() : chosen.first();
}

void ExportDialogView::choose(ExportKind kind)
{
    m_kind = kind;
    // Matters when the call comes from code; after a click the button is checked already.
    if (QAbstractButton *button = m_group->button(int(kind)))
        button->setChecked(true);
    m_tiraRow->setVisible(tiraChoiceShown(kind));
    if (m_languageRow)
        m_languageRow->setVisible(languageChoiceShown(kind));
    Q_EMIT kindChanged(kind);
}

} // namespace ombrel::editor
