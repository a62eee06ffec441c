// The user-interface layer started by the native shell as at a real start:
// files handed over by the system, and the marks of a portable installation.
#include "services/Json.h"
#include "services/SettingsStore.h"
#include "services/widgets/Services.h"
#include "services/widgets/ThemeService.h"
#include "app/EditorEdition.h"
#include "app/UiLayer.h"
#include "app/UiStart.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "shell/MainWindow.h"
#include "shell/Shell.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::shell;

namespace {

// A started shell with its own data folder. `prepare` runs before the start,
// when commands can still be replaced.
struct Started {
    // The data folder goes into the environment before the Shell is made, so it is in place for
    // the shell, for `prepare` and for the start. The variable belongs to the whole process, and
    // the next Started points it at its own folder. As in argv, the first argument is the
    // program's name. A failed start is kept in `started`, which the tests check before they touch
    // the window.
    explicit Started(bool duvarivozeza, const QStringList &args = {QStringLiteral("prog")},
                     const std::function<void(Shell &)> &prepare = {})
    {
        qputenv("OMBREL_DATA_DIR", data.path().toUtf8());
        const AppConfig config = duvarivozeza ? duvarivozezaConfig() : vadoduziConfig();
        QCoreApplication::setApplicationVersion(config.version); // as the native start does
        shell = std::make_unique<Shell>(config, args);
        if (prepare)
            prepare(*shell);
        started = bool(shell->start(app::startUi));
    }
    // Looked up below the main window on every call, so it needs a window that still exists.
    app::UiLayer *layer() const { return shell->mainWindow()->findChild<app::UiLayer *>(); }
    // The welcome tab is left out, so an empty list means that no script is open, not that there
    // are no tabs.
    QStringList tabNames() const
    {
        QStringList names;
        editor::Workspace &ws = layer()->editor()->workspace();
        for (int i = 0; i < ws.count(); ++i)
            if (!ws.tab(i).welcome)
                names << ws.tab(i).file.name;
        return names;
    }
    // Null when there is no such widget. portableMarks relies on this for the edition without a
    // version label.
    template <typename T> T *find(const char *name) const
    {
        return shell->mainWindow()->findChild<T *>(QString::fromLatin1(name));
    }

    // Declared before the shell and therefore destroyed after it: the folder is still there while
    // the shell shuts down.
    QTemporaryDir data;
    std::unique_ptr<Shell> shell;
    bool started = false;
};

// Runs the event loop for the full time. It serves where a test expects nothing to happen, or
// where there is no single condition to wait for.
void settle(int ms = 200)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

class UiStartTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;

    // The same short script is written under any name, and an existing file is overwritten. The
    // folder belongs to the test object, so files stay there for the tests that follow.
    QString script(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\nNessun dorma\n");
        return path;
    }

private Q_SLOTS:
    void editorTakesTheQueueAtStartAndOnEachEvent()
    {
        const QString first = script(QStringLiteral("Tosca.ombrel"));
        const QString second = script(QStringLiteral("Turandot.ombrel"));
        Started s(false, {QStringLiteral("prog"), first});
        QVERIFY(s.started);
        // Open before the window first shows: its first frame holds the script.
        QCOMPARE(s.tabNames(), QStringList{QStringLiteral("Tosca.ombrel")});

        // A second file handed over while the program runs, as opposed to the first, which came
        // with the command line. It opens through the event loop, hence the retrying comparison.
        s.shell->handover().queueFiles({second});
        QTRY_COMPARE(s.tabNames(), (QStringList{QStringLiteral("Tosca.ombrel"), QStringLiteral("Turandot.ombrel")}));
        // take() gives back what is still queued. Nothing is left, so the editor has really
        // emptied the queue and not just read it.
        QCOMPARE(s.shell->pending().take(), QStringList());
    }

    // Files on the command line take the welcome screen's place; when none
    // of them opens, the welcome screen is there as at a start without any.
    void welcomeScreenOnlyWhenNoFileOpensAtStart_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("a script") << QStringList{QStringLiteral("Tosca.ombrel")}
                                  << QStringList{QStringLiteral("Tosca.ombrel")};
        // The leading dash marks a file that is not to be written; it is cut off before the path
        // is built. Aida.ombrel must not exist yet when this row runs:
        // duvarivozezaNeverTakesTheQueue writes it in the same folder, and runs later because Qt
        // Test follows the order of declaration.
        QTest::newRow("a missing file") << QStringList{QStringLiteral("-Aida.ombrel")} << QStringList();
        // This file does exist and holds the same script text as the others, so its name alone
        // sets it apart.
        QTest::newRow("no script") << QStringList{QStringLiteral("Aida.pdf")} << QStringList();
        QTest::newRow("a script and a missing file")
            << QStringList{QStringLiteral("-Aida.ombrel"), QStringLiteral("Tosca.ombrel")}
            << QStringList{QStringLiteral("Tosca.ombrel")};
    }
    void welcomeScreenOnlyWhenNoFileOpensAtStart()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, opened);
        QStringList args{QStringLiteral("prog")};
        for (const QString &name : names)
            args << (name.startsWith(QLatin1Char('-')) ? m_files.filePath(name.mid(1)) : script(name));
        Started s(false, args);
        QVERIFY(s.started);
        QCOMPARE(s.tabNames(), opened);
        editor::Workspace &ws = s.layer()->editor()->workspace();
        // With nothing opened the one tab is the welcome tab. A single script also gives a count
        // of 1, without a welcome tab beside it, so the next check is needed to tell the two cases
        // apart.
        QCOMPARE(ws.count(), opened.isEmpty() ? 1 : opened.size());
        QCOMPARE(ws.active()->welcome, opened.isEmpty());
        auto *welcome = s.find<QWidget>("welcome");
        QVERIFY(welcome);
        // isVisibleTo() answers as if the main window were shown, so the result does not depend on
        // whether it is on the screen yet. The welcome screen and the editor view must be exact
        // opposites.
        QCOMPARE(welcome->isVisibleTo(s.shell->mainWindow()), opened.isEmpty());
        QCOMPARE(s.layer()->editor()->workspace().view().isVisibleTo(s.shell->mainWindow()), !opened.isEmpty());
    }

    // The letter chosen in the settings is the one the editor writes in
    // once the window is up, whatever styling the start applies around it.
    void editorLetterFromTheSettingsSurvivesTheStart_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::newRow("smaller") << 12;
        QTest::newRow("larger") << 22;
    }
    void editorLetterFromTheSettingsSurvivesTheStart()
    {
        QFETCH(int, pixels);
        const QString path = script(QStringLiteral("Tosca.ombrel"));
        // Writes the chosen size before the start reads the settings. The environment variable
        // already points at the folder of this Started when `prepare` runs.
        Started s(false, {QStringLiteral("prog"), path}, [pixels](Shell &) {
            app::SettingsStore(qEnvironmentVariable("OMBREL_DATA_DIR")).set("settings", Json{{"font", pixels}});
        });
        QVERIFY(s.started);
        // Waits until the window is really on the screen and then lets the remaining events run,
        // since styling can still reach the widgets at that point.
        QVERIFY(QTest::qWaitForWindowExposed(s.shell->mainWindow()));
        settle();
        editor::EditorView &view = s.layer()->editor()->workspace().view();
        // The document and the widget each carry a font, and a style can change one without the
        // other, so both are compared.
        QCOMPARE(view.document()->defaultFont().pixelSize(), pixels);
        QCOMPARE(view.font().pixelSize(), pixels);
        // A change of theme styles every widget again.
        s.layer()->services().theme.setTheme(app::ThemeChoice::Dark);
        settle();
        QCOMPARE(view.document()->defaultFont().pixelSize(), pixels);
    }

    void duvarivozezaNeverTakesTheQueue()
    {
        const QString path = script(QStringLiteral("Aida.ombrel"));
        Started s(true, {QStringLiteral("prog"), path});
        QVERIFY(s.started);
        s.shell->handover().queueFiles({path});
        // Gives the interface time to take the queue if it were going to; the path still being
        // there afterwards is the result.
        settle();
        QCOMPARE(s.shell->pending().take(), QStringList{path}); // only the event's, not the command line's
    }

    void answersAfterTheWindowClosedAreDropped()
    {
        const QString path = script(QStringLiteral("Norma.ombrel"));
        Started s(false, {QStringLiteral("prog"), path}, [](Shell &shell) {
            // Replaces the command with one that replies at once with a folder, so there is a real
            // answer for the closing window to miss.
            shell.commands().add(QStringLiteral("portable_data_dir"), [](const Json &, CommandTable::Reply reply) {
                reply(Json("/opt/ombrel/ombrel-dados"));
            });
        });
        QVERIFY(s.started);
        // The start asked for the queue and the portable folder; the answers
        // are still on their way when the window goes.
        delete s.shell->mainWindow();
        // Lets the answers still under way arrive with the window gone. A reply that reached for
        // the destroyed layer would do so here.
        settle();
        QCOMPARE(s.shell->pending().take(), QStringList());
    }

    // The texts expected for both editions with a portable folder, without one, and for the editor
    // when the command fails. A failure must look like an ordinary installation, with no mark and
    // no tooltip.
    void portableMarks_data()
    {
        QTest::addColumn<bool>("duvarivozeza");
        QTest::addColumn<QString>("answer"); // a folder, "null" or "error"
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("welcomeVersion"); // empty: no welcome screen
        QTest::addColumn<QString>("tooltip");
        const QString folder = QStringLiteral("/media/pen/Ombrel/ombrel-dados");
        const QString tip = QStringLiteral("Modo portátil: definições, rascunhos e recentes ficam em ") + folder;
        QTest::newRow("editor, portable") << false << folder << "Ombrel Vadoduzi 0.11.0 · portátil"
                                          << "Versão 0.11.0 · portátil" << tip;
        QTest::newRow("editor, installed") << false << "null" << "Ombrel Vadoduzi 0.11.0" << "Versão 0.11.0" << "";
        QTest::newRow("editor, command failing") << false << "error" << "Ombrel Vadoduzi 0.11.0" << "Versão 0.11.0"
                                                 << "";
        QTest::newRow("Duvarivozeza, portable") << true << folder << "Ombrel Duvarivozeza 1.2.0 · portátil" << ""
                                                << tip;
        QTest::newRow("Duvarivozeza, installed") << true << "null" << "Ombrel Duvarivozeza 1.2.0" << "" << "";
    }
    void portableMarks()
    {
        QFETCH(bool, duvarivozeza);
        QFETCH(QString, answer);
        QFETCH(QString, application);
        QFETCH(QString, welcomeVersion);
        QFETCH(QString, tooltip);
        bool asked = false;
        // The replaced command keeps references to `asked` and `answer`, which are declared before
        // `s` and so outlive the shell that calls it.
        Started s(duvarivozeza, {QStringLiteral("prog")}, [&](Shell &shell) {
            shell.commands().add(QStringLiteral("portable_data_dir"), [&](const Json &, CommandTable::Reply reply) {
                asked = true;
                // A reply with a QString is a failure and one with a Json is a result. The word
                // "null" becomes a JSON null, the answer of an installed program.
                if (answer == QLatin1String("error"))
                    reply(QStringLiteral("sem acesso"));
                else
                    reply(answer == QLatin1String("null") ? Json(nullptr) : Json(answer.toStdString()));
            });
        });
        QVERIFY(s.started);
        QVERIFY(asked);
        settle(100);
        auto *label = s.find<QLabel>("sApp");
        QVERIFY(label);
        // The mark is added when the command's answer arrives, so the text is waited for; the
        // tooltip is compared only after it.
        QTRY_COMPARE(label->text(), application);
        QCOMPARE(label->toolTip(), tooltip);
        QVERIFY(label->isVisible());
        auto *version = s.find<QLabel>("wVersion");
        // A missing label counts as an empty text, which is what the Duvarivozeza rows expect.
        QCOMPARE(version ? version->text() : QString(), welcomeVersion);
    }

    void applicationLabelOnlyOnTheWelcomeScreen()
    {
        Started s(false);
        QVERIFY(s.started);
        auto *app = s.find<QLabel>("sApp");
        auto *profile = s.find<QLabel>("sProf");
        // A child of a hidden window is never visible, so the window has to be up before the
        // labels are compared.
        QTRY_VERIFY(s.shell->mainWindow()->isVisible());
        QVERIFY(app->isVisible());
        QVERIFY(!profile->isVisible());

        // A new script takes the place of the welcome screen within the click itself, so the
        // labels are checked without waiting.
        s.find<QPushButton>("wNew")->click();
        QVERIFY(!app->isVisible());
        QVERIFY(profile->isVisible());
    }
};

QTEST_MAIN(UiStartTest)
#include "tst_ui_start.moc"
