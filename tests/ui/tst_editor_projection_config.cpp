// Configuration mode of the console as a technician uses it in the editor:
// started from the menu or with C in test mode, the grid on for the mode
// and restored after, the fields and the handles changing the projection at
// once, the built-in profile locked, the unsaved-changes question, and the
// "Perfil da projeção" menu's enabling rules.
#include "EditorWindow.h"

#include "app/ConfigMode.h"
#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "editor/actions/ActionTable.h"
#include "presentation/Profiles.h"
#include "presentation/console/BoxPreview.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/console/config/AreaHandles.h"
#include "presentation/show/ProjectionOutput.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Keeps each message in a list owned by the Config, so the last one can be compared with the
// profile's state. Closing needs no record here: these tests look at the console and the mode
// instead.
struct Recorder : presentation::ProjectionOutput {
    QList<presentation::ProjectionMessage> *sent;
    explicit Recorder(QList<presentation::ProjectionMessage> *s) : sent(s) {}
    QString name() const override { return QStringLiteral("Projetor"); }
    void send(const presentation::ProjectionMessage &m) override { sent->append(m); }
    void close() override {}
};

// Builds a settings record with the named profiles and the active one. Each profile is an empty
// object, so its values are the defaults: left margin 0, top margin 58.05 and size 0.9 in the
// tests below.
Json withProfiles(const QStringList &names, const QString &active)
{
    Json record{{"sv", 6}, {"profiles", Json::object()}, {"profile", active.toStdString()}};
    for (const QString &n : names)
        record["profiles"][n.toStdString()] = Json::object();
    return record;
}

// An editor window with settings of the test's choosing, an output that records, and short ways to
// reach the mode, the profiles and the widgets.
struct Config : EditorWindow {
    // The Recorder writes here through a pointer. As a member of the derived struct the list is
    // destroyed before the EditorWindow base, so a show has to be ended while the Config is still
    // alive.
    QList<presentation::ProjectionMessage> sent;

    explicit Config(const Json &settings = nullptr, bool withScript = true) : EditorWindow(settings)
    {
        window->resize(1400, 900);
        window->show();
        window->activateWindow();
        // Set in the constructor, before any test can start a show. The lambda keeps this, so a
        // Config has to stay where it was built.
        presenting().setOutputOpener([this] { return std::make_unique<Recorder>(&sent); });
        // Without a script the window has nothing to present, which is the case configuration mode
        // must handle when it is started from the menu.
        if (withScript) {
            const QString path = data.filePath(QStringLiteral("Carmen.ombrel"));
            QFile out(path);
            out.open(QIODevice::WriteOnly);
            out.write("Um\n\nDois\n");
            out.close();
            layer->editor()->openPaths({path});
        }
    }
    Presenting &presenting() { return layer->editor()->presenting(); }
    editor::ActionTable &actions() { return layer->editor()->actions(); }
    presentation::ConsoleView *console() { return presenting().console(); }
    presentation::Profiles &profiles() { return layer->profiles(); }
    ConfigMode *mode() { return presenting().configMode(); }
    // Looks a widget up by object name and type. A wrong name or a type that doesn't match gives
    // null, and renaming a widget in the console breaks the tests that use it.
    template <typename T = QWidget>
    T *find(const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    // The first visible button with this text. Where the panel and a dialog both offer the same
    // word, this can't tell them apart.
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    // A dialog is recognised by a visible label with exactly its text anywhere under the window.
    // Null means that it isn't showing, which the tests also use to wait for it to go.
    QLabel *dialogText(const QString &text)
    {
        for (QLabel *l : window->findChildren<QLabel *>())
            if (l->text() == text && l->isVisible())
                return l;
        return nullptr;
    }
    // Reads the state the projection is drawn from, not the checkbox or the menu, so the tests see
    // the effect and not a widget's own idea of it.
    bool grid() { return profiles().projectionState().test; }
    // The wait matters, as the test mode action is enabled just while a show runs. A failed check
    // inside a helper returns from the helper alone, and the calling test goes on.
    void presentInTestMode()
    {
        actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(console());
        actions().trigger(QStringLiteral("projTestMode"));
    }
    // Selecting everything first makes the typed text replace the old value. The keys arrive one
    // by one with no Enter after them, so typing 47 passes through 4, and the field has to act on
    // each change.
    void type(const char *field, const QString &text)
    {
        auto *edit = find<QLineEdit>(field);
        QVERIFY(edit);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Found by its title, since the menu is one of many under the window. Null if there is none
    // with that title.
    QMenu *profileMenu()
    {
        for (QMenu *menu : window->findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("Perfil da projeção"))
                return menu;
        return nullptr;
    }
};

} // namespace

// Each test starts its own Config. Those that change values use the profile Sala, because the
// built-in one refuses changes.
class EditorProjectionConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fromTheMenuWithoutAPresentation()
    {
        Config w(nullptr, false);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // With no script open this action starts a presentation of its own, just for the mode, and
        // turns test mode on with it.
        QVERIFY(w.actions().trigger(QStringLiteral("projArea")));
        QTRY_VERIFY(w.console());
        // The pointer is tested before isOpen(), as there may be no mode to ask.
        QVERIFY(w.mode() && w.mode()->isOpen());
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Configuração da projeção — Ombrel Vadoduzi"));
        QCOMPARE(w.console()->label("cConsoleTitle")->text(), QStringLiteral("Configuração da projeção"));
        QCOMPARE(w.console()->label("cTitle")->text(), QStringLiteral("Configuração da projeção"));
        QVERIFY(w.console()->testMode());
        QVERIFY(w.actions().action(QStringLiteral("projTestMode"))->isChecked());
        QVERIFY(w.actions().action(QStringLiteral("projArea"))->isChecked());
        QVERIFY(w.console()->label("cConfigTag")->isVisible());
        // There are no captions to step through here, so the list is out of the way.
        QVERIFY(!w.console()->list().isVisible());
        // No blackout: the "2 linhas" sample is on the projector.
        QVERIFY(!w.sent.last().black);
        // One entry for each line of the sample, so two.
        QCOMPARE(w.sent.last().text.size(), 2);
        // The grid was off and the mode turned it on by itself. Closing has to undo that.
        QVERIFY(w.grid());
        // Closing the mode ends this presentation and puts the grid back off.
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!w.console());
        QVERIFY(!w.grid());
        QVERIFY(!w.actions().action(QStringLiteral("projArea"))->isChecked());
    }

    // In these rows the grid is on afterwards just when it was on before and is still on at
    // closing. For the second row, off before, two clicks leave it on in the mode, but it goes off
    // on closing.
    void gridAroundTheMode_data()
    {
        QTest::addColumn<bool>("gridBefore");
        QTest::addColumn<int>("toggledMeanwhile");
        QTest::addColumn<bool>("gridAfter");
        QTest::newRow("off: on for the mode, off after") << false << 0 << false;
        QTest::newRow("off, switched off and on meanwhile: off after") << false << 2 << false;
        QTest::newRow("on: stays on") << true << 0 << true;
        // One click switches it off while the mode is open. The user's choice wins and closing
        // doesn't bring the grid back.
        QTest::newRow("on, switched off meanwhile: stays off") << true << 1 << false;
    }
    void gridAroundTheMode()
    {
        QFETCH(bool, gridBefore);
        QFETCH(int, toggledMeanwhile);
        QFETCH(bool, gridAfter);
        Config w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        // G flips the grid, so it is pressed just for the rows that start with it on. The check
        // after it confirms the starting state.
        if (gridBefore)
            QTest::keyClick(w.window.get(), Qt::Key_G);
        QCOMPARE(w.grid(), gridBefore);
        QTest::keyClick(w.window.get(), Qt::Key_C);
        QVERIFY(w.mode()->isOpen());
        // On in every row once the mode opens, whatever it was before.
        QVERIFY(w.grid());
        // Each click flips the grid: one leaves it off, two bring it back on.
        for (int i = 0; i < toggledMeanwhile; ++i)
            w.find<QCheckBox>("cfgGrid")->click();
        // C closes the mode as well as opening it. No profile value was changed, so no question
        // comes in between.
        QTest::keyClick(w.window.get(), Qt::Key_C);
        QTRY_VERIFY(!w.mode()->isOpen());
        QCOMPARE(w.grid(), gridAfter);
        QVERIFY(w.console()); // a real presentation goes on
        w.presenting().end();
    }

    // One field is typed in per row, and all three values are checked, so a field that spills over
    // into another is caught. The untouched ones keep 0, 58.05 and 0.9.
    void typedValues_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("s");
        // Over the limit, so the value is held at 45 and not refused.
        QTest::newRow("left margin 47 becomes 45") << QByteArray("cfgLeft") << "47" << 45.0 << 58.05 << 0.9;
        QTest::newRow("left margin «abc» keeps the value") << QByteArray("cfgLeft") << "abc" << 0.0 << 58.05 << 0.9;
        // A comma is accepted as the decimal sign.
        QTest::newRow("top margin 12,5") << QByteArray("cfgTop") << "12,5" << 0.0 << 12.5 << 0.9;
        // The field is in per cent and the state is a factor: 300 is cut to 250, which is stored
        // as 2.5.
        QTest::newRow("size 300 becomes 250 %") << QByteArray("cfgSize") << "300" << 0.0 << 58.05 << 2.5;
    }
    void typedValues()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(double, l);
        QFETCH(double, t);
        QFETCH(double, s);
        // Needs a profile of its own, since the fields are disabled on the built-in one.
        Config w(withProfiles({"Sala"}, "Sala"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        w.type(field.constData(), typed);
        const presentation::Area area = w.profiles().projectionState().area;
        QCOMPARE(area.l, l);
        QCOMPARE(area.t, t);
        QCOMPARE(area.s, s);
        // The projector follows at once.
        QCOMPARE(w.sent.last().state.area, area);
        // The field being typed in keeps what was typed; the others follow.
        QCOMPARE(w.find<QLineEdit>(field.constData())->text(), typed);
        // The field with the focus is left alone so the typing isn't disturbed. Once the focus has
        // moved away, sync() writes the real value in it.
        w.console()->setFocus();
        w.mode()->sync();
        // For 47 the field turns into "45.0", the value in use, and for "abc" it goes back to
        // "0.0". Margins are shown with one decimal.
        QCOMPARE(w.find<QLineEdit>("cfgLeft")->text(), l == 45 ? QStringLiteral("45.0") : QStringLiteral("0.0"));
        w.presenting().end();
    }

    // Changing the thickness would show nothing with the contours off, so it switches them on, and
    // the check in the menu follows.
    void outlineThicknessSwitchesContoursOn()
    {
        Config w(withProfiles({"Sala"}, "Sala"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        // Makes sure that the contours are off to begin with, or the check after the change would
        // prove nothing.
        QVERIFY(!w.profiles().projectionState().debug);
        w.find<QSpinBox>("cfgOutlineWidth")->setValue(7);
        QCOMPARE(w.profiles().projectionState().outline.width, 7);
        QVERIFY(w.profiles().projectionState().debug);
        QVERIFY(w.actions().action(QStringLiteral("projDebug"))->isChecked());
        w.presenting().end();
    }

    void draggingTheRightHandle()
    {
        Config w(withProfiles({"Sala"}, "Sala"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        auto *handles = w.find<presentation::AreaHandles>("cAreaHandles");
        QVERIFY(handles && handles->isVisible());
        // The box is the whole preview and the area is the part inside the margins, both in the
        // coordinates of the handles widget that the mouse events use.
        const QRectF box = handles->boxRect();
        const QRectF area = handles->areaRect();
        // One pixel inside the right edge and halfway down, where the handle for the right margin
        // can be caught.
        const QPoint from(int(area.right()) - 1, int(area.center().y()));
        // 20 % of the preview's width to the left: the right margin becomes 20.
        const QPoint to(from.x() - int(std::lround(box.width() * 0.2)), from.y());
        QTest::mousePress(handles, Qt::LeftButton, {}, from);
        // A stop halfway makes this a drag in two steps. The margin has to follow from where the
        // drag began and not add up the steps wrongly.
        QTest::mouseMove(handles, QPoint((from.x() + to.x()) / 2, from.y()));
        QTest::mouseMove(handles, to);
        QTest::mouseRelease(handles, Qt::LeftButton, {}, to);
        const presentation::Area now = w.profiles().projectionState().area;
        // The pixels are rounded, the margin must not show it: in a box 333 wide the drag is 67
        // pixels, or 20.12 %, and 20.0 is still expected. The left margin stays as it was.
        QCOMPARE(now.r, 20.0);
        QCOMPARE(now.l, 0.0);
        QCOMPARE(w.sent.last().state.area.r, 20.0);
        QCOMPARE(w.find<QLineEdit>("cfgRight")->text(), QStringLiteral("20.0"));
        // The drag changes the values in use at once but does not save the profile, so the Guardar
        // button is offered.
        QVERIFY(w.profiles().profileChanged());
        QVERIFY(w.button(QStringLiteral("Guardar")));
        w.presenting().end();
    }

    // Centring shares the sum of two opposite margins equally, so the area keeps its size and just
    // moves.
    void centringButtons()
    {
        Json record = withProfiles({"Sala"}, "Sala");
        // Chosen so that the halves are not whole: 3.25 + 0 across and 50 + 5 down.
        record["profiles"]["Sala"]["area"] = Json{{"l", 3.25}, {"r", 0}, {"t", 50}, {"b", 5}, {"v", "center"}, {"s", 0.9}};
        Config w(record);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        w.find<QPushButton>("cCentreH")->click();
        // Half of 3.25 is 1.625, kept to two decimals as 1.63 on both sides.
        QCOMPARE(w.profiles().projectionState().area.l, 1.63);
        QCOMPARE(w.profiles().projectionState().area.r, 1.63);
        w.find<QPushButton>("cCentreV")->click();
        // (50 + 5) / 2 = 27.5 for the top, and the field for the bottom shows the same.
        QCOMPARE(w.profiles().projectionState().area.t, 27.5);
        QCOMPARE(w.find<QLineEdit>("cfgBottom")->text(), QStringLiteral("27.5"));
        w.presenting().end();
    }

    // With no settings given the built-in profile is the active one. Its handles are hidden and
    // its fields are disabled, so it can't be changed by hand.
    void builtInIsLocked()
    {
        Config w;
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        QVERIFY(!w.find<presentation::AreaHandles>("cAreaHandles")->isVisible());
        QVERIFY(!w.find<QLineEdit>("cfgLeft")->isEnabled());
        QVERIFY(!w.find<QPushButton>("cfgRename")->isEnabled());
        QVERIFY(!w.find<QPushButton>("cfgDelete")->isEnabled());
        const presentation::Area before = w.profiles().projectionState().area;
        // This button still answers on the locked profile: it leaves the area alone and explains
        // in a dialog that the profile has to be duplicated first.
        w.find<QPushButton>("cCentreV")->click();
        QCOMPARE(w.profiles().projectionState().area, before);
        QVERIFY(w.dialogText(QStringLiteral("A Predefinição (como no slide do PowerPoint) não se pode mudar: "
                                            "para a alterar, duplique-a.")));
        w.presenting().end();
    }

    void closingWithUnsavedChangesAsks()
    {
        Config w(withProfiles({"Sala"}, "Sala"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.presentInTestMode();
        QTest::keyClick(w.window.get(), Qt::Key_C);
        w.type("cfgLeft", QStringLiteral("10"));
        // The focus leaves the field so that Escape is handled as a key of the console.
        w.console()->setFocus();
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(w.dialogText(QStringLiteral("O perfil \"Sala\" tem alterações por guardar. Guardar?")));
        w.button(QStringLiteral("Cancelar"))->click();
        // Wait for the first question to go. Otherwise the search further down could find the old
        // dialog instead of the new one.
        QTRY_VERIFY(!w.dialogText(QStringLiteral("O perfil \"Sala\" tem alterações por guardar. Guardar?")));
        QTest::qWait(20); // the answer arrives on a later turn of the event loop
        // Cancelling keeps everything: the mode is open and the change is still unsaved, so the
        // second Escape has to ask again.
        QVERIFY(w.mode()->isOpen());
        QVERIFY(w.profiles().profileChanged());
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(w.button(QStringLiteral("Guardar")) && w.dialogText(
            QStringLiteral("O perfil \"Sala\" tem alterações por guardar. Guardar?")));
        QPushButton *save = nullptr;
        // Two visible buttons can read Guardar, the panel's and the dialog's. Leaving out the
        // panel's by its object name makes sure that the answer to the question is what gets
        // clicked.
        for (QPushButton *b : w.window->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Guardar") && b->isVisible() && b->objectName() != QStringLiteral("cfgSave"))
                save = b;
        QVERIFY(save);
        save->click();
        QTRY_VERIFY(!w.mode()->isOpen());
        // Read from the stored profile, not from the state in use, which held 10 before the saving
        // too.
        QCOMPARE((*w.profiles().profileByName("Sala"))["area"]["l"].get<double>(), 10.0);
        w.presenting().end();
    }

    void profileMenuRules()
    {
        {
            // In a block of its own so that this window is gone before the second one is built and
            // has to become active.
            Config w;
            QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
            QVERIFY(w.profileMenu());
            QVERIFY(!w.profileMenu()->isEnabled()); // only the built-in
        }
        Config w(withProfiles({"Sala"}, "Sala"));
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QMenu *menu = w.profileMenu();
        QVERIFY(menu->isEnabled());
        // The tick is added to the text so that the order and the active profile are checked in
        // one comparison. The built-in profile comes first.
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text() + (a->isChecked() ? QStringLiteral(" ✓") : QString());
        QCOMPARE(items, (QStringList{"Predefinição", "Sala ✓"}));
        w.actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        // A show locks the choice of profile, so that the picture can't change before the public
        // by mistake. Test mode opens it again.
        QVERIFY(!menu->isEnabled());
        w.actions().trigger(QStringLiteral("projTestMode"));
        QVERIFY(menu->isEnabled());
        // The first entry is the built-in profile. Triggering it changes the active profile, tells
        // the operator on the console and moves the tick.
        menu->actions().first()->trigger();
        QCOMPARE(w.profiles().activeName(), QStringLiteral("Predefinição"));
        QCOMPARE(w.console()->message(), QStringLiteral("Perfil: Predefinição"));
        // The actions are asked for again and not kept from before, in case the menu was filled
        // anew by the change.
        QVERIFY(menu->actions().first()->isChecked());
        w.presenting().end();
    }
};

// Makes the program's main() and runs the slots above. The moc output has to be included after the
// class, which is declared in this file.
QTEST_MAIN(EditorProjectionConfigTest)
#include "tst_editor_projection_config.moc"
