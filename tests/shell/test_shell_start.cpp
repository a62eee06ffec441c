/*
 * Drives a Shell inside the test process, from its arguments to its closing window. Each test
 * builds its own from an edition's config; start then hands a callback the Native with the main
 * window, and that callback stands in for the UI layer. Later input comes as Qt events or as a
 * second start's arguments, and command answers arrive through the event loop, so the tests keep
 * it turning while they wait.
 */
#include "shell/DataDir.h"
#include "shell/MainWindow.h"
#include "shell/Native.h"
#include "shell/Shell.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::shell;

namespace {

// Asks for the pending files as the UI layer would, and turns the event loop until the answer
// comes or five seconds pass. Taking empties the queue, so a second call returns only what arrived
// in between. An error answer would make std::get throw.
QStringList takeAll(Shell &shell)
{
    QStringList paths;
    bool answered = false;
    shell.commands().call(QStringLiteral("take_pending_files"), Json::object(),
                          [&](CommandTable::Answer a) {
        answered = true;
        for (const Json &p : std::get<Json>(a))
            paths << QString::fromStdString(p.get<std::string>());
    });
    QDeadlineTimer deadline(5000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return paths;
}

} // namespace

class TestShellStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;

private Q_SLOTS:
    // QTest runs this before the first test, so the variable is set before any Shell is built.
    void initTestCase() { qputenv("OMBREL_DATA_DIR", m_data.path().toUtf8()); }

    void unknownCommandFailsAsynchronously()
    {
        Shell shell(vadoduziConfig(), {QStringLiteral("x")});
        bool answered = false;
        CommandTable::Answer answer;
        shell.commands().call(QStringLiteral("nao_existe"), Json::object(), [&](CommandTable::Answer a) {
            answered = true;
            answer = a;
        });
        QVERIFY(!answered); // never before the call returns
        QTRY_VERIFY(answered);
        // An answer holds either Json or, for an error, a QString; the message names the unknown
        // command.
        QVERIFY(CommandTable::isError(answer));
        QVERIFY(std::get<QString>(answer).contains(QLatin1String("nao_existe")));
    }

    void portableDataDirIsNullWithoutPortableFolder()
    {
        Shell shell(vadoduziConfig(), {QStringLiteral("x")});
        // Starts as something other than null, so only the answer can make the check pass.
        Json value = "unset";
        shell.commands().call(QStringLiteral("portable_data_dir"), Json::object(),
                              [&](CommandTable::Answer a) { value = std::get<Json>(a); });
        QTRY_VERIFY(value.is_null());
    }

    void portableFolderBesideTheExecutable_data()
    {
        QTest::addColumn<QString>("beside"); // what "ombrel-dados" is: "folder", "file" or nothing
        QTest::addColumn<bool>("portable");
        QTest::newRow("folder beside the executable") << "folder" << true;
        QTest::newRow("plain file of that name") << "file" << false;
        QTest::newRow("nothing there") << "" << false;
    }
    // The name alone is not enough: the entry must be a folder, and otherwise the result is an
    // empty string.
    void portableFolderBesideTheExecutable()
    {
        QFETCH(QString, beside);
        QFETCH(bool, portable);
        QTemporaryDir exeDir;
        const QString data = exeDir.filePath(QStringLiteral("ombrel-dados"));
        if (beside == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(data));
        if (beside == QLatin1String("file")) {
            QFile f(data);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(portableDataDirBeside(exeDir.path()), portable ? data : QString());
        QCOMPARE(portableDataDirBeside(QString()), QString()); // no executable path
    }

    void missingMainWindowEntryFailsStart()
    {
        AppConfig config = vadoduziConfig();
        config.windows.clear();
        Shell shell(config, {QStringLiteral("x")});
        bool uiStarted = false;
        // The start has to fail before it calls the callback or makes a window; both are checked
        // below.
        const Status started = shell.start([&](Native &) { uiStarted = true; });
        QVERIFY(!started);
        QCOMPARE(started.error(), QStringLiteral("falta a janela main em ") + config.name);
        QVERIFY(!uiStarted);
        QVERIFY(!shell.mainWindow());
    }

    void editorHandsCommandLineFilesToTheWindowBeforeItShows()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("a.ombrel"));
        QFile(script).open(QIODevice::WriteOnly);
        // Only the script gets through: "prog" is the program itself, "--x" an option, falta.txt
        // does not exist and the last argument is a folder.
        Shell shell(vadoduziConfig(), {QStringLiteral("prog"), QStringLiteral("--x"), script,
                                       dir.filePath(QStringLiteral("falta.txt")), dir.path()});
        int events = 0;
        shell.events().listen(QStringLiteral("main"), QStringLiteral("open-files"), [&](const Json &) { ++events; });
        bool hidden = false;
        QStringList atStart;
        // The callback runs inside start, so its locals are filled when start returns. A failing
        // QCOMPARE leaves only the callback, but still fails the test.
        QVERIFY(shell.start([&](Native &n) {
            hidden = !n.mainWindow.isVisible();
            atStart = n.filesAtStart;
            QCOMPARE(n.edition, Edition::Vadoduzi);
            QCOMPARE(n.mainWindow.windowTitle(), QStringLiteral("Ombrel Vadoduzi"));
            // The configured sizes, unless the screen is smaller (this one is
            // 800×800): then the window, and its minimum, keep to the screen.
            const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
            // boundedTo takes the smaller width and height separately: on 800×800 the size
            // 1440×900 becomes 800×800, and the minimum 900×560 becomes 800×560.
            QCOMPARE(n.mainWindow.size(), QSize(1440, 900).boundedTo(room));
            QCOMPARE(n.mainWindow.minimumSize(), QSize(900, 560).boundedTo(room));
        }).ok());
        QVERIFY(hidden);
        QCOMPARE(atStart, QStringList{script});
        // Files handed over at start must not stay pending or be announced by an event as well, or
        // they would be opened twice.
        QCOMPARE(takeAll(shell), QStringList());
        QCOMPARE(events, 0);
    }

    void duvarivozezaIgnoresCommandLineAndRemovesOldExecutable()
    {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        // completeBaseName drops only the last suffix, so "a.b.exe" gives "a.b.old".
        const QString old = exe.dir().filePath(exe.completeBaseName() + QLatin1String(".old"));
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The argument is a file that exists, so the empty list below is due to the edition and
        // not to a missing file.
        Shell shell(duvarivozezaConfig(), {QStringLiteral("prog"), QCoreApplication::applicationFilePath()});
        QVERIFY(shell.start([](Native &n) {
            QCOMPARE(n.edition, Edition::Duvarivozeza);
            QVERIFY(n.filesAtStart.isEmpty());
        }).ok());
        QVERIFY(!QFile::exists(old));
        QCOMPARE(takeAll(shell), QStringList());
        QCOMPARE(shell.mainWindow()->windowTitle(), QStringLiteral("Ombrel Duvarivozeza"));
    }

    void watchdogShowsAWindowTheLayerNeverShowed()
    {
        Shell shell(vadoduziConfig(), {QStringLiteral("prog")});
        // Set before start, and far shorter than the three seconds waited below.
        shell.watchdogDelay = std::chrono::milliseconds(150);
        QVERIFY(shell.start([](Native &) {}).ok());
        // The callback showed nothing, so the window may appear only through the delay.
        QVERIFY(!shell.mainWindow()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(shell.mainWindow()->isVisible(), 3000);
    }

    void openDocumentRequestsBeforeTheLayerListensAreKept()
    {
        Shell shell(vadoduziConfig(), {QStringLiteral("prog")});
        // The system may send them before the window even exists.
        QFileOpenEvent first(QUrl(QStringLiteral("file:///tmp/um%20dois.ombrel")));
        QFileOpenEvent web(QUrl(QStringLiteral("https://exemplo.pt/a.ombrel")));
        QFileOpenEvent second(QUrl(QStringLiteral("file:///tmp/tres.txt")));
        // The Shell is built but not started, so it must already be catching the application's
        // events.
        QCoreApplication::sendEvent(qApp, &first);
        QCoreApplication::sendEvent(qApp, &web);
        QVERIFY(shell.start([](Native &) {}).ok());
        QCoreApplication::sendEvent(qApp, &second);
        // Order is kept across the start, %20 is decoded to a space, and the web address is
        // dropped because it is no local file. The test creates neither file, so these paths are
        // not required to exist.
        QCOMPARE(takeAll(shell), (QStringList{QStringLiteral("/tmp/um dois.ombrel"), QStringLiteral("/tmp/tres.txt")}));
    }

    void quitRequestBecomesARefusableCloseRequest()
    {
        Shell shell(vadoduziConfig(), {QStringLiteral("prog")});
        int asked = 0;
        bool allow = false;
        QVERIFY(shell.start([&](Native &n) {
            // The handler reads allow by reference, so the test can change the reply between the
            // two requests.
            n.mainWindow.setCloseRequestHandler([&] { ++asked; return allow; });
            n.mainWindow.show();
        }).ok());
        // QPointer turns null when the window is destroyed, which is how the end of the test sees
        // it go.
        QPointer<MainWindow> window = shell.mainWindow();

        QEvent quit(QEvent::Quit); // as the platform or the menu's Quit sends it
        QVERIFY(QCoreApplication::sendEvent(qApp, &quit));
        // Waited for, since the close request need not be made while the event is being sent.
        QTRY_COMPARE(asked, 1);
        QVERIFY(window); // refused: still running
        QVERIFY(window->isVisible());

        allow = true;
        QCoreApplication::sendEvent(qApp, &quit);
        QTRY_COMPARE(asked, 2);
        QTRY_VERIFY(!window); // closed and destroyed
    }

    void secondStartBringsWindowForwardAndResolvesItsPaths()
    {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("b.ombrel"))).open(QIODevice::WriteOnly);
        Shell shell(vadoduziConfig(), {QStringLiteral("prog")});
        QVERIFY(shell.start([](Native &n) { n.mainWindow.show(); }).ok());
        shell.mainWindow()->showMinimized();
        // Empties the queue, so that what is read next can only come from the second start.
        takeAll(shell);

        // Relative to the second process's folder, not ours.
        shell.receiveSecondStart({QStringLiteral("prog"), QStringLiteral("b.ombrel"), QStringLiteral("-n")}, dir.path());
        // The program name and "-n" are left out, and the relative name is joined to the folder
        // passed along with the arguments.
        QCOMPARE(takeAll(shell), QStringList{dir.filePath(QStringLiteral("b.ombrel"))});
        QVERIFY(!shell.mainWindow()->isMinimized());

        // A second start without files is valid and queues nothing.
        shell.receiveSecondStart({QStringLiteral("prog")}, dir.path());
        QCOMPARE(takeAll(shell), QStringList());
    }
};

// These tests show windows and read the screen, so they need the full application object that this
// macro creates.
QTEST_MAIN(TestShellStart)
#include "test_shell_start.moc"
