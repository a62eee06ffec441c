/*
 * Opens dialogs over a real window and answers them as a user would, by keys sent to the focused
 * widget. Each test wraps the returned Reply in an Answer, presses a key and lets the event loop
 * run until the value arrives, since replies aren't delivered inside the call. The host window
 * must be active before any of this, or no widget would have focus to receive the keys. The host
 * and its Dialogs are built anew for each test, so a dialog left open can't reach the next one.
 */
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// The answer of a reply, once it has arrived.
template <typename T>
struct Answer {
    // Empty until the reply arrives, which lets a test tell "not answered yet" from an answer of
    // false. For prompts, choices and forms T is itself optional: the outer one says that an
    // answer came, the inner one whether the user gave a value or cancelled.
    std::optional<T> value;
    explicit Answer(Reply<T> reply)
    {
        // The continuation holds this object's address, so an Answer has to stay where it was
        // built until the reply has arrived.
        reply.then([this](const T &v) { value = v; });
    }
};

// Returns the buttons in layout order, which is what the order tests compare. Layout items without
// a widget, such as spacers, and widgets of other types give a null cast and are left out.
QList<QPushButton *> buttonsOf(DialogLayer *layer)
{
    QList<QPushButton *> out;
    for (int i = 0; i < layer->buttons()->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(layer->buttons()->itemAt(i)->widget()))
            out << b;
    return out;
}

void key(Qt::Key k)
{
    QWidget *focus = QApplication::focusWidget();
    // On failure QVERIFY returns from this helper alone; the calling test is marked as failed but
    // carries on.
    QVERIFY(focus);
    QTest::keyClick(focus, k);
}

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> host;
    std::unique_ptr<Dialogs> dialogs;

private Q_SLOTS:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        host->show();
        host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host.get()));
        dialogs = std::make_unique<Dialogs>(*host);
    }
    void cleanup()
    {
        // The Dialogs object was built on a reference to the host, so it goes first, while the
        // window still exists.
        dialogs.reset();
        host.reset();
    }

    void twoIdenticalAlertsShowOne()
    {
        Answer<Done> first(dialogs->alert("Não foi possível abrir: o ficheiro já não existe"));
        Answer<Done> second(dialogs->alert("Não foi possível abrir: o ficheiro já não existe"));
        QTRY_VERIFY(second.value.has_value()); // answered at once, without a dialog
        QVERIFY(!first.value);
        // The second request added no layer of its own, and the first one is still waiting for its
        // key.
        QCOMPARE(host->findChildren<DialogLayer *>().size(), 1);
        key(Qt::Key_Return);
        QTRY_VERIFY(first.value.has_value());
        // Closed: the same message may be asked again.
        Answer<Done> third(dialogs->alert("Não foi possível abrir: o ficheiro já não existe"));
        QVERIFY(dialogs->anyOpen());
        key(Qt::Key_Escape);
        QTRY_VERIFY(third.value.has_value());
    }

    void repliesNeverArriveInsideTheRequest()
    {
        dialogs->alert("Aberto");
        bool answered = false;
        // The same text counts as a duplicate even though the open dialog is an alert and this is
        // a confirm.
        dialogs->confirm("Aberto").then([&answered](bool) { answered = true; });
        QVERIFY(!answered); // the duplicate's answer still waits for the event loop
        QTRY_VERIFY(answered);
    }

    void buttonOrderAndFocus_data()
    {
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("primary");
        QTest::newRow("ordinary: cancel then OK, OK focused") << false << QStringList{"Cancelar", "Apagar"} << "Apagar"
                                                               << "Apagar";
        QTest::newRow("danger: OK then cancel, cancel focused") << true << QStringList{"Apagar", "Cancelar"}
                                                                 << "Cancelar" << "Cancelar";
    }
    void buttonOrderAndFocus()
    {
        QFETCH(bool, danger);
        QFETCH(QStringList, order);
        QFETCH(QString, focused);
        QFETCH(QString, primary);
        ConfirmOptions o;
        o.okText = "Apagar";
        o.danger = danger;
        Answer<bool> answer(dialogs->confirm("Apagar o registo todo?", o));
        DialogLayer *layer = dialogs->top();
        QStringList texts;
        for (QPushButton *b : buttonsOf(layer)) {
            texts << b->text();
            // Checked inside the loop because the emphasis follows the safer answer: OK in an
            // ordinary dialog, cancel in a dangerous one.
            if (b->property("primary").toBool())
                QCOMPARE(b->text(), primary);
        }
        QCOMPARE(texts, order);
        auto *focus = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QVERIFY(focus);
        QCOMPARE(focus->text(), focused);
        key(Qt::Key_Return); // Enter answers with the focused button
        QTRY_VERIFY(answer.value.has_value());
        // Enter presses the focused button. In the ordinary row that is "Apagar", giving true; in
        // the danger row it is "Cancelar", giving false.
        QCOMPARE(*answer.value, !danger);
    }

    void escapeAnswersPerKind()
    {
        Answer<Done> alert(dialogs->alert("Guardado"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(alert.value.has_value()); // completes like OK

        Answer<bool> confirm(dialogs->confirm("Continuar?"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(confirm.value.has_value());
        QCOMPARE(*confirm.value, false);

        ConfirmOptions single;
        single.showCancel = false;
        Answer<bool> lone(dialogs->confirm("Só OK", single));
        key(Qt::Key_Escape);
        QTRY_VERIFY(lone.value.has_value());
        QCOMPARE(*lone.value, true); // no cancelling button: Esc confirms

        Answer<std::optional<QString>> prompt(dialogs->prompt("Nome da versão", "ensaio"));
        key(Qt::Key_Escape);
        QTRY_VERIFY(prompt.value.has_value());
        // A cancelled prompt gives no value at all, not the starting text "ensaio" and not an
        // empty string.
        QVERIFY(!prompt.value->has_value());

        Answer<std::optional<QString>> choice(dialogs->choice("Qual?", {{"A", "a"}, {"B", "b"}}));
        key(Qt::Key_Escape);
        QTRY_VERIFY(choice.value.has_value());
        QVERIFY(!choice.value->has_value());
    }

    void promptAnswersTheField()
    {
        Answer<std::optional<QString>> answer(dialogs->prompt("Nome da versão", "ensaio"));
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(field);
        QCOMPARE(field->selectedText(), QStringLiteral("ensaio")); // selected, ready to be replaced
        // Typing replaces the selection, so the answer is "geral"; with the cursor merely at the
        // end it would be "ensaiogeral".
        QTest::keyClicks(field, "geral");
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(answer.value.has_value());
        QCOMPARE(answer.value->value_or("none"), QStringLiteral("geral"));
        QVERIFY(!dialogs->anyOpen());
    }

    void messageIsNeverMarkup()
    {
        dialogs->alert("<b>a.ombrel</b>\nlinha dois");
        auto *label = dialogs->top()->findChild<QLabel *>("dialogMessage");
        // A QLabel left to guess the format would take the tags for rich text and hide them. Plain
        // text shows file names and error texts exactly as given.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>a.ombrel</b>\nlinha dois"));
        key(Qt::Key_Escape);
    }

    void choiceOrderAndDefault()
    {
        Answer<std::optional<QString>> answer(
            dialogs->choice("Exportar como?", {{"Texto", "txt"}, {"Word", "docx"}}, "Voltar"));
        QStringList texts;
        for (QPushButton *b : buttonsOf(dialogs->top()))
            texts << b->text();
        // The cancelling button comes first, then the options in the order passed. Focus goes to
        // the last option, so Enter alone answers with "docx", the value paired with "Word".
        QCOMPARE(texts, (QStringList{"Voltar", "Texto", "Word"}));
        QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), QStringLiteral("Word"));
        key(Qt::Key_Return);
        QTRY_VERIFY(answer.value.has_value());
        QCOMPARE(answer.value->value_or(""), QStringLiteral("docx"));
    }

    void formTrimsEveryField()
    {
        Answer<std::optional<FormAnswer>> answer(dialogs->form(
            "Dados da sala", {{"venue", "Sala", "  São Carlos ", false, ""}, {"tech", "Técnico", "", false, "nome"},
                              {"notes", "Notas", "", true, ""}}));
        auto *first = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(first);
        // The field shows the starting text with its blanks: trimming happens when the answer is
        // made, not when the form opens.
        QCOMPARE(first->text(), QStringLiteral("  São Carlos "));
        auto *notes = dialogs->top()->findChild<QPlainTextEdit *>();
        notes->setPlainText("\n  projetor novo \n");
        // Enter in a one-line field submits the whole form. It is sent here and not to the notes
        // field, where Enter would add a line.
        QTest::keyClick(first, Qt::Key_Return);
        QTRY_VERIFY(answer.value.has_value());
        QVERIFY(answer.value->has_value());
        const FormAnswer a = **answer.value;
        QCOMPARE(a.value("venue"), QStringLiteral("São Carlos"));
        // A field left empty still has its key in the answer, so a reader can tell it from a field
        // the form never had.
        QVERIFY(a.contains("tech"));
        QCOMPARE(a.value("tech"), QString());
        QCOMPARE(a.value("notes"), QStringLiteral("projetor novo"));
    }

    void formCancelGivesNone()
    {
        Answer<std::optional<FormAnswer>> answer(dialogs->form("Dados", {{"a", "A", "x", false, ""}}));
        key(Qt::Key_Escape);
        QTRY_VERIFY(answer.value.has_value());
        QVERIFY(!answer.value->has_value());
    }

    void windowShortcutsDoNotRunUnderADialog()
    {
        int saved = 0;
        auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), host.get());
        connect(shortcut, &QShortcut::activated, this, [&saved] { ++saved; });
        dialogs->confirm("Sair sem guardar?");
        key(Qt::Key_Return); // no-op key for the shortcut; the dialog answers
        QTRY_VERIFY(!dialogs->anyOpen());
        dialogs->confirm("De novo?");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // The shortcut belongs to the host window, so an open dialog has to keep Ctrl+S from
        // reaching it.
        QCOMPARE(saved, 0);
        key(Qt::Key_Escape);
        QTRY_VERIFY(!dialogs->anyOpen());
        // The same keys with no dialog open do fire the shortcut, which proves that the zero above
        // came from the dialog and not from a dead shortcut.
        QTest::keyClick(host.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saved, 1);
    }

    void dialogsStackAndFocusReturns()
    {
        auto *field = new QLineEdit(host.get());
        field->show();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        Answer<bool> lower(dialogs->confirm("Primeira"));
        // The text must differ from the first one, or this request would be answered as a
        // duplicate and open nothing.
        Answer<bool> upper(dialogs->confirm("Segunda"));
        QCOMPARE(host->findChildren<DialogLayer *>().size(), 2);
        // Each Escape reaches the topmost dialog alone. Closing it hands the focus to the dialog
        // below, and closing that one gives it back to the field that had it at the start.
        key(Qt::Key_Escape);
        QTRY_VERIFY(upper.value.has_value());
        QVERIFY(!lower.value);
        key(Qt::Key_Escape);
        QTRY_VERIFY(lower.value.has_value());
        QTRY_COMPARE(QApplication::focusWidget(), field);
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
