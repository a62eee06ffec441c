/*
 * Lays out the PowerPoint export options and reports what is chosen. The constructor fills the
 * widgets from a copy of PptxDialogState; the getters then read the widgets, with the copy's
 * hasFocon limiting the FOCON answers. A change of hidden surtitles or numbering runs sync, which
 * updates the notes row, asks the state's callback for a new hint and refits the label. The header
 * and model buttons only emit signals: the owner does the work and shows a new model through
 * setModel.
 */
#include "editor/export/PptxDialogView.h"

#include "editor/export/DialogRows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ombrel::editor {


// The state is copied because its hint callback is called again on later changes. Whatever that
// callback captures by reference has to outlive the view.
PptxDialogView::PptxDialogView(const PptxDialogState &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("dPptx"));
    // A known width lets the wrapped rows ask for the height they need.
    setFixedWidth(exportContentWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Exportar PowerPoint"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);

    column->addWidget(rowLabel(QStringLiteral("Capa (slide 1, escondido)"), this));
    auto *cover = wrapped(state.cover.text, this);
    cover->setObjectName(QStringLiteral("pptxCover"));
    cover->setProperty("warning", state.cover.warning);
    if (state.cover.warning)
        cover->setStyleSheet(QStringLiteral("color: #b26a00;"));
    column->addWidget(cover);
    if (state.cover.offerHeader) {
        auto *header = new QPushButton(QStringLiteral("Inserir cabeçalho"), this);
        header->setObjectName(QStringLiteral("pptxHeader"));
        header->setToolTip(QStringLiteral("Pôr no início do ficheiro o cabeçalho com os dados da capa"));
        // Signal to signal: the click is passed on and the view itself changes nothing.
        connect(header, &QPushButton::clicked, this, &PptxDialogView::insertHeader);
        column->addWidget(header, 0, Qt::AlignLeft);
    }

    column->addWidget(rowLabel(QStringLiteral("Modelo (master e layouts)"), this));
    m_model = wrapped(state.modelInfo, this);
    m_model->setObjectName(QStringLiteral("pptxModel"));
    column->addWidget(m_model);
    auto *modelButtons = new QHBoxLayout;
    auto *other = new QPushButton(QStringLiteral("Outro PowerPoint…"), this);
    other->setObjectName(QStringLiteral("pptxOther"));
    other->setToolTip(QStringLiteral("Usar o master, os layouts e o tema de outro PowerPoint (ex.: o que foi acertado no "
                                     "ensaio); o texto dos slides vem sempre deste ficheiro"));
    connect(other, &QPushButton::clicked, this, &PptxDialogView::otherModel);
    m_builtIn = new QPushButton(QStringLiteral("Usar o da app"), this);
    m_builtIn->setObjectName(QStringLiteral("pptxBuiltIn"));
    m_builtIn->setToolTip(QStringLiteral("Voltar ao modelo da app"));
    // Going back is offered only while another model is in use; setModel keeps the button in step
    // afterwards.
    m_builtIn->setVisible(state.chosenModel);
    connect(m_builtIn, &QPushButton::clicked, this, &PptxDialogView::builtInModel);
    modelButtons->addWidget(other);
    modelButtons->addWidget(m_builtIn);
    modelButtons->addStretch();
    column->addLayout(modelButtons);

    // One language leaves nothing to choose. m_languages then stays null and languages() returns
    // an empty list, even though the state named a language.
    if (state.languages.size() > 1) {
        column->addWidget(rowLabel(QStringLiteral("Línguas"), this));
        m_languages = languageChoice(state.languages, true, this);
        column->addWidget(m_languages);
        m_languages->setToolTip(QStringLiteral("Uma apresentação por língua, com o código da língua no nome do ficheiro "
                                               "(…_en.pptx), ou todas no mesmo slide, cada uma na sua caixa de texto, "
                                               "por baixo da anterior"));
        auto *explain = new QLabel(QStringLiteral("Um ficheiro por língua (…_en.pptx) ou todas juntas."), this);
        explain->setObjectName(QStringLiteral("pptxLangHint"));
        column->addWidget(explain);
    }

    auto *hiddenRow = new QHBoxLayout;
    m_hidden = new QCheckBox(QStringLiteral("Incluir as legendas escondidas"), this);
    m_hidden->setObjectName(QStringLiteral("pptxHid"));
    // With nothing hidden the box is cleared and disabled, so a remembered choice cannot make
    // withHidden() true for such a script. With 3 hidden surtitles the remembered choice stands.
    m_hidden->setChecked(state.withHidden && state.hidden > 0);
    m_hidden->setEnabled(state.hidden > 0);
    hiddenRow->addWidget(m_hidden);
    auto *count = new QLabel(hiddenCountText(state.hidden), this);
    count->setObjectName(QStringLiteral("pptxHidCount"));
    hiddenRow->addWidget(count);
    hiddenRow->addStretch();
    column->addLayout(hiddenRow);
    auto *explain = wrapped(QStringLiteral("ficam no PowerPoint como slides escondidos; se não, o lugar fica vazio (os "
                                           "números dos slides não mudam)"),
                            this);
    explain->setContentsMargins(24, 0, 0, 0);
    column->addWidget(explain);

    m_numberRow = new QWidget(this);
    auto *numbers = new QHBoxLayout(m_numberRow);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->addWidget(rowLabel(QStringLiteral("Numeração dos slides"), m_numberRow));
    m_seq = new QRadioButton(QStringLiteral("De 5 em 5"), m_numberRow);
    m_seq->setObjectName(QStringLiteral("pptxSeq"));
    m_focon = new QRadioButton(QStringLiteral("Número FOCON"), m_numberRow);
    m_focon->setObjectName(QStringLiteral("pptxFocon"));
    auto *group = new QButtonGroup(m_numberRow);
    group->addButton(m_seq);
    group->addButton(m_focon);
    (state.hasFocon && state.numbering == script::NumMode::Focon ? m_focon : m_seq)->setChecked(true);
    numbers->addWidget(m_seq);
    numbers->addWidget(m_focon);
    numbers->addStretch();
    // Hidden rather than left out, so the radio buttons exist for numbering() and sync to read
    // even without FOCON numbers.
    m_numberRow->setVisible(state.hasFocon);
    column->addWidget(m_numberRow);

    m_notesRow = new QWidget(this);
    auto *notes = new QHBoxLayout(m_notesRow);
    notes->setContentsMargins(0, 0, 0, 0);
    m_notes = new QCheckBox(QStringLiteral("Mostrar o nº FOCON original nas notas dos slides"), m_notesRow);
    m_notes->setObjectName(QStringLiteral("pptxFoconNotes"));
    // Shows the remembered choice as it is; foconNotes() decides whether it applies.
    m_notes->setChecked(state.foconNotes);
    notes->addWidget(m_notes);
    column->addWidget(m_notesRow);

    m_hint = wrapped(QString(), this);
    m_hint->setObjectName(QStringLiteral("pptxHint"));
    m_hint->setProperty("muted", true);
    column->addWidget(m_hint);

    // The label's font can change after construction, when the window's style reaches it, and a
    // height computed earlier would no longer fit. The filter lets the view measure again.
    m_hint->installEventFilter(this);
    // Connected only now: the setChecked calls above may emit toggled, and sync would then use
    // m_notesRow and m_hint before they are made.
    connect(m_hidden, &QCheckBox::toggled, this, &PptxDialogView::sync);
    // The two radio buttons exclude each other, so a switch in either direction toggles m_seq.
    // Listening to m_focon as well would run sync twice.
    connect(m_seq, &QRadioButton::toggled, this, &PptxDialogView::sync);
    // Nothing above has called it, so the first hint and the first visibility of the notes row
    // come from here.
    sync();
}

bool PptxDialogView::withHidden() const
{
    return m_hidden->isChecked();
}

script::NumMode PptxDialogView::numbering() const
{
    // Without FOCON numbers the answer is Seq, whatever the hidden buttons say.
    return m_state.hasFocon && m_focon->isChecked() ? script::NumMode::Focon : script::NumMode::Seq;
}

bool PptxDialogView::foconNotes() const
{
    // The box keeps its mark while its row is hidden, so the mode is tested too. A checked box
    // gives false under FOCON numbering and true again after a return to Seq, with no further
    // click.
    return m_state.hasFocon && numbering() == script::NumMode::Seq && m_notes->isChecked();
}

QStringList PptxDialogView::languages() const
{
    return chosenLanguages(m_languages);
}

QString PptxDialogView::hintText() const
{
    return m_hint->text();
}

// Changes the display only; m_state keeps the model line and flag the dialog was opened with.
void PptxDialogView::setModel(const QString &info, bool chosen)
{
    m_model->setText(info);
    m_builtIn->setVisible(chosen);
}

// Measures for the dialog's fixed width and not the label's own, which is not settled before the
// first layout.
void PptxDialogView::fitHint()
{
    // The card does not grow a wrapped label by itself: its whole text must
    // show, in the letter it has once the window's style reached it.
    m_hint->setMinimumHeight(m_hint->heightForWidth(exportContentWidth));
}

bool PptxDialogView::eventFilter(QObject *watched, QEvent *event)
{
    // Each of these events can come with a new font or style, or with the first display, when the
    // earlier height may be out of date.
    if (watched == m_hint
        && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
            || event->type() == QEvent::Polish || event->type() == QEvent::Show))
        fitHint();
    // The events are only observed. Returning true here instead would keep them from the label.
    return QWidget::eventFilter(watched, event);
}

void PptxDialogView::sync()
{
    // Under FOCON numbering the slide number is the FOCON number, so the notes choice is shown
    // only for Seq.
    m_notesRow->setVisible(m_state.hasFocon && numbering() == script::NumMode::Seq);
    // Calling an empty std::function throws, so a state without a callback just leaves the hint's
    // text unchanged.
    if (m_state.hint)
        m_hint->setText(m_state.hint(withHidden(), numbering()));
    // After setText, because the height depends on the new text.
    fitHint();
}

} // namespace ombrel::editor
