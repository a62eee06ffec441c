#pragma once
// The content of the PowerPoint export dialog: cover, model, hidden
// surtitles, numbering, FOCON notes and the hint with the slide count.
#include "editor/export/PptxChoices.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ombrel::editor {

struct PptxDialogState {
    CoverRow cover;
    QString modelInfo;
    bool chosenModel = false;      // a model other than the built-in one is in use
    int hidden = 0;
    bool withHidden = false;       // the last choice (pptxHid)
    bool hasFocon = false;
    script::NumMode numbering = script::NumMode::Seq;
    bool foconNotes = false;       // the last choice (pptxFoconNotes)
    QStringList languages;         // of a script with translations, own first; empty: no choice
    // The hint for a choice of hidden surtitles and numbering.
    std::function<QString(bool withHidden, script::NumMode numbering)> hint;
};

class PptxDialogView : public QWidget {
    Q_OBJECT
public:
    explicit PptxDialogView(const PptxDialogState &state, QWidget *parent = nullptr);

    bool withHidden() const;
    script::NumMode numbering() const;
    bool foconNotes() const;
    // One language, or all of them stacked; empty for a script without translations.
    QStringList languages() const;
    QString hintText() const;
    // After the model changed: its line and the "Usar o da app" button.
    void setModel(const QString &info, bool chosen);

Q_SIGNALS:
    void insertHeader();
    void otherModel();
    void builtInModel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    void fitHint();

    PptxDialogState m_state;
    QLabel *m_model;
    QPushButton *m_builtIn;
    QCheckBox *m_hidden;
    QWidget *m_numberRow;
    QRadioButton *m_seq;
    QRadioButton *m_focon;
    QWidget *m_notesRow;
    QCheckBox *m_notes;
    QLabel *m_hint;
    QComboBox *m_languages = nullptr;
};

} // namespace ombrel::editor
