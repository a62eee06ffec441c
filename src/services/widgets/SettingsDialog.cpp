/*
 * Builds the settings form, lays it out either directly under the title or as the first tab beside
 * the caller's pages, and hands it to Dialogs to show. The fields are filled once from the
 * settings record and the current accent, and nothing is written back until OK. OK then runs in
 * stages: each page's check, the general values, each page's apply, and finally closing and the
 * caller's callback. The font field's text goes through one helper both when it is stored and when
 * the field loses the focus, so the two cannot disagree.
 */
#include "services/widgets/SettingsDialog.h"

#include "services/settings/Settings.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/ThemeService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <nlohmann/json.hpp>

namespace ombrel::app {

namespace {

// Text that is no number, an empty field included, becomes 0 in toInt and is then bounded like any
// other size.
int enteredFontSize(const QString &text) { return boundedFontSize(text.trimmed().toInt()); }

// Left with a size out of range or no size at all (which the validator
// holds back from editingFinished), the field shows the size OK applies.
class ShowsApplied : public QObject {
public:
    explicit ShowsApplied(QLineEdit *field) : QObject(field), m_field(field) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An empty field is read as 0, and the bounded size for 0 replaces it as the focus leaves.
        // The event itself is passed on, so the field still does its own focus handling.
        if (watched == m_field && event->type() == QEvent::FocusOut) {
            const QString applies = QString::number(enteredFontSize(m_field->text()));
            if (m_field->text() != applies)
                m_field->setText(applies);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_field;
};

// As tall as its page wants: the dialog grows to the window's height before
// the page scrolls.
class PageScroll : public QScrollArea {
public:
    // QScrollArea limits its own size hint, which would make a long page scroll early. The bar's
    // width is added so that a vertical bar does not narrow the page.
    QSize sizeHint() const override
    {
        const QSize page = widget() ? widget()->sizeHint() : QSize();
        return {page.width() + verticalScrollBar()->sizeHint().width(), page.height()};
    }
};

} // namespace

DialogLayer *openSettingsDialog(Dialogs &dialogs, Settings &settings, ThemeService &theme,
                                std::function<void()> applied, std::vector<SettingsPage> pages)
{
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("dSet"));
    auto *outerColumn = new QVBoxLayout(outer);
    outerColumn->setContentsMargins(0, 0, 0, 0);
    outerColumn->setSpacing(12);
    auto *title = new QLabel(QStringLiteral("Definições"), outer);
    title->setObjectName(QStringLiteral("dialogTitle"));
    outerColumn->addWidget(title);
    QWidget *content = outer;
    QTabWidget *tabs = nullptr;
    if (!pages.empty()) {
        tabs = new QTabWidget(outer);
        tabs->setObjectName(QStringLiteral("sTabs"));
        content = new QWidget;
        tabs->addTab(content, QStringLiteral("Geral"));
        // The scroll area takes over the page's widget, and the tab widget the scroll area. Since
        // "Geral" is tab 0, page i sits at tab i + 1.
        for (const SettingsPage &page : pages) {
            // A long page scrolls inside the dialog on a small window.
            auto *scroll = new PageScroll;
            scroll->setWidget(page.widget);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            tabs->addTab(scroll, page.title);
        }
        outerColumn->addWidget(tabs);
    }
    // Without pages the fields join the title's column; with pages the tab's widget needs a layout
    // of its own.
    auto *column = content == outer ? outerColumn : new QVBoxLayout(content);

    auto *form = new QFormLayout;
    form->setSpacing(10);
    auto *font = new QLineEdit(QString::number(settings.editorFontSize()), content);
    font->setObjectName(QStringLiteral("sFont"));
    font->setValidator(new QIntValidator(0, 99, font));
    font->setMaximumWidth(80);
    font->setPlaceholderText(QString::number(defaultEditorFontSize));
    form->addRow(QStringLiteral("Tamanho da letra do editor"), font);
    column->addLayout(form);

    auto *quotes = new QCheckBox(QStringLiteral("Ao colar, converter « » e “ ” em \""), content);
    quotes->setObjectName(QStringLiteral("sQuotes"));
    quotes->setChecked(boolField(settings.record(), "quotes", true));
    column->addWidget(quotes);
    auto *trim = new QCheckBox(QStringLiteral("Ao colar, apagar espaços no fim das linhas"), content);
    trim->setObjectName(QStringLiteral("sTrim"));
    trim->setChecked(boolField(settings.record(), "trim", true));
    column->addWidget(trim);
    auto *readText = new QCheckBox(QStringLiteral("Na apresentação, o leitor de ecrã lê o texto da legenda (senão, só o número)"), content);
    readText->setObjectName(QStringLiteral("sReadText"));
    readText->setChecked(boolField(settings.record(), "readText", true));
    column->addWidget(readText);

    auto *accentRow = new QFormLayout;
    auto *accent = new QComboBox(content);
    accent->setObjectName(QStringLiteral("sAccent"));
    accent->addItem(accentName(Accent::Ombrel), accentKey(Accent::Ombrel));
    accent->addItem(accentName(Accent::Carmen), accentKey(Accent::Carmen));
    // The index follows the order of the two addItem calls above; any stored value but "carmen"
    // selects the first.
    accent->setCurrentIndex(settings.accent() == QLatin1String("carmen") ? 1 : 0);
    accentRow->addRow(QStringLiteral("Cor de destaque"), accent);
    column->addLayout(accentRow);
    // Takes up the spare height when another page makes the tabs taller, so the fields stay
    // together at the top.
    if (tabs)
        column->addStretch(1);

    // The close callback needs the layer that openCustom has yet to return, so both share a slot
    // that is filled by the assignment.
    auto layer = std::make_shared<DialogLayer *>(nullptr);
    *layer = dialogs.openCustom(outer, [&dialogs, layer] { dialogs.close(*layer); });
    if (tabs)
        (*layer)->card()->setMaximumWidth(720);
    QPushButton *ok = (*layer)->addButton(QStringLiteral("OK"), true, [=, &dialogs, &settings, &theme] {
        // Every check comes before the first change, so a page that refuses leaves all settings as
        // they were. With no pages the loops do not run, and the null tabs is never used.
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].check && !pages[i].check()) {
                tabs->setCurrentIndex(int(i) + 1);
                return;
            }
        theme.setAccent(accent->currentData().toString());
        // The four values go into the record in one change.
        settings.change([&](Json &record) {
            record["font"] = enteredFontSize(font->text());
            record["quotes"] = quotes->isChecked();
            record["trim"] = trim->isChecked();
            record["readText"] = readText->isChecked();
        });
        int stay = -1;
        // apply() is called before stay is tested, so later pages are still applied after one
        // fails, and the first failure is kept. If pages 0 and 2 fail, stay is 0 and tab 1 is
        // shown; the dialog remains open and the applied callback does not run.
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i].apply && !pages[i].apply() && stay < 0)
                stay = int(i);
        if (stay >= 0) {
            tabs->setCurrentIndex(stay + 1);
            return;
        }
        dialogs.close(*layer);
        if (applied)
            applied();
    });
    ok->setObjectName(QStringLiteral("sOk"));
    QObject::connect(font, &QLineEdit::returnPressed, ok, &QPushButton::click);
    // The filter is a child of the field and goes with it.
    font->installEventFilter(new ShowsApplied(font));
    // With the old size selected, typing replaces it.
    font->setFocus();
    font->selectAll();
    return *layer;
}

} // namespace ombrel::app
