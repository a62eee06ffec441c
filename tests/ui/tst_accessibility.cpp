// What a screen reader finds in the main window: every button, check box,
// field and list has a name made of words (not "✕" or "×") in each state
// of the window, reached through Qt's accessibility interfaces as an
// assistive technology reaches them.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "app/Presenting.h"
#include "app/VersionsPane.h"
#include "app/marks/MarksPane.h"
#include "editor/actions/ActionTable.h"
#include "editor/find/FindBar.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/LogPanel.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"
#include "editor/workspace/Workspace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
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

// The base class is fully built when this constructor runs, so the window exists by the time it is
// shown.
struct Window : EditorWindow {
    Window() { showActive(); }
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
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
