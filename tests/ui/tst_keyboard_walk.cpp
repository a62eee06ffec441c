// Both editions walked by keyboard alone: F6 and Shift+F6 go round the
// regions the user sees and only those; Tab and Shift+Tab over the
// presentation console go round its own shown controls, the configuration
// panel and its buttons included, and never to a widget hidden behind it.
#include "EditorWindow.h"

#include "app/duvarivozeza/Duvarivozeza.h"
#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "presentation/console/ConsoleView.h"
#include "services/widgets/DialogLayer.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/LogPanel.h"
#include "services/widgets/Regions.h"
#include "services/widgets/Services.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>

using namespace ombrel;

namespace {

// Three short surtitles are enough: the walks need an open script, not a long one.
const QByteArray carmen = "#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Carmen\n\nUm\n\nDois\n\nTrês\n";

// The innermost region holding the focus.
QString focusedRegion()
{
    // Climbs from the focused widget through its parents and stops at the first that has a region
    // name. With no focus the loop never runs, and the placeholder returned matches no expected
    // region, so the comparison fails with a readable name.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (const QString name = app::regionName(*w); !name.isEmpty())
            return name;
    return QStringLiteral("(nenhuma)");
}

// Used in failure messages. The class comes first because many widgets have no object name and
// would otherwise be listed as blanks.
QString nameOf(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

// A window of the chosen edition, shown and made active. Focus is what these tests measure, and
// QApplication::focusWidget() is null while no window of the program is active.
struct Walked {
    explicit Walked(shell::Edition edition)
        : window(nullptr, edition)
    {
        window.showActive();
    }
    presentation::ConsoleView *console()
    {
        // The layer has an editor in one edition and a Duvarivozeza in the other, so the one that
        // exists is asked. The result can be null until a presentation has started, and callers
        // wait for it inside QTRY_VERIFY.
        return window.layer->editor() ? window.layer->editor()->presenting().console()
                                      : window.layer->duvarivozeza()->presenting().console();
    }
    EditorWindow window;
};

// Sends the key to the focused widget, as typing would. A failed QVERIFY returns from this helper
// alone and the test goes on, so a loop that uses it must not take the focus for granted
// afterwards.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *at = QApplication::focusWidget();
    QVERIFY(at);
    QTest::keyClick(at, key, mods);
}

} // namespace

class KeyboardWalkTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void f6GoesRoundTheShownRegions_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("regions");   // in F6's order
        // Each row lists the regions in F6's order, but the walk may begin at any of them; the
        // test turns the list round to match.
        QTest::newRow("editor with the versions and the log") << "editor"
            << QStringList{"versões", "editor", "painel", "registo"};
        QTest::newRow("presenting: the editor is behind the console") << "presenting" << QStringList{"consola"};
        QTest::newRow("Duvarivozeza's configuration") << "duvarivozeza" << QStringList{"consola", "configuração"};
    }
    void f6GoesRoundTheShownRegions()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, regions);
        const bool tool = state == QLatin1String("duvarivozeza");
        Walked w(tool ? shell::Edition::Duvarivozeza : shell::Edition::Vadoduzi);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        if (tool) {
            QTRY_VERIFY(w.console() && w.console()->config());
        } else {
            w.window.openScript(carmen);
            // The versions and the log are opened so that all four regions are on show; while
            // presenting, the same editor lies behind the console and none of its regions may be
            // reached.
            if (state == QLatin1String("editor")) {
                w.window.layer->editor()->actions().trigger(QStringLiteral("versions"));
                w.window.layer->services().logPanel.toggleLog(true);
            } else {
                w.window.layer->editor()->actions().trigger(QStringLiteral("present"));
                QTRY_VERIFY(w.console() && w.console()->isVisible());
            }
        }
        QTest::qWait(50);
        QTRY_VERIFY(QApplication::focusWidget());
        QStringList forward;
        // One press more than there are regions: with four regions the fifth press must land where
        // the first one did.
        for (qsizetype i = 0; i <= regions.size(); ++i) {
            press(Qt::Key_F6);
            forward << focusedRegion();
            QVERIFY2(QApplication::focusWidget()->isVisible(), qPrintable(nameOf(QApplication::focusWidget())));
            // What a screen reader reads on arriving there is a name.
            QAccessibleInterface *arrived = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            QVERIFY2(arrived && !arrived->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(nameOf(QApplication::focusWidget())));
        }
        // Round once, from wherever the focus was, and back to the first.
        QCOMPARE(forward.last(), forward.first());
        forward.removeLast();
        QStringList sorted = forward;
        sorted.sort();
        QStringList expected = regions;
        expected.sort();
        // Compared without order first, so a missing or extra region is reported as such and not
        // as a wrong sequence.
        QCOMPARE(sorted, expected);
        // Turns the expected list so that it starts where the walk did. If the first press lands
        // on "painel", first is 2 and the list becomes painel, registo, versões, editor.
        const qsizetype first = regions.indexOf(forward.first());
        QStringList rotated = regions.mid(first) + regions.mid(0, first);
        QCOMPARE(forward, rotated);
        QStringList backward;
        for (qsizetype i = 0; i < regions.size(); ++i) {
            press(Qt::Key_F6, Qt::ShiftModifier);
            backward << focusedRegion();
        }
        QStringList expectedBack;
        // After the forward walk the focus is back on rotated[0], so the first step back is the
        // last region: with four regions the indexes run 3, 2, 1, 0. With a single region each
        // press stays on it.
        for (qsizetype i = 0; i < regions.size(); ++i)
            expectedBack << rotated[(regions.size() - 1 - i) % regions.size()];
        QCOMPARE(backward, expectedBack);
    }

    // Every button of the editor's bars takes the focus by Tab.
    void everyShownButtonTakesTheFocus()
    {
        Walked w(shell::Edition::Vadoduzi);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        w.window.openScript(carmen);
        // Opens the find bar so that its buttons are among those examined.
        w.window.layer->editor()->actions().trigger(QStringLiteral("find"));
        QTest::qWait(50);
        QStringList refused;
        for (QAbstractButton *b : w.window.window->findChildren<QAbstractButton *>())
            if (b->isVisible() && !(b->focusPolicy() & Qt::TabFocus) && !b->objectName().startsWith(QLatin1String("qt_"))
                && !b->parentWidget()->inherits("QTabBar"))
                refused << nameOf(b) + QStringLiteral(" \"") + b->text() + QLatin1Char('"');
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    }

    // Enter on a dialog's choice answers as its primary button, as it does
    // on a field; the choice is kept.
    void enterOnAChoicePressesThePrimaryButton_data()
    {
        QTest::addColumn<bool>("radio");
        QTest::newRow("radio button") << true;
        QTest::newRow("check box") << false;
    }
    void enterOnAChoicePressesThePrimaryButton()
    {
        QFETCH(bool, radio);
        Walked w(shell::Edition::Vadoduzi);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QAbstractButton *choice = radio ? static_cast<QAbstractButton *>(new QRadioButton(QStringLiteral("Só as legendas"), content))
                                        : new QCheckBox(QStringLiteral("Com notas"), content);
        column->addWidget(choice);
        // Closing the dialog and pressing Cancelar both count as cancelled, so 1 and 0 at the end
        // mean that Enter pressed the primary button once and did nothing else.
        int exported = 0, cancelled = 0;
        app::Dialogs &dialogs = w.window.layer->services().dialogs;
        app::DialogLayer *layer = dialogs.openCustom(content, [&] { ++cancelled; });
        layer->addButton(QStringLiteral("Cancelar"), false, [&] { ++cancelled; });
        QPushButton *primary = layer->addButton(QStringLiteral("Exportar"), true, [&] { ++exported; });
        QTRY_VERIFY(primary->isVisible());
        choice->setFocus();
        QTRY_VERIFY(choice->hasFocus());
        // Space makes the choice, and Return then has to leave it alone. The last check would fail
        // for a check box if Return also toggled it.
        QTest::keyClick(choice, Qt::Key_Space);
        QVERIFY(choice->isChecked());
        QTest::keyClick(choice, Qt::Key_Return);
        QCOMPARE(exported, 1);
        QCOMPARE(cancelled, 0);
        QVERIFY(choice->isChecked());
    }

    // A panel taller than its view: Tab and Shift+Tab scroll to the controls
    // out of sight instead of passing them by.
    void tabReachesControlsScrolledOutOfView()
    {
        // No editor is needed here: focusNextWithin is called directly on a plain widget whose
        // twelve buttons don't fit in a view 200 pixels high.
        QWidget root;
        root.resize(300, 200);
        auto *area = new QScrollArea(&root);
        area->setGeometry(0, 0, 300, 200);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        QList<QPushButton *> buttons;
        for (int i = 0; i < 12; ++i) {
            buttons << new QPushButton(QString::number(i), content);
            // Set outright because a button's default focus policy comes from the platform's
            // style, and on some of them Tab would pass buttons by.
            buttons.last()->setFocusPolicy(Qt::StrongFocus);
            column->addWidget(buttons.last());
        }
        area->setWidget(content);
        area->setWidgetResizable(true);
        root.show();
        root.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&root));
        buttons[0]->setFocus();
        for (int i = 1; i < 12; ++i) {
            QVERIFY(app::focusNextWithin(&root, true));
            QCOMPARE(QApplication::focusWidget(), buttons[i]);
            // isVisible() stays true for a button scrolled out of the view. The visible region is
            // clipped by the view, so it is empty unless the area really scrolled to the button.
            QVERIFY2(!buttons[i]->visibleRegion().isEmpty(), qPrintable(buttons[i]->text()));
        }
        // The focus is on button 11 here, so the way back begins by expecting 10 and ends on
        // button 0.
        for (int i = 10; i >= 0; --i) {
            QVERIFY(app::focusNextWithin(&root, false));
            QCOMPARE(QApplication::focusWidget(), buttons[i]);
            QVERIFY2(!buttons[i]->visibleRegion().isEmpty(), qPrintable(buttons[i]->text()));
        }
    }

    // Tab and Shift+Tab over a whole window reach every shown control once
    // (the bars, the right panel, the versions, the log, the find bar, the
    // Duvarivozeza's panel down to its last field) and never a hidden one.
    // The script's text keeps Tab (header fields, a tab typed) and is left
    // by F6: the walk starts after it and ends on it.
    void tabReachesEveryShownControl_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("editor and preview") << "editor";
        QTest::newRow("versions, log and find bar open") << "panels";
        QTest::newRow("Duvarivozeza") << "duvarivozeza";
    }
    void tabReachesEveryShownControl()
    {
        QFETCH(QString, state);
        const bool tool = state == QLatin1String("duvarivozeza");
        Walked w(tool ? shell::Edition::Duvarivozeza : shell::Edition::Vadoduzi);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        QWidget *window = w.window.window.get();
        // Stays null for the Duvarivozeza, which has no script text. From here on, null means that
        // the walk starts and ends on the same control instead of ending on the text.
        QWidget *text = nullptr;
        if (tool) {
            QTRY_VERIFY(w.console() && w.console()->config());
        } else {
            w.window.openScript(carmen);
            if (state == QLatin1String("panels")) {
                w.window.layer->editor()->actions().trigger(QStringLiteral("versions"));
                w.window.layer->services().logPanel.toggleLog(true);
                w.window.layer->editor()->actions().trigger(QStringLiteral("find"));
            }
            text = window->findChild<QWidget *>(QStringLiteral("editor"));
            QVERIFY(text);
        }
        QTest::qWait(50);
        QTRY_VERIFY(QApplication::focusWidget());
        QWidget *start = QApplication::focusWidget();
        if (text) {
            text->setFocus();
            QTRY_VERIFY(text->hasFocus());
            // The first control after the text, as Tab would find it.
            start = text->nextInFocusChain();
            // Skips what Tab would skip: hidden or disabled widgets, those without Tab focus, and
            // those that pass their focus on to another. The chain is a ring, so the search stops
            // at the text itself if nothing qualifies.
            while (start != text && !(start->isVisible() && start->isEnabled() && (start->focusPolicy() & Qt::TabFocus)
                                      && !start->focusProxy()))
                start = start->nextInFocusChain();
            start->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(start->hasFocus());
        }
        // Holds the stops in the order they were reached; the checks for missing controls, for
        // names and for the way back all read it.
        QList<QWidget *> forward{start};
        // The limit ends a walk that never closes; the check after the loop then fails, since the
        // focus is on neither the text nor the start.
        for (int i = 0; i < 400; ++i) {
            press(Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            QVERIFY2(at->isVisible() && at->window() == window, qPrintable(nameOf(at)));
            if (at == start || at == text)
                break;
            // Tab goes through the log's links before it leaves the log.
            if (at == forward.last())
                continue;
            // Coming back to an earlier stop before the round is closed means that Tab is caught
            // in a smaller circle and the controls outside it are out of reach.
            QVERIFY2(!forward.contains(at), qPrintable(QStringLiteral("de novo: ") + nameOf(at)));
            forward << at;
        }
        QStringList names;
        for (QWidget *at : forward)
            names << nameOf(at);
        QVERIFY2(QApplication::focusWidget() == (text ? text : start), qPrintable(names.join(QLatin1Char('\n'))));
        // The text is added after the list of names is made. It wasn't a stop of the loop, but it
        // is a control that was reached and mustn't be counted as missed below.
        if (text)
            forward << text;
        // Every shown control that takes the focus by Tab is on the way.
        QStringList missed;
        for (QWidget *c : window->findChildren<QWidget *>()) {
            // The same conditions that make a widget a stop for Tab, plus isUncovered: Qt still
            // calls a widget visible when another one lies over it, and such a widget must not be
            // asked for.
            if (!c->isVisible() || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus) || c->focusProxy()
                || c->objectName().startsWith(QLatin1String("qt_")) || !app::isUncovered(c))
                continue;
            if (!forward.contains(c))
                missed << nameOf(c);
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char('\n')) + QStringLiteral("\n-- caminho:\n") + names.join(QLatin1Char('\n'))));
        // Each stop is read by a name.
        QStringList nameless;
        // An empty name counts as missing, as does a widget for which Qt has no accessible
        // interface.
        for (QWidget *at : forward)
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(at);
                !iface || iface->text(QAccessible::Name).trimmed().isEmpty())
                nameless << nameOf(at);
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QLatin1Char('\n'))));
        // Shift+Tab goes the same way back, from the last control to the first.
        const qsizetype last = text ? forward.size() - 2 : forward.size() - 1;
        forward[last]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(forward[last]->hasFocus());
        for (qsizetype i = last - 1; i >= 0; --i) {
            // Repeats Shift+Tab while the focus stays on the same widget, since the log goes
            // through its links backwards too before letting go. At most 50 presses; then the
            // focus must be on the stop before it, and on no other.
            for (int inside = 0; inside < 50 && QApplication::focusWidget() == forward[i + 1]; ++inside)
                press(Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(QApplication::focusWidget() == forward[i],
                     qPrintable(nameOf(QApplication::focusWidget()) + QStringLiteral(" em vez de ") + nameOf(forward[i])));
        }
    }

    // In the Duvarivozeza's panel Ctrl+Tab goes to the next section's first
    // control and Ctrl+Shift+Tab to the previous one's, round and back.
    void ctrlTabGoesRoundThePanelsSections()
    {
        Walked w(shell::Edition::Duvarivozeza);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        QTRY_VERIFY(w.console() && w.console()->config());
        auto *font = w.window.window->findChild<QWidget *>(QStringLiteral("cfgFont"));
        QVERIFY(font);
        // The starting point is fixed, because the sequences expected below are counted from the
        // font's section.
        font->setFocus();
        QTRY_VERIFY(font->hasFocus());
        const QStringList sections{"cfgFont", "cfgLeft", "cfgBg", "cfgGrid"};
        QStringList forward;
        // Seven presses: five bring the focus once round the sections and back to cfgFont, and two
        // more show that the round repeats.
        for (qsizetype i = 0; i < sections.size() + 3; ++i) {
            press(Qt::Key_Tab, Qt::ControlModifier);
            forward << QApplication::focusWidget()->objectName();
            QVERIFY2(app::isUncovered(QApplication::focusWidget()), qPrintable(forward.last()));
        }
        // The profile's section comes first, then the four groups, round.
        const QString profile = forward[3];
        QCOMPARE(forward, (QStringList{"cfgLeft", "cfgBg", "cfgGrid", profile, "cfgFont", "cfgLeft", "cfgBg"}));
        QStringList back;
        for (int i = 0; i < 3; ++i) {
            // The focus is on cfgBg after the seventh press, so three steps back give cfgLeft,
            // cfgFont and then the profile's control, crossing the point where the round closes.
            press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            back << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(back, (QStringList{"cfgLeft", "cfgFont", profile}));
    }

    void tabGoesRoundTheConsolesShownControls_data()
    {
        QTest::addColumn<bool>("tool");
        // These names are a minimum and not the whole list: the walk may pass other controls, but
        // has to include these.
        QTest::addColumn<QStringList>("reached");   // object names Tab must reach
        QTest::newRow("presentation") << false << QStringList{"console", "cModeFocon", "cModePpt"};
        QTest::newRow("Duvarivozeza's configuration") << true
            << QStringList{"console", "cCentreH", "cSample1", "cSample2", "cSample3", "cfgFont"};
    }
    void tabGoesRoundTheConsolesShownControls()
    {
        QFETCH(bool, tool);
        QFETCH(QStringList, reached);
        Walked w(tool ? shell::Edition::Duvarivozeza : shell::Edition::Vadoduzi);
        QVERIFY(QTest::qWaitForWindowActive(w.window.window.get()));
        if (tool) {
            QTRY_VERIFY(w.console() && w.console()->config());
        } else {
            w.window.openScript(carmen);
            w.window.layer->editor()->actions().trigger(QStringLiteral("present"));
            QTRY_VERIFY(w.console() && w.console()->isVisible());
        }
        presentation::ConsoleView *console = w.console();
        // The console can hold the focus itself, so it serves as both the start and the end of the
        // round.
        console->setFocus();
        QTRY_VERIFY(console->hasFocus());
        QList<QWidget *> forward{console};
        for (int i = 0; i < 300; ++i) {
            press(Qt::Key_Tab);
            QWidget *at = QApplication::focusWidget();
            // The widgets of the editor behind the console are in the same window, so Tab could
            // stray to them; each stop must be the console or something inside it.
            QVERIFY2(at == console || console->isAncestorOf(at), qPrintable(nameOf(at)));
            QVERIFY2(at->isVisible(), qPrintable(nameOf(at)));
            if (at == console)
                break;
            QVERIFY2(!forward.contains(at), qPrintable(QStringLiteral("de novo: ") + nameOf(at)));
            forward << at;
        }
        // Also fails if the loop ran out of its 300 presses without coming back to the console.
        QCOMPARE(QApplication::focusWidget(), console);
        QStringList names;
        for (QWidget *at : forward)
            names << at->objectName();
        for (const QString &name : reached)
            QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" não alcançado: ") + names.join(QLatin1Char(' '))));
        // Shift+Tab goes the same way back.
        for (qsizetype i = forward.size() - 1; i >= 1; --i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), forward[i]);
        }
    }
};

QTEST_MAIN(KeyboardWalkTest)
#include "tst_keyboard_walk.moc"
