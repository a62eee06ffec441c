#pragma once
// The content of the export dialog: the five choices with their
// explanations and, for the numbered lists, whether the [TIRA]s go in.
#include "editor/export/ExportChoices.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;

namespace ombrel::editor {

class ExportDialogView : public QWidget {
    Q_OBJECT
public:
    ExportDialogView(script::NumMode inUse, ExportKind initial, bool withTira, QWidget *parent = nullptr);

    ExportKind kind() const { return m_kind; }
    bool withTira() const;
    void choose(ExportKind kind);
    // For a script with translations: the "Língua" row of the text and Word
    // exports, the own language first.
    void addLanguageRow(const QStringList &languages);
    // The language chosen; empty without the row (the script's own text).
    QString language() const;

Q_SIGNALS:
    void kindChanged(ExportKind kind);

private:
    QButtonGroup *m_group;
    QWidget *m_tiraRow;
    QCheckBox *m_tira;
    QWidget *m_languageRow = nullptr;
    QComboBox *m_language = nullptr;
    ExportKind m_kind;
};

} // namespace ombrel::editor
