#pragma once
// The pieces the export dialogs are made of, so that they read alike.
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QWidget;

namespace ombrel::editor {

// The width of an export dialog's content: a known width lets wrapped rows
// ask for the height they need.
constexpr int exportContentWidth = 420;

// A row's bold heading.
QLabel *rowLabel(const QString &text, QWidget *parent);
// A paragraph that wraps.
QLabel *wrapped(const QString &text, QWidget *parent);

// The choice of language of an export, for a script with translations:
// each of `languages` (the own first) alone, and with `stacked` all of them
// together. Its object name is "xLang".
QComboBox *languageChoice(const QStringList &languages, bool stacked, QWidget *parent);
// The languages chosen: one, or all of them in order for the stacked choice.
QStringList chosenLanguages(const QComboBox *choice);

} // namespace ombrel::editor
