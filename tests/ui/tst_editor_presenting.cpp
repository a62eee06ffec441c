// Presenting from the editor as an operator does: the console over the
// window, the keys going to it, the picture sent out after every change, and
// the way back to the editor.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/marks/MarksShelf.h"
#include "services/SettingsStore.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/theme/Palette.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <cmath>
#include <QToolButton>
#include "services/settings/Settings.h"
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Stands in for a projector by keeping the messages it is sent. It holds pointers, not data,
// because the show owns the Recorder through a unique_ptr and may destroy it at the end. The test
// still reads the list and the closed flag after that, so both have to live outside it.
struct Recorder : presentation::ProjectionOutput {
    QList<presentation::ProjectionMessage> *sent;
    bool *closed;
    Recorder(QList<presentation::ProjectionMessage> *s, bool *c) : sent(s), closed(c) {}
    QString name() const override { return QStringLiteral("Projetor"); }
    void send(const presentation::ProjectionMessage &m) override { sent->append(m); }
    void close() override { *closed = true; }
};

// One editor window with one script open, written to disk and opened through openPaths as a real
// file would be. Each test builds its own, so no tab, setting or show carries over from one test
// to the next.
struct Show : EditorWindow {
    explicit Show(const QByteArray &text)
    {
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        const QString path = data.filePath(QStringLiteral("Tosca.ombrel"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        // Two header lines and a blank line go ahead of the text. The second sets the numbering to
        // steps of 5, so the captions of tosca are nº 5, 10 and 15, which the numbers expected in
        // the tests rely on.
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\n" + text);
        // Closing writes out what QFile still buffers. Without it openPaths could read a file that
        // is empty or cut short.
        out.close();
        layer->editor()->openPaths({path});
    }
    Presenting &presenting() { return layer->editor()->presenting(); }
    presentation::ConsoleView *console() { return presenting().console(); }
    QPushButton *button(const QString &text)
    {
        // Returns the first visible button with exactly this text, or null. A hidden one with the
        // same text is passed over. Callers wait with QTRY_VERIFY until it is found before they
        // click it.
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    QString lastLog()
    {
        // With no entries this gives an empty string, so a comparison fails in the ordinary way
        // instead of back() being called on an empty container.
        const auto &entries = layer->services().log.entries();
        return entries.empty() ? QString() : entries.back().m;
    }
};

// Three captions, with a note under the first and a TIRA between the first and the second. The
// TIRA takes no number: Um is 5, Dois is 10 and Três is 15. Changing a line here shifts the block
// number, the step counts and the log text that the tests expect.
const QByteArray tosca = "#= Título: Tosca\n\nUm\n# entra o coro\n\n[TIRA]\n\nDois\n\nTrês\n";

} // namespace

// Qt Test calls the private slots one after another. A slot whose name ends in _data is not a test
// itself: it fills the table of rows for the test of the same name.
class EditorPresentingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentAndComeBack()
    {
        Show w(tosca);
        // The simulated keys go to the window and are passed on by focus, so the window has to be
        // active before the first one.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QList<presentation::ProjectionMessage> sent;
        bool closed = false;
        // The opener has to be in place before the action fires, so that the show opens on the
        // Recorder and its first message is caught too.
        w.presenting().setOutputOpener([&] { return std::make_unique<Recorder>(&sent, &closed); });
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("present")));
        // Starting may need turns of the event loop, so the console is polled for. The pointer is
        // checked first and its visibility second, as a null console can't be asked.
        QTRY_VERIFY(w.console());
        QTRY_VERIFY(w.console()->isVisible());
        // Something must have been sent before any key is pressed, and it has to be black. The
        // list is checked for being empty first because last() needs an element.
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent.last().black);
        // The first half comes from name() of the Recorder, the second from the active profile.
        QCOMPARE(w.console()->label("cOutput")->text(), QStringLiteral("a projetar em Projetor · perfil Predefinição"));
        QCOMPARE(w.console()->label("cTitle")->text(), QStringLiteral("Apresentação"));

        // The first Return lifts the opening black and shows the first caption in one step.
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QVERIFY(!sent.last().black);
        // The text is a list of lines, each a list of pieces. One line here, and first().first()
        // is the first piece of it.
        QCOMPARE(sent.last().text.size(), 1);
        QCOMPARE(sent.last().text.first().first().text, QStringLiteral("Um"));
        // The note line under Um in the script reaches the console without its leading "# ".
        QCOMPARE(w.console()->label("cNotes")->text(), QStringLiteral("entra o coro"));
        QTest::keyClick(w.window.get(), Qt::Key_Return);   // "focon": the TIRA is no step
        QCOMPARE(sent.last().text.first().first().text, QStringLiteral("Dois"));
        // This is the one blackout that the log reports at the end. The black the show opened with
        // is not counted there.
        QTest::keyClick(w.window.get(), Qt::Key_B);
        QVERIFY(sent.last().black);
        // Outside test mode the key is refused with a message, so the operator learns why nothing
        // happened.
        QTest::keyClick(w.window.get(), Qt::Key_G);
        QCOMPARE(w.console()->message(), QStringLiteral("A tecla G só funciona em Modo testes (menu Projeção)"));
        // The editor's keys do nothing while presenting.
        const QString before = w.layer->editor()->workspace().active()->doc->text();
        QTest::keyClick(w.window.get(), Qt::Key_X);
        QCOMPARE(w.layer->editor()->workspace().active()->doc->text(), before);

        // Escape asks before it ends the show, so the test has to wait for the Sair button and
        // click it.
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(w.button(QStringLiteral("Sair")));
        w.button(QStringLiteral("Sair"))->click();
        // A null console() is the sign that the show is over. The output, the log and the cursor
        // are checked after it.
        QTRY_VERIFY(!w.console());
        QVERIFY(closed);
        QVERIFY(w.lastLog().startsWith(QStringLiteral("Apresentação de Tosca (Tosca.ombrel): ")));
        // Um and Dois make the two captions shown. The last is nº 10 because numbers go in steps
        // of 5: the second caption is 2 × 5. Três was never reached and the TIRA is not counted.
        QVERIFY(w.lastLog().contains(QStringLiteral(" · 2 legendas mostradas · 1 blackout · a última foi a nº 10")));
        // Back in the editor on the surtitle shown last.
        QCOMPARE(w.layer->editor()->workspace().view().textCursor().block().text(), QStringLiteral("Dois"));
    }

    // The "presentHere" action goes live at once on the caption at the cursor, while "present"
    // opens in black before the first one.
    void presentFromTheCursor()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        editor::EditorView &view = w.layer->editor()->workspace().view();
        view.setTextCursor(QTextCursor(view.document()->findBlockByNumber(7)));   // "Dois"
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("presentHere")));
        QTRY_VERIFY(w.console());
        // The live value is the caption's number as text, not its position: Dois is the second
        // caption but reads "10".
        QCOMPARE(w.console()->model().liveValue(), QStringLiteral("10"));
        QVERIFY(!w.console()->model().black());
        w.presenting().end();
    }

    // A file handed over by the system mid-show opens after it, not over it.
    void fileHandedOverDuringTheShow()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString other = w.data.filePath(QStringLiteral("Carmen.ombrel"));
        QFile out(other);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Habanera\n");
        out.close();
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        // The count is taken with the show already running, so both later comparisons are against
        // the same starting point.
        const int tabs = w.layer->editor()->workspace().count();
        w.layer->editor()->openPaths({other});
        // Compared without waiting, right after the call: the path is held back and no tab is
        // added.
        QCOMPARE(w.layer->editor()->workspace().count(), tabs);
        w.presenting().end();
        // The held file may open on a later turn of the event loop, so this polls. One path handed
        // over gives exactly one more tab, and that tab becomes the active one.
        QTRY_COMPARE(w.layer->editor()->workspace().count(), tabs + 1);
        QCOMPARE(w.layer->editor()->workspace().active()->file.name, QStringLiteral("Carmen.ombrel"));
    }

    // Keypad digits count by their place, whatever the Num Lock state.
    void keypadDigitsJump()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        // The 1 and End share a keypad key. End with the keypad modifier therefore has to count as
        // the digit 1, and with the 0 that follows the jump reads "10".
        QTest::keyClick(w.window.get(), Qt::Key_End, Qt::KeypadModifier);    // 1 with Num Lock off
        QTest::keyClick(w.window.get(), Qt::Key_0, Qt::KeypadModifier);      // 0 with Num Lock on
        QCOMPARE(w.console()->model().jump(), QStringLiteral("10"));
        // Enter turns the typed number into the next cue and does not show it. The cue is nº 10
        // while the projection stays black, and it takes another Enter to show the caption.
        QTest::keyClick(w.window.get(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(w.console()->message(), QStringLiteral("Próxima legenda: nº 10. Enter mostra-a"));
        QCOMPARE(w.console()->model().cueValue(), QStringLiteral("10"));
        QVERIFY(w.console()->model().black());
        w.presenting().end();
    }

    // Test mode from the menu, then the keys C, L and G and the menu's checks.
    void testModeContoursAndGrid()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        editor::ActionTable &actions = w.layer->editor()->actions();
        // Test mode belongs to a running show, so its action is disabled before one starts and
        // again after end().
        QVERIFY(!actions.action(QStringLiteral("projTestMode"))->isEnabled());
        actions.trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        QVERIFY(actions.action(QStringLiteral("projTestMode"))->isEnabled());
        // The grid action needs test mode as well as a show, so it is still disabled at this
        // point.
        QVERIFY(!actions.action(QStringLiteral("projTest"))->isEnabled());
        QVERIFY(actions.trigger(QStringLiteral("projTestMode")));
        QVERIFY(actions.action(QStringLiteral("projTestMode"))->isChecked());
        QCOMPARE(w.console()->message(), QStringLiteral("Modo testes: as teclas C, L e G funcionam"));
        QVERIFY(actions.action(QStringLiteral("projTest"))->isEnabled());
        QTest::keyClick(w.window.get(), Qt::Key_G);
        QCOMPARE(w.console()->message(), QStringLiteral("Grelha ligada"));
        // The key and the menu act on one state: G was pressed on the console, and the check in
        // the menu follows.
        QVERIFY(actions.action(QStringLiteral("projTest"))->isChecked());
        // isVisibleTo asks about the label relative to the console, so the state of the widgets
        // above the console does not matter.
        QVERIFY(w.console()->label("cGridValue")->isVisibleTo(w.console()));
        QTest::keyClick(w.window.get(), Qt::Key_L);
        QCOMPARE(w.console()->message(), QStringLiteral("Contornos ligados"));
        // Leaving test mode turns both off.
        QVERIFY(actions.trigger(QStringLiteral("projTestMode")));
        QVERIFY(!actions.action(QStringLiteral("projTest"))->isChecked());
        QVERIFY(!actions.action(QStringLiteral("projDebug"))->isChecked());
        w.presenting().end();
        QVERIFY(!actions.action(QStringLiteral("projTestMode"))->isEnabled());
    }

    // A theme chosen during the show reaches every text of the console at
    // once: each stays readable on the console's new ground.
    void themeChangeDuringTheShow_data()
    {
        // The choices travel through the table as int, a type Qt Test can store without
        // registration, and are cast back to ThemeChoice in the test.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("light to dark") << int(ThemeChoice::Light) << int(ThemeChoice::Dark);
        QTest::newRow("dark to light") << int(ThemeChoice::Dark) << int(ThemeChoice::Light);
    }
    void themeChangeDuringTheShow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        ThemeService &theme = w.layer->services().theme;
        // Set before the show starts, so that the console is built in the first theme and the
        // later change has something to replace.
        theme.setTheme(ThemeChoice(from));
        editor::ActionTable &actions = w.layer->editor()->actions();
        actions.trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        // Configuration mode, for its tag.
        QVERIFY(actions.trigger(QStringLiteral("projTestMode")));
        // C opens configuration mode just in test mode, which is why the action above comes first.
        QTest::keyClick(w.window.get(), Qt::Key_C);
        QTRY_VERIFY(w.console()->label("cConfigTag")->isVisible());
        theme.setTheme(ThemeChoice(to));
        // Lets the posted style and paint events run before the picture is taken. Otherwise the
        // grab could still hold the old colours.
        QCoreApplication::processEvents();
        const QColor ground = theme.palette()[Token::bg];
        const QImage image = w.console()->grab().toImage();
        // A pixel near the corner stands for the ground. It has to be right first, since the
        // contrasts below are measured against the palette colour and not against the picture.
        QCOMPARE(image.pixelColor(2, 2).rgb(), ground.rgb());
        // Relative luminance as WCAG defines it: each channel is made linear and then weighted.
        // Black gives 0 and white gives 1.
        const auto luminance = [](const QColor &c) {
            const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        };
        const double g = luminance(ground);
        for (const char *name : {"cTitle", "cConfigTag", "cOutput", "cTest", "cApp", "cConsoleTitle", "cLiveLabel"}) {
            QLabel *label = w.console()->label(name);
            // Labels that are hidden or empty in this state have no text to measure. They would
            // read as contrast 1 and fail for no reason.
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // The picture is of the console, so the label's place is mapped to the console's
            // coordinates, whatever widgets lie between.
            const QRect at(label->mapTo(w.console(), QPoint()), label->size());
            // 1 is the ratio of a colour to itself, the lowest there can be. A label whose text
            // has vanished into the ground stays there.
            double best = 1;
            for (int y = at.top(); y <= at.bottom(); ++y)
                for (int x = at.left(); x <= at.right(); ++x) {
                    const double l = luminance(image.pixelColor(x, y));
                    // The lighter value goes on top whichever theme is on: white on black gives
                    // 1.05 / 0.05 = 21. The best pixel counts, not the average, because smoothed
                    // letter edges blend into the ground.
                    best = std::max(best, (std::max(l, g) + 0.05) / (std::min(l, g) + 0.05));
                }
            // On a white ground (g = 1) a ratio of 3 needs a pixel of luminance 0.30 or less. On a
            // dark one with g = 0.01 it needs 0.13 or more.
            QVERIFY2(best >= 3, qPrintable(QStringLiteral("%1 «%2»: contrast %3 on %4")
                                               .arg(QLatin1String(name), label->text()).arg(best).arg(ground.name())));
        }
        w.presenting().end();
    }

    // The other mode takes a second click within 4 s; the choice is kept.
    void switchingMode()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        auto *ppt = w.console()->findChild<QToolButton *>(QStringLiteral("cModePpt"));
        QVERIFY(ppt);
        // The first click just changes the button's text into the question. The mode has to be the
        // same as before until the second click.
        ppt->click();
        QCOMPARE(ppt->text(), QStringLiteral("Mudar para o modo PowerPoint? Clique para confirmar"));
        QCOMPARE(w.console()->model().mode(), presentation::ConsoleMode::Focon);
        ppt->click();
        QCOMPARE(w.console()->model().mode(), presentation::ConsoleMode::Ppt);
        QCOMPARE(ppt->text(), QStringLiteral("PowerPoint"));
        QVERIFY(w.console()->message().startsWith(QStringLiteral("Modo PowerPoint: as TIRAs são passos")));
        // The choice goes into the settings as well as the model.
        QVERIFY(w.layer->services().settings.value("presMode") == Json("ppt"));
        // In this mode the TIRAs count: three steps lead in, Um, the TIRA, Dois and Três follow,
        // and one TIRA closes, so 3 + 4 + 1 = 8.
        QCOMPARE(w.console()->model().count(), 8);   // [TIRA] · . · [TIRA], Um, [TIRA], Dois, Três, then [TIRA]
        w.presenting().end();
    }

    // A rehearsal mark is on disk the moment it is made; taking it back
    // removes it there too.
    void marksReachTheFileAtOnce()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        // Um has to be on screen first, as the mark is made on the caption being shown.
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QTest::keyClick(w.window.get(), Qt::Key_D);
        const QString path = w.data.filePath(QStringLiteral("Tosca.marcas"));
        // Reads the file anew at each call, so the checks see what is on disk and not what the
        // program holds. A file that won't open gives a null value.
        auto marks = [&path] {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                return Json();
            return Json::parse(in.readAll().toStdString());
        };
        QVERIFY(QFile::exists(path));
        // A named copy, because the reference to the mark below points into it and would dangle on
        // a temporary.
        Json record = marks();
        QCOMPARE(record["sessions"][0]["marks"].size(), std::size_t(1));
        const Json &mark = record["sessions"][0]["marks"][0];
        QCOMPARE(mark["type"].get<std::string>(), std::string("split"));
        // The number is stored as text and is the caption's own: the first caption in steps of 5.
        QCOMPARE(mark["num"].get<std::string>(), std::string("5"));
        QCOMPARE(mark["text"][0].get<std::string>(), std::string("Um"));
        // The same key on the same caption takes the mark back. The session stays in the file with
        // an empty list of marks.
        QTest::keyClick(w.window.get(), Qt::Key_D);
        QCOMPARE(marks()["sessions"][0]["marks"].size(), std::size_t(0));
        // One mark stands when the show ends, so the status line counts 1 even though D was
        // pressed twice before.
        QTest::keyClick(w.window.get(), Qt::Key_A);
        w.presenting().end();
        QCOMPARE(w.layer->services().status.text(), QStringLiteral("1 marca do ensaio em Tosca.marcas · Ctrl⌥⇧M para as rever"));
        // Three writes during one show still make one session: the record is updated, not added
        // to.
        QCOMPARE(marks()["sessions"].size(), std::size_t(1));
    }

    // A marks file that cannot be read is never written over: the marks
    // wait in the application's store.
    void aBrokenMarksFileStaysAsItIs()
    {
        Show w(tosca);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString path = w.data.filePath(QStringLiteral("Tosca.marcas"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            // This parses as JSON but is an array, not an object with sessions, so the shelf has
            // to turn it down by its shape. The inner block closes the file before the show
            // begins.
            out.write("[]");
        }
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.console());
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QTest::keyClick(w.window.get(), Qt::Key_T);
        w.presenting().end();
        QFile in(path);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), QByteArray("[]"));
        QCOMPARE(w.layer->services().status.text(),
                 QStringLiteral("1 marca do ensaio guardadas só na app (ver o Registo) · Ctrl⌥⇧M para as rever"));
        // A separate store opened on the same data folder. The default is null, so is_object()
        // fails if nothing was kept, and one script gives one entry.
        const Json pending = app::SettingsStore(w.data.path()).get(app::MarksShelf::pendingKey, Json());
        QVERIFY(pending.is_object() && pending.size() == 1);
    }

    // A note and a TIRA alone give no caption. The show is refused and the reason goes to the
    // status line, which also proves that the action ran and the console is not just late.
    void nothingToPresent()
    {
        Show w("# só uma nota\n\n[TIRA]\n");
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QVERIFY(!w.console());
        QCOMPARE(w.layer->services().status.text(), QStringLiteral("Não há legendas para apresentar"));
    }
};

// Supplies main() with a QApplication, needed for the widgets. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(EditorPresentingTest)
#include "tst_editor_presenting.moc"
