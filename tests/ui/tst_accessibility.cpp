// What a screen reader finds in the main window: every button, check box,
// field and list has a name made of words (not "✕" or "×") in each state
// of the window, reached through Qt's accessibility interfaces as an
// assistive technology reaches them.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "app/Presenting.h"
#include "app/VersionsPane.h"
#include "app/duvarivozeza/Duvarivozeza.h"
#include "app/marks/MarksPane.h"
#include "presentation/console/ConsoleView.h"
#include "editor/actions/ActionTable.h"
#include "editor/find/FindBar.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/LogPanel.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"
#include "editor/workspace/Workspace.h"

#include <functional>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

using namespace ombrel;

namespace {

// One letter or digit anywhere is enough, so a symbol next to a word passes, while a symbol alone
// or an empty name does not.
bool hasWords(const QString &name)
{
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

// QScrollBar derives from QAbstractSlider and is taken out again, as scroll bars come with the
// scrolling views and are not named one by one.
bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
           || qobject_cast<QAbstractSpinBox *>(w) || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w))
           || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w);
}

// "class objectName: name" of every visible control without a name of words.
QStringList unnamed(QWidget *top)
{
    QStringList out;
    // findChildren searches all levels but leaves out the widget it is called on, hence the
    // prepend.
    QList<QWidget *> widgets = top->findChildren<QWidget *>();
    widgets.prepend(top);
    for (QWidget *w : widgets) {
        // isVisible() is also false when a parent is hidden, so panes and pages not on show in
        // this state are skipped.
        if (!w->isVisible() || !isControl(w))
            continue;
        // The interface belongs to Qt's cache and must not be deleted. A control without one
        // counts as unnamed and is reported with an empty name.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        const QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (!hasWords(name))
            out << QStringLiteral("%1 %2: \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name);
    }
    return out;
}

struct Window : EditorWindow {
    explicit Window(const Json &settings = nullptr) : EditorWindow(settings) { showActive(); }
    void open() { openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Tosca\n\nUm\n\nDois *sem fecho\n"); }
    app::EditorEdition &ed() { return *layer->editor(); }
};

// The update handler is a plain function and cannot capture a list, so it finds the test's list
// through this pointer. While it is null, listen() drops what it is told.
QStringList *heard = nullptr;

// Stands in for the bridge to assistive technology: what it would be told.
void listen(QAccessibleEvent *event)
{
    // The name is read while the event is being handled, so the list receives the text as it stood
    // at that change, in order.
    if (heard && event->type() == QAccessible::NameChanged)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            *heard << iface->text(QAccessible::Name);
}

QStringList *rowsRetold = nullptr;

// Where the focus goes, by the name read there.
void listenToFocus(QAccessibleEvent *event)
{
    if (heard && event->type() == QAccessible::Focus)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            *heard << iface->text(QAccessible::Name);
}

// What a screen reader reads as it comes: the notifications shown; and the
// rows whose description it is told anew, as "name (description)".
void listenToNotifications(QAccessibleEvent *event)
{
    if (rowsRetold && event->type() == QAccessible::DescriptionChanged)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            if (iface->role() == QAccessible::ListItem)
                *rowsRetold << iface->text(QAccessible::Name) + QStringLiteral(" (") + iface->text(QAccessible::Description)
                                   + QLatin1Char(')');
    if (heard && event->type() == QAccessible::ObjectShow)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            if (iface->role() == QAccessible::Notification)
                *heard << iface->text(QAccessible::Name);
}

// "E" Enter, "B" blackout, "Esc" Escape, a digit its key.
void press(QWidget *window, const QString &keys)
{
    for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (k == QLatin1String("E"))
            QTest::keyClick(window, Qt::Key_Return);
        else if (k == QLatin1String("B"))
            QTest::keyClick(window, Qt::Key_B);
        else if (k == QLatin1String("Esc"))
            QTest::keyClick(window, Qt::Key_Escape);
        else
            QTest::keyClick(window, Qt::Key(Qt::Key_0 + k.toInt()));
        // A key at a time, as an operator presses them.
        QTest::qWait(30);
    }
}

// The rows of the step list as assistive technology finds them:
// "10: Dois (no ar)" for the selected one, the others with their description;
// the next step is the active row.
QStringList rowsTold(QWidget *list)
{
    QStringList out;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface *row = iface->child(i);
        if (!row || row->role() != QAccessible::ListItem)
            continue;
        const QString described = row->text(QAccessible::Description);
        if (row->state().selected || !described.isEmpty())
            out << row->text(QAccessible::Name) + (row->state().selected ? QStringLiteral(" [selecionada]") : QString())
                       + (row->state().active ? QStringLiteral(" [ativa]") : QString())
                       + (described.isEmpty() ? QString() : QStringLiteral(" (") + described + QLatin1Char(')'));
    }
    return out;
}

// "role name" of every object in the window's accessibility tree that tells
// assistive technology it holds the keyboard focus, as the bridge reads
// their states. A screen reader trusts these: two of them and it reads the
// wrong one.
QStringList focusClaims(QWidget *top)
{
    QStringList out;
    std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *iface, int depth) {
        if (!iface || !iface->isValid() || depth > 60)
            return;
        if (iface->state().focused) {
            QObject *o = iface->object();
            out << QStringLiteral("%1 \"%2\" %3")
                       .arg(QString::number(iface->role(), 16), iface->text(QAccessible::Name),
                            o ? QString::fromLatin1(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName()
                              : QString());
        }
        for (int i = 0; i < iface->childCount(); ++i)
            walk(iface->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(top), 0);
    return out;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt leaves out accessibility updates while it believes nobody is listening, and a test run
    // has no screen reader to switch them on.
    void initTestCase() { QAccessible::setActive(true); }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("state");
        // Each word is both the row's name and the state to reach. "help", "export" and
        // "exportPptx" are passed on unchanged as action names, so those must match the action
        // table.
        for (const char *state : {"welcome", "script", "log", "warnings", "versions", "marks", "find", "dialog", "help", "export", "exportPptx", "presenting"})
            QTest::newRow(state) << QString::fromLatin1(state);
    }
    void everyControlHasAName()
    {
        QFETCH(QString, state);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        if (state != QLatin1String("welcome"))
            w.open();
        if (state == QLatin1String("log"))
            w.layer->services().logPanel.toggleLog(true);
        else if (state == QLatin1String("warnings"))
            w.ed().actions().trigger(QStringLiteral("warnings"));
        else if (state == QLatin1String("versions"))
            w.ed().actions().trigger(QStringLiteral("versions"));
        else if (state == QLatin1String("marks"))
            w.ed().actions().trigger(QStringLiteral("marks"));
        else if (state == QLatin1String("find"))
            w.ed().actions().trigger(QStringLiteral("find"));
        else if (state == QLatin1String("help") || state == QLatin1String("export") || state == QLatin1String("exportPptx"))
            w.ed().actions().trigger(state);
        else if (state == QLatin1String("dialog"))
            w.ed().actions().trigger(QStringLiteral("markVersion"));
        else if (state == QLatin1String("presenting")) {
            // The console has to exist before the names are gathered; otherwise the check would
            // look at the editor and pass without having seen the presenting view.
            w.ed().actions().trigger(QStringLiteral("present"));
            QTRY_VERIFY(w.ed().presenting().console());
        }
        // These four states open a dialog. Waiting for it keeps the check from running on the
        // window behind it.
        if (QStringList{"dialog", "help", "export", "exportPptx"}.contains(state))
            QTRY_VERIFY(w.layer->services().dialogs.anyOpen());
        // Lets the event loop finish showing and laying out what has just been opened, since
        // hidden controls are not examined.
        QTest::qWait(50);
        const QStringList missing = unnamed(w.window.get());
        // The whole list is reported at once, so one run shows every nameless control of the
        // state.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    // Exactly one object of the window says it has the focus, the one that
    // has it, in each edition's usual states, with the bridge on.
    void oneObjectHoldsTheFocus_data()
    {
        QTest::addColumn<QString>("state");
        for (const char *state : {"editor with the preview", "editor, versions and warnings", "console", "Duvarivozeza"})
            QTest::newRow(state) << QString::fromLatin1(state);
    }
    void oneObjectHoldsTheFocus()
    {
        QFETCH(QString, state);
        if (QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
            bridge->setActive(true);
        const bool tool = state == QLatin1String("Duvarivozeza");
        EditorWindow w(nullptr, tool ? shell::Edition::Duvarivozeza : shell::Edition::Vadoduzi);
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        if (tool) {
            QTRY_VERIFY(w.layer->duvarivozeza()->presenting().console());
        } else {
            w.openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Tosca\n\nUm\n\nDois *sem fecho\n");
            app::EditorEdition &ed = *w.layer->editor();
            if (state == QLatin1String("editor, versions and warnings")) {
                ed.actions().trigger(QStringLiteral("versions"));
                ed.actions().trigger(QStringLiteral("warnings"));
            } else if (state == QLatin1String("console")) {
                ed.actions().trigger(QStringLiteral("present"));
                QTRY_VERIFY(ed.presenting().console() && ed.presenting().console()->hasFocus());
                QTest::keyClick(ed.presenting().console(), Qt::Key_Return);
            }
        }
        QTest::qWait(100);
        QTRY_VERIFY(QApplication::focusWidget());
        const QStringList claims = focusClaims(w.window.get());
        QVERIFY2(claims.size() == 1, qPrintable(claims.join(QLatin1Char('\n'))));
        // The focus widget, or the row of the list that has it.
        QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
        QVERIFY(focused);
        if (QAccessibleInterface *row = focused->focusChild())
            focused = row;
        QVERIFY2(focused->state().focused, qPrintable(claims.join(QLatin1Char('\n'))));
    }

    // The cursor's line and surtitle, and the status messages, are told as
    // they change.
    void changesAreAnnounced()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.open();
        QStringList told;
        heard = &told;
        // Installing a handler replaces the one in place and returns it. It is put back below,
        // before the list that `heard` points to goes out of scope.
        auto previous = QAccessible::installUpdateHandler(listen);
        // As when a screen reader connects to the desktop's bridge.
        if (QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
            bridge->setActive(true);
        QVERIFY(QAccessible::isActive());
        w.ed().workspace().goToLine(4, 0);
        QTest::qWait(100);
        // The handler is removed right after this without another wait, so the message has to be
        // announced before show() returns. The cursor's announcement above is given 100 ms
        // instead.
        w.layer->services().status.show(QStringLiteral("Guardado: Tosca.ombrel"));
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
        // Other names may change meanwhile, so the test asks whether the text was told, not
        // whether it was the only one.
        QVERIFY2(told.contains(QStringLiteral("linha 5, col 1 · legenda 10")), qPrintable(told.join(QStringLiteral(" | "))));
        QVERIFY(told.contains(QStringLiteral("Guardado: Tosca.ombrel")));
    }

    // The live show is spoken as it goes, the focus staying on the console:
    // each surtitle, blackout and jump in one sentence, the console's
    // messages too, nothing twice (a jump's number once); the step list says which row is on air
    // and which is next.
    void showIsSpoken_data()
    {
        QTest::addColumn<bool>("readText");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("surtitles, blackout and a jump") << true << "E E B 1 5 E E"
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "No ar 10: Dois. A seguir 15.",
                           "Blackout. A seguir 15.", "Próxima legenda: nº 15. Enter mostra-a", "No ar 15: Três. É a última."}
            << QStringList{"15: Três [selecionada] (no ar)"};
        QTest::newRow("numbers only") << false << "E E"
            << QStringList{"Blackout. A seguir 5.", "No ar 5. A seguir 10.", "No ar 10. A seguir 15."}
            << QStringList{"10: Dois [selecionada] (no ar)", "15: Três [ativa] (a seguir)"};
        QTest::newRow("a jump back and one cancelled") << true << "E E 5 E 1 Esc"
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "No ar 10: Dois. A seguir 15.",
                           "Próxima legenda: nº 5. Enter mostra-a", "Salto cancelado"}
            << QStringList{"5: Onde vais, Carmen? [ativa] (a seguir)", "10: Dois [selecionada] (no ar)"};
    }
    void showIsSpoken()
    {
        QFETCH(bool, readText);
        QFETCH(QString, keys);
        QFETCH(QStringList, told);
        QFETCH(QStringList, rows);
        // Keys faster than the minimum time between two GOs.
        Window w(Json{{"readText", readText}, {"goMinMs", 0}});
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Carmen\n\nOnde vais, Carmen?\n\nDois\n\nTrês\n");
        QStringList said, retold;
        heard = &said;
        rowsRetold = &retold;
        auto previous = QAccessible::installUpdateHandler(listenToNotifications);
        if (QPlatformAccessibility *bridge = QGuiApplicationPrivate::platformIntegration()->accessibility())
            bridge->setActive(true);
        w.ed().actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.ed().presenting().console());
        presentation::ConsoleView *console = w.ed().presenting().console();
        QTRY_VERIFY(console->hasFocus());
        QTRY_COMPARE(said.size(), 1);
        press(w.window.get(), keys);
        QTest::qWait(50);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
        rowsRetold = nullptr;
        QCOMPARE(said, told);
        // The rows as they end are what the reader was last told of them.
        for (const QString &row : rows) {
            const QString plain = QString(row).remove(QStringLiteral(" [selecionada]")).remove(QStringLiteral(" [ativa]"));
            QVERIFY2(!retold.isEmpty() && retold.lastIndexOf(plain) >= 0, qPrintable(plain + QStringLiteral(" / ") + retold.join(QStringLiteral(" | "))));
        }
        QVERIFY(console->hasFocus());
        QCOMPARE(rowsTold(&console->list()), rows);
    }

    // An in-window dialog is a dialog to a screen reader, named by its title
    // or question and described by its message; the focus starts on its safe
    // button, and Tab then Enter presses the other one.
    void dialogsAreDialogs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("tabEnter");   // the answer of Tab and Enter
        QTest::newRow("titled check") << "Antes de apresentar" << "O ecrã pode apagar-se a meio da récita." << false
                                      << "Antes de apresentar" << "O ecrã pode apagar-se a meio da récita." << "OK" << false;
        QTest::newRow("question to leave") << "" << "Sair da apresentação?" << true << "Sair da apresentação?" << ""
                                           << "Cancelar" << true;
    }
    void dialogsAreDialogs()
    {
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, danger);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, focused);
        QFETCH(bool, tabEnter);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        app::ConfirmOptions options;
        options.title = title;
        options.danger = danger;
        auto reply = w.layer->services().dialogs.confirm(message, options);
        QTRY_VERIFY(QApplication::focusWidget());
        auto *card = w.window->findChild<QWidget *>(QStringLiteral("dialogCard"));
        QVERIFY(card);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QVERIFY(button);
        QCOMPARE(button->text(), focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(reply.ready());
        QCOMPARE(reply.value(), tabEnter);
    }

    // The question to leave is answered by keyboard over the console and its
    // many widgets: Tab reaches the other button and Enter presses it.
    void leaveByKeyboard()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.open();
        w.ed().actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.ed().presenting().console());
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(w.layer->services().dialogs.anyOpen());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Sair"));
        QTest::keyClick(button, Qt::Key_Return);
        QTRY_VERIFY(!w.ed().presenting().console());
    }

    // A toggle button pressed or toggled through assistive technology runs
    // its command, as a click does: the versions open, the score marking asks.
    void togglesRunTheirCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("toggle");   // the "Toggle" action, else "Press"
        QTest::newRow("Versões, toggled") << "eVers" << true;
        QTest::newRow("Versões, pressed") << "eVers" << false;
        QTest::newRow("Marcar partitura, toggled") << "eScore" << true;
    }
    void togglesRunTheirCommand()
    {
        QFETCH(QString, button);
        QFETCH(bool, toggle);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.open();
        auto *b = w.window->findChild<QAbstractButton *>(button);
        QVERIFY(b && b->isVisible());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
        QVERIFY(iface && iface->actionInterface());
        QVERIFY(iface->state().checkable);
        const QString action = toggle ? QAccessibleActionInterface::toggleAction() : QAccessibleActionInterface::pressAction();
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);
        if (button == QLatin1String("eVers")) {
            QTRY_VERIFY(w.ed().panes().versions().isOpen());
            QVERIFY(b->isChecked());
        } else {
            QTRY_VERIFY(w.window->findChild<QWidget *>(QStringLiteral("dialogCard")));
            QVERIFY(QAccessible::queryAccessibleInterface(w.window->findChild<QWidget *>(QStringLiteral("dialogCard")))
                        ->text(QAccessible::Name)
                        .startsWith(QStringLiteral("Marcar a partitura?")));
        }
    }

    // Answering a dialog takes the focus straight back where it was: no other
    // button of the dialog is read on the way out.
    void answeringGoesStraightBack_data()
    {
        QTest::addColumn<bool>("tab");   // Tab to the other button first
        QTest::newRow("the button it opened on") << false;
        QTest::newRow("the other button") << true;
    }
    void answeringGoesStraightBack()
    {
        QFETCH(bool, tab);
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.open();
        QWidget *text = w.window->findChild<QWidget *>(QStringLiteral("editor"));
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        app::ConfirmOptions options;
        options.danger = true;
        auto reply = w.layer->services().dialogs.confirm(QStringLiteral("Sair da apresentação?"), options);
        QTRY_VERIFY(qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
        if (tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QStringList focused;
        heard = &focused;
        auto previous = QAccessible::installUpdateHandler(listenToFocus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(reply.ready());
        QTest::qWait(20);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
        QCOMPARE(focused, QStringList{QStringLiteral("Guião")});
        QVERIFY(text->hasFocus());
    }

    // An alert is named by its message.
    void alertIsADialog()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        w.layer->services().dialogs.alert(QStringLiteral("Não foi possível gravar."));
        auto *card = w.window->findChild<QWidget *>(QStringLiteral("dialogCard"));
        QVERIFY(card);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(card);
        QCOMPARE(iface->role(), QAccessible::Dialog);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Não foi possível gravar."));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
