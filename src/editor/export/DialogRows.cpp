/*
 * Builds the small widgets the export dialogs share. languageChoice stores a list of languages as
 * the data of each entry, and chosenLanguages reads that list back, so the two must agree on what
 * an entry holds.
 */
#include "editor/export/DialogRows.h"

#include <QComboBox>
#include <QLabel>

namespace ombrel::editor {

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QComboBox *languageChoice(const QStringList &languages, bool stacked, QWidget *parent)
{
    auto *choice = new QComboBox(parent);
    choice->setObjectName(QStringLiteral("xLang"));
    for (qsizetype i = 0; i < languages.size(); ++i)
        choice->addItem(languages[i] + (i == 0 ? QStringLiteral(": o texto das legendas") : QStringLiteral(": a tradução")),
                        QStringList{languages[i]});
    // For pt and en the entries hold {pt}, {en} and {pt, en}.
    if (stacked && languages.size() > 1)
        choice->addItem(QStringLiteral("Todas no mesmo slide: ") + languages.join(QStringLiteral(" + ")), languages);
    return choice;
}

QStringList chosenLanguages(const QComboBox *choice)
{
    // Null gives an empty list, so a dialog that made no combo can ask without checking.
    return choice ? choice->currentData().toStringList() : QStringList();
}

} // namespace ombrel::editor
