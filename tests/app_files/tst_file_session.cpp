/*
 * Drives a FileSession through opening, saving, presenting, draft keeping and closing, with real
 * files in a temporary folder and scripted answers in place of dialogs. A test queues its answers,
 * calls the session, then checks the tabs, the bytes on disk and the messages the fixture
 * recorded. Answers to questions arrive on a later turn of the event loop, so a test must let the
 * loop run before it looks at their effect. DiskWatch works on the same session and shares the
 * fixture's queue of answers, and its checks are called by hand.
 */
#include "services/SettingsStore.h"
#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/Drafts.h"
#include "files/FileDialogs.h"
#include "files/RecentFiles.h"
#include "files/Versions.h"
#include "app/files/DiskWatch.h"
#include "app/files/FileSession.h"
#include "app/files/TabNames.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "script/Slides.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <vector>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;
using namespace ombrel::files;

namespace {

// Swallows what the workspace and its view tell their host. The callbacks of confirm and prompt
// are not called, so a question sent this way stays open; the questions under test go through the
// Fixture's callbacks instead.
class QuietHost : public editor::EditorHost {
public:
    void status(const QString &) override {}
    void alert(const QString &, std::function<void()>) override {}
    void confirm(const QString &, const QString &, const QString &, bool, std::function<void(bool)>) override {}
    void prompt(const QString &, const QString &, std::function<void(std::optional<QString>)>) override {}
};

// Plays the user at the file dialogs: each call takes the next queued answer, and an empty queue
// means the dialog was cancelled. A test that forgets to queue a path therefore sees a cancelled
// dialog and does not hang.
class ScriptedDialogs : public FileDialogs {
public:
    std::deque<QStringList> opens;
    std::deque<std::optional<QString>> saves;
    QStringList proposals;

    QStringList openFiles(const QList<FileFilter> &) override
    {
        if (opens.empty())
            return {};
        auto a = opens.front();
        opens.pop_front();
        return a;
    }
    // Has no queue of its own: the test of the present dialog feeds its pick through `opens`.
    std::optional<QString> openFile(const FileFilter &) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString &proposal, const FileFilter &) override
    {
        // Noted before the answer is looked up, so a test can check the proposed name of a dialog
        // that is then cancelled.
        proposals << proposal;
        if (saves.empty())
            return std::nullopt;
        auto a = saves.front();
        saves.pop_front();
        return a;
    }
};

// A file that cannot be opened gives empty bytes, so a comparison with known content fails instead
// of stopping the program.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Replaces the whole content. The file is closed when the function returns, so the session finds
// the bytes on disk. Missing folders are not created; tests that need one make it first.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A photograph-like PNG of about 100 KB: noise does not compress.
QByteArray photo()
{
    // 185 x 185 pixels at 3 bytes each are 102675 bytes, and noise keeps the PNG near that size.
    // The fixed seed gives the same picture on every run.
    QImage image(185, 185, QImage::Format_RGB32);
    QRandomGenerator random(21);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Appends at the end of the script as typed input, through the document's own edit call, which is
// what makes the tab dirty. Text meant as a new caption has to bring its own blank line, hence the
// leading "\n\n" in many calls.
void type(editor::Tab &tab, const QString &text)
{
    tab.doc->edit(editor::Origin::Input, [&](QTextCursor &c) {
        c.movePosition(QTextCursor::End);
        c.insertText(text);
    });
}

} // namespace

class TestFileSession : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared first and so destroyed last: the store and the session are gone before the
        // folder is removed.
        QTemporaryDir dir;
        QuietHost host;
        editor::EditorView view;
        // Refers to the view and the host, which must therefore be declared above it.
        editor::Workspace ws{view, host};
        // The store gets a subfolder, so its own files do not mix with the scripts a test writes
        // into `dir`.
        app::SettingsStore store{dir.filePath(QStringLiteral("dados"))};
        ScriptedDialogs dialogs;
        FS fs{&dialogs};
        QStringList statuses, alerts, confirms, log;
        // Answers to yes/no questions, taken from the front, true for the first button.
        std::deque<bool> answers;
        // Built after everything it is handed by reference. Its callbacks also use members
        // declared further down, such as `choices` and `presenting`, so they may only be called
        // once the whole fixture exists.
        FileSession session{{ws, store, fs,
                             [this](const QString &s) { statuses << s; },
                             [this](const QString &s) { alerts << s; },
                             confirmAnswers(),
                             [this](const QString &s) { log << s; },
                             [this](const QString &c, const QString &e) { log << c + QStringLiteral(": ") + e; },
                             [this](const QString &m, const QStringList &buttons, std::function<void(int)> answer) {
                                 // Kept as "question [first|second]", so one string comparison
                                 // checks the wording, the buttons and their order.
                                 choices << m + QStringLiteral(" [") + buttons.join(QLatin1Char('|')) + QLatin1Char(']');
                                 // The answer is the index of the button, and -1 stands for
                                 // closing the question without choosing.
                                 const int chosen = choiceAnswers.empty() ? -1 : choiceAnswers.front();
                                 if (!choiceAnswers.empty())
                                     choiceAnswers.pop_front();
                                 // Posted to the event loop, as a real dialog answers after the
                                 // call has returned. Code that counted on an answer inside the
                                 // call would fail here.
                                 QMetaObject::invokeMethod(qApp, [answer, chosen] { answer(chosen); }, Qt::QueuedConnection);
                             },
                             [this] { return presenting; },
                             [this](const PresentRequest &r) { presented << r; },
                             [this](std::function<void()> task) {
                                 if (beforeFirstPicture)
                                     afterFirstPicture.push_back(std::move(task));
                                 else
                                     task();
                             }}};
        // Tasks held as the window holds them until its first picture.
        bool beforeFirstPicture = false;
        // Filled while beforeFirstPicture is true; a test runs the tasks itself, to choose the
        // moment when the picture has appeared.
        std::vector<std::function<void()>> afterFirstPicture;
        QStringList choices;
        std::deque<int> choiceAnswers;
        bool presenting = false;
        QList<PresentRequest> presented;
        QString path(const QString &name) { return dir.filePath(name); }
        // Confirm questions answered from `answers` (no when empty), on a later turn.
        std::function<void(const QString &, const QString &, const QString &, std::function<void(bool)>)> confirmAnswers()
        {
            return [this](const QString &m, const QString &ok, const QString &cancel, std::function<void(bool)> answer) {
                confirms << m + QStringLiteral(" [") + ok + QLatin1Char('|') + cancel + QLatin1Char(']');
                // Taken when the question is asked, not when the answer is delivered, so a test
                // may refill `answers` between two questions.
                const bool yes = !answers.empty() && answers.front();
                if (!answers.empty())
                    answers.pop_front();
                QMetaObject::invokeMethod(qApp, [answer, yes] { answer(yes); }, Qt::QueuedConnection);
            };
        }
    };

private Q_SLOTS:
    void newScriptIsSavedWithCrLfWithoutBomAndBecomesClean()
    {
        Fixture f;
        f.session.newTab();
        editor::Tab &tab = *f.ws.active();
        type(tab, QStringLiteral("\n\nOlá, mundo"));
        QVERIFY(tab.isDirty());
        f.dialogs.saves.push_back(f.path(QStringLiteral("Nova.ombrel")));
        f.session.save(false);
        // A script that was never saved is proposed under its tab name with no folder.
        QCOMPARE(f.dialogs.proposals, QStringList{QStringLiteral("Sem título.ombrel")});
        const QByteArray bytes = readAll(f.path(QStringLiteral("Nova.ombrel")));
        QVERIFY(bytes.contains("Olá, mundo"));
        QVERIFY(bytes.contains("\r\n"));
        // A doubled CR would mean that line ends already turned into CRLF were converted a second
        // time.
        QVERIFY(!bytes.contains("\r\r"));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!tab.isDirty());
        QCOMPARE(tab.file.name, QStringLiteral("Nova.ombrel"));
        // The tab is now linked to the path, so the save further down needs no dialog; the queue
        // of answers is empty by then.
        QCOMPARE(tab.handle, f.path(QStringLiteral("Nova.ombrel")));
        QCOMPARE(f.statuses.last(), QStringLiteral("Guardado: Nova.ombrel"));
        QCOMPARE(RecentFiles::fromJson(f.store.get("recent", nullptr)).entries().first().path, tab.handle);
        QCOMPARE(listVersions(tab.handle, tab.file.name).size(), 1);
        QCOMPARE(f.session.windowTitle(QStringLiteral("Ombrel Vadoduzi")), QStringLiteral("Nova.ombrel — Ombrel Vadoduzi"));

        // A save adds a version only when there is something new to keep, so saving repeatedly
        // does not fill the list with equal copies.
        f.session.save(false); // nothing changed: still one version
        QCOMPARE(listVersions(tab.handle, tab.file.name).size(), 1);
        type(tab, QStringLiteral("!"));
        QCOMPARE(f.session.windowTitle(QStringLiteral("Ombrel Vadoduzi")), QStringLiteral("• Nova.ombrel — Ombrel Vadoduzi"));
    }

    void cancelledSaveChangesNothing()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("x"));
        // An explicit cancel. It must not be treated as a failed write: no alert, no link to a
        // file, and the text stays unsaved.
        f.dialogs.saves.push_back(std::nullopt);
        f.session.save(false);
        QVERIFY(f.ws.active()->isDirty());
        QVERIFY(f.ws.active()->handle.isEmpty());
        QVERIFY(f.alerts.isEmpty());
    }

    void failedWriteLeavesTheTabDirtyAndSaysWhy()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("x"));
        // The folder does not exist, so the write itself fails after the user has chosen a name.
        // The tab must stay dirty, or closing it would lose the text without a question.
        f.dialogs.saves.push_back(f.path(QStringLiteral("nao/existe/A.ombrel")));
        f.session.save(false);
        QVERIFY(f.ws.active()->isDirty());
        QCOMPARE(f.alerts.size(), 1);
        QVERIFY2(f.alerts[0].startsWith(QStringLiteral("Não foi possível guardar: ")), qPrintable(f.alerts[0]));
    }

    void firstSaveOverOtherContentKeepsTheInitialVersion()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Tosca.txt"));
        writeAll(file, "Vissi d'arte\r\n");
        f.session.openPaths({file});
        type(*f.ws.active(), QStringLiteral("\r\n\r\nvissi d'amore"));
        // The tab is linked to the file, so this writes over it without a dialog.
        f.session.save(false);
        const auto versions = listVersions(file, QStringLiteral("Tosca.txt"));
        // One save gives two versions: the text just written, and before it the content the file
        // had when no version of it existed. The list runs from newest to oldest, so the initial
        // one is at index 1.
        QCOMPARE(versions.size(), 2);
        QCOMPARE(versions[1].label, QStringLiteral("versão inicial"));
    }

    void openingReplacesOnlyAnUntouchedNewTab()
    {
        Fixture f;
        f.session.newTab();
        writeAll(f.path(QStringLiteral("A.ombrel")), "a\n");
        writeAll(f.path(QStringLiteral("B.ombrel")), "b\n");
        // Three paths but two tabs: A takes the place of the untouched new tab, B is added after
        // it, and C.docx is passed over although no such file was even written.
        f.session.openPaths({f.path(QStringLiteral("A.ombrel")), f.path(QStringLiteral("B.ombrel")),
                             f.path(QStringLiteral("C.docx"))});
        QCOMPARE(f.ws.count(), 2);
        QCOMPARE(f.ws.tab(0).file.name, QStringLiteral("A.ombrel"));
        QCOMPARE(f.ws.tab(1).file.name, QStringLiteral("B.ombrel"));
        QVERIFY(f.alerts.isEmpty()); // the .docx is skipped without a word
    }

    void focoCueFileBecomesADirtyConvertedTabSavedBesideItsSource()
    {
        Fixture f;
        const QString cue = f.path(QStringLiteral("Carmen.FOCON.dat"));
        QByteArray bytes("V200", 4);
        // Appended as a single char, because a plain string literal would end at the zero byte.
        // The result is 4 + 1 + 64 = 69 bytes.
        bytes.append('\0');
        bytes.append(QByteArray(64, '\0'));
        writeAll(cue, bytes);
        // Cue files come through the open dialog, which reads them at once.
        f.session.openFiles({PickedFile{cue, QStringLiteral("Carmen.FOCON.dat"), bytes, 0}});
        QVERIFY(f.ws.active());
        editor::Tab &tab = *f.ws.active();
        QCOMPARE(tab.file.name, QStringLiteral("Carmen_convertido.ombrel"));
        QVERIFY(tab.isDirty());
        // No handle, since the tab holds a conversion and not the cue file. A plain save cannot
        // write over the source by mistake.
        QVERIFY(tab.handle.isEmpty());
        f.session.save(true); // even "Guardar como…" proposes the source folder
        QCOMPARE(f.dialogs.proposals, QStringList{f.path(QStringLiteral("Carmen_convertido.ombrel"))});
        QCOMPARE(readAll(cue), bytes); // the source is never changed
    }

    void saveAsOfATxtProposesOmbrel()
    {
        Fixture f;
        writeAll(f.path(QStringLiteral("Aida.txt")), "x\n");
        f.session.openPaths({f.path(QStringLiteral("Aida.txt"))});
        // No answer is queued, so the dialog is cancelled after its proposal has been noted. The
        // extension changes from .txt to .ombrel even though the tab is linked to the .txt.
        f.session.save(true);
        QCOMPARE(f.dialogs.proposals, QStringList{QStringLiteral("Aida.ombrel")});
    }

    void draftsHoldOnlyTheTabsDirtyNow()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("um"));
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("dois"));
        f.session.writeDrafts();
        QCOMPARE(f.session.storedDrafts().size(), 2);

        f.dialogs.saves.push_back(f.path(QStringLiteral("Dois.ombrel")));
        // Saves the second tab, the active one. The check after it calls no writeDrafts(), so the
        // save itself must take the tab out of the stored drafts.
        f.session.save(false);
        QCOMPARE(f.session.storedDrafts().size(), 1);
        QVERIFY(f.session.storedDrafts()[0].text.contains(QLatin1String("um")));

        // The timer writes them after two quiet seconds.
        type(f.ws.tab(1), QStringLiteral("três"));
        // Nothing here writes drafts by hand. The limit of 4000 ms leaves room beyond the two
        // quiet seconds, and the count goes from 1 back to 2.
        QTRY_COMPARE_WITH_TIMEOUT(f.session.storedDrafts().size(), 2, 4000);
    }

    void restoredDraftsAreDirtyUnlinkedTabs()
    {
        Fixture f;
        // The tab takes over the id and the line ending of the draft. Without a handle the next
        // save has to ask where to go, so a recovered text does not silently replace the file it
        // once came from.
        f.session.restoreDrafts({Draft{QStringLiteral("abc"), QStringLiteral("Perdido.ombrel"), false,
                                       QStringLiteral("texto"), QStringLiteral("\n"), true, 1}});
        editor::Tab &tab = *f.ws.active();
        QCOMPARE(tab.file.name, QStringLiteral("Perdido.ombrel"));
        QCOMPARE(tab.id, QStringLiteral("abc"));
        QVERIFY(tab.isDirty());
        QVERIFY(tab.handle.isEmpty());
        QCOMPARE(tab.file.eol, QStringLiteral("\n"));
    }

    // The dialogs of a tab start where its script lives: its own file, or
    // the one a recovered draft or a conversion came from.
    void dialogsStartInTheScriptsFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("opened file") << QStringLiteral("opened");
        QTest::newRow("recovered draft of an opened file") << QStringLiteral("draft");
        QTest::newRow("converted cue file") << QStringLiteral("converted");
        QTest::newRow("new script") << QStringLiteral("new");
    }
    // Each row reaches a tab by another way and then asks for its start folder. A new script has
    // none, so its expected value is the empty string.
    void dialogsStartInTheScriptsFolder()
    {
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("Ópera/Tosca")));
        const QString folder = f.path(QStringLiteral("Ópera/Tosca"));
        const QString script = folder + QStringLiteral("/Tosca.ombrel");
        writeAll(script, "Um\n");
        QString expected = folder;
        if (how == u"opened") {
            f.session.openPaths({script});
        } else if (how == u"draft") {
            f.session.openPaths({script});
            type(*f.ws.active(), QStringLiteral("mudado"));
            f.session.writeDrafts();
            const QList<Draft> drafts = f.session.storedDrafts();
            // The next start, after a crash, brings back what this run kept.
            Fixture after;
            after.session.restoreDrafts(drafts);
            QCOMPARE(drafts.size(), 1);
            QCOMPARE(FileSession::startFolder(*after.ws.active()), expected);
            // The restored tab still knows the full path of its script, but only as a suggestion
            // for the dialog.
            QCOMPARE(after.ws.active()->suggest, script);
            // This row has checked the tab in `after`; the common check at the end looks at the
            // tab in `f`.
            return;
        } else if (how == u"converted") {
            const QString cue = folder + QStringLiteral("/Tosca.FOCON.dat");
            QByteArray bytes("V200", 4);
            bytes.append('\0');
            bytes.append(QByteArray(64, '\0'));
            writeAll(cue, bytes);
            f.session.openFiles({PickedFile{cue, QStringLiteral("Tosca.FOCON.dat"), bytes, 0}});
        } else {
            f.session.newTab();
            expected.clear();
        }
        QCOMPARE(FileSession::startFolder(*f.ws.active()), expected);
    }

    // Tabs of one name are told apart wherever the name is shown.
    void tabsOfOneNameAreToldApart_data()
    {
        QTest::addColumn<QStringList>("names");     // "name|folder" per tab
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("different names") << QStringList{"A.ombrel|/p/x", "B.ombrel|/p/x"}
                                         << QStringList{"A.ombrel", "B.ombrel"};
        QTest::newRow("one name in two folders") << QStringList{"Tosca.ombrel|/p/Ensaio", "Tosca.ombrel|/p/Estreia"}
                                                 << QStringList{"Tosca.ombrel · Ensaio", "Tosca.ombrel · Estreia"};
        // The last folder name is the same in both, so it would not tell them apart and the full
        // path is shown.
        QTest::newRow("folders of one name") << QStringList{"Tosca.ombrel|/a/Tosca", "Tosca.ombrel|/b/Tosca"}
                                             << QStringList{"Tosca.ombrel · /a/Tosca", "Tosca.ombrel · /b/Tosca"};
        // With no folder to show, the second tab gets a number; the first keeps its plain name.
        QTest::newRow("two new scripts") << QStringList{"Sem título.ombrel|", "Sem título.ombrel|"}
                                         << QStringList{"Sem título.ombrel", "Sem título.ombrel (2)"};
        // Both means together: the folder separates x from y, and the number separates the two
        // tabs of the same file in x.
        QTest::newRow("a file open twice and one elsewhere")
            << QStringList{"Tosca.ombrel|/p/x", "Tosca.ombrel|/p/x", "Tosca.ombrel|/p/y"}
            << QStringList{"Tosca.ombrel · x", "Tosca.ombrel · x (2)", "Tosca.ombrel · y"};
    }
    void tabsOfOneNameAreToldApart()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, shown);
        QList<TabNameSource> tabs;
        for (const QString &n : names)
            tabs << TabNameSource{n.section(QLatin1Char('|'), 0, 0), n.section(QLatin1Char('|'), 1)};
        QCOMPARE(shownTabNames(tabs), shown);
    }

    // A PowerPoint made from the open script comes in under a name of its
    // own: the close question and the first save then name it, not the script.
    void anImportedPowerPointNeverTakesAnOpenScriptsName()
    {
        Fixture f;
        const QByteArray tosca = "#= Título: Tosca\n\nUm\n\nDois\n";
        writeAll(f.path(QStringLiteral("Tosca.ombrel")), tosca);
        f.session.openPaths({f.path(QStringLiteral("Tosca.ombrel"))});
        // Builds a real presentation from the script that is open, so that the import below meets
        // the clash of names it would meet in use.
        const exchange::ExportSource s =
            exchange::exportSource(QString::fromUtf8(tosca), QStringLiteral("Tosca.ombrel"), QStringLiteral("\n"), false);
        exchange::PptxOptions options;
        options.stamp = QDateTime::currentDateTime();
        const QByteArray pptx =
            exchange::buildPptx(script::pptxItems(s.blocks, true, false), exchange::coverLinesOf(s.blocks), options)->bytes;
        const QString ref = f.path(QStringLiteral("Tosca.pptx"));
        writeAll(ref, pptx);
        f.session.openFiles({PickedFile{ref, QStringLiteral("Tosca.pptx"), pptx, 0}});
        // Checked first, so that a failed import shows its own message and not just a wrong number
        // of tabs.
        QVERIFY2(f.alerts.isEmpty(), qPrintable(f.alerts.join(QLatin1Char('\n'))));
        QCOMPARE(f.ws.count(), 2);
        QCOMPARE(f.ws.active()->file.name, QStringLiteral("Tosca (importado).ombrel"));
        // The proposed path lies beside the .pptx and carries the new name, so accepting it does
        // not overwrite the open Tosca.ombrel.
        QCOMPARE(f.ws.active()->suggest, f.path(QStringLiteral("Tosca (importado).ombrel")));
        QCOMPARE(f.session.windowTitle(QStringLiteral("Ombrel Vadoduzi")),
                 QStringLiteral("• Tosca (importado).ombrel — Ombrel Vadoduzi"));
        // No answer is queued, so the question is answered with no. Its text is recorded during
        // the call, which is why it can be checked without waiting.
        f.session.closeTab(f.ws.activeIndex());
        QCOMPARE(f.confirms.size(), 1);
        QVERIFY2(f.confirms.first().startsWith(QStringLiteral("\"Tosca (importado).ombrel\" tem alterações")),
                 qPrintable(f.confirms.first()));
    }

    void quittingWithUnsavedWorkAsksAndWritesDrafts()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("por guardar"));
        bool closed = false;
        f.answers = {false};
        // False means "not now": the question is open, and the callback does the closing if the
        // user agrees.
        QVERIFY(!f.session.closeRequest([&] { closed = true; }));
        QCOMPARE(f.session.storedDrafts().size(), 1); // written at once
        QVERIFY(f.confirms.last().endsWith(QLatin1String("[Sair|Voltar]")));
        // Gives the queued answer time to arrive. Without it `closed` would be false simply
        // because nothing had run yet.
        QTest::qWait(50);
        QVERIFY(!closed); // "Voltar"

        f.answers = {true};
        // Still false although the answer will be yes, since that answer comes after the call has
        // returned.
        QVERIFY(!f.session.closeRequest([&] { closed = true; }));
        QTRY_VERIFY(closed);
    }

    void closingADirtyTabAsksFirst()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("x"));
        f.answers = {false};
        f.session.closeTab(f.ws.activeIndex());
        QTest::qWait(50);
        QCOMPARE(f.ws.count(), 1);
        QVERIFY(f.confirms.last().startsWith(QStringLiteral("\"Sem título.ombrel\" tem alterações não guardadas.")));
        f.answers = {true};
        f.session.closeTab(f.ws.activeIndex());
        QTRY_VERIFY(!f.ws.scriptOpen()); // the welcome screen
        // The workspace does not end up empty: the closed tab gives way to a welcome tab, so the
        // count stays at 1.
        QCOMPARE(f.ws.count(), 1);
        QVERIFY(f.ws.active()->welcome);
    }

    void sameNameTabRefreshedWhenCleanLeftAloneWhenDirty()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Norma.ombrel"));
        // The header lines belong to the file and not to the tab's text. With them the tab is
        // clean after loading, which the refresh in place depends on.
        writeAll(file, "#% Formato: 2\n#% Numeração: 5 em 5\n\nCasta diva\n");
        f.session.openPaths({file});
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("outro"));
        const QString id = f.ws.tab(0).id;

        writeAll(file, "#% Formato: 2\n#% Numeração: 5 em 5\n\nCasta diva, che inargenti\n");
        // The clean tab takes the new content, keeps its id and becomes the active one, although
        // "outro" was active before.
        f.session.openPaths({file});
        QCOMPARE(f.ws.count(), 2);
        QCOMPARE(f.ws.activeIndex(), 0);
        QCOMPARE(f.ws.tab(0).id, id); // in place
        QCOMPARE(f.ws.tab(0).doc->text(), QStringLiteral("Casta diva, che inargenti\n"));
        QVERIFY(!f.ws.tab(0).isDirty());

        type(f.ws.tab(0), QStringLiteral("!"));
        // Now the same tab has unsaved typing. The file opens in a third tab and the typed text
        // stays where it is.
        f.session.openPaths({file});
        QCOMPARE(f.ws.count(), 3);
        QCOMPARE(f.ws.tab(2).file.name, QStringLiteral("Norma.ombrel"));
        QVERIFY(f.ws.tab(0).doc->text().endsWith(QLatin1String("!")));
    }

    void droppedFiles_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("welcome");
        QTest::addColumn<int>("answer"); // 0 present, 1 edit, -1 cancel
        QTest::addColumn<bool>("asked");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("presented");
        QTest::newRow("one on welcome, edit") << QStringList{"A.ombrel"} << true << 1 << true << 1 << 0;
        QTest::newRow("one on welcome, present") << QStringList{"A.ombrel"} << true << 0 << true << 0 << 1;
        QTest::newRow("one on welcome, cancel") << QStringList{"A.ombrel"} << true << -1 << true << 0 << 0;
        // The .docx is left out before the files are counted, so one script remains and the
        // question is still asked.
        QTest::newRow("one and a docx on welcome") << QStringList{"A.ombrel", "B.docx"} << true << 0 << true << 0 << 1;
        // Two scripts are opened for editing without a question; the queued answer 0 is simply not
        // used.
        QTest::newRow("two on welcome") << QStringList{"A.ombrel", "C.txt"} << true << 0 << false << 2 << 0;
        // With a script already open there is no question either. The count of 2 includes
        // Aberto.ombrel, opened beforehand.
        QTest::newRow("one with a tab open") << QStringList{"A.ombrel"} << false << 0 << false << 2 << 0;
        QTest::newRow("docx alone") << QStringList{"B.docx"} << true << 0 << false << 0 << 0;
    }

    void droppedFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, welcome);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(int, tabs);
        QFETCH(int, presented);
        Fixture f;
        if (!welcome) {
            writeAll(f.path(QStringLiteral("Aberto.ombrel")), "x\n");
            f.session.openPaths({f.path(QStringLiteral("Aberto.ombrel"))});
        }
        QStringList paths;
        for (const QString &name : names) {
            writeAll(f.path(name), "texto\n");
            paths << f.path(name);
        }
        f.choiceAnswers = {answer};
        f.session.dropPaths(paths, welcome);
        // The choice arrives through the event loop, so tabs and presentations can be counted only
        // after this wait.
        QTest::qWait(30);
        QCOMPARE(f.choices.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(f.choices[0], QStringLiteral("Abrir \"A.ombrel\" para editar, ou só para apresentar (sem alterar o "
                                                  "ficheiro)? [Apresentar|Editar]"));
        // A welcome tab counts in ws.count() but holds no script, so it is left out here.
        int scriptTabs = 0;
        for (int i = 0; i < f.ws.count(); ++i)
            scriptTabs += f.ws.tab(i).welcome ? 0 : 1;
        QCOMPARE(scriptTabs, tabs);
        QCOMPARE(f.presented.size(), presented);
        QVERIFY(f.alerts.isEmpty());
    }

    void presentingNeverMakesATabNorWrites()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Rigoletto.ombrel"));
        // A file with a byte order mark, CRLF line ends and a marker line, three things that
        // loading takes out of the text and that the raw text must still have.
        const QByteArray bytes("\xEF\xBB\xBF#% Formato: 2\r\n#% Numeração: 5 em 5\r\n\r\n#@7\r\nLa donna\r\n");
        writeAll(file, bytes);
        f.session.presentPath(file);
        QCOMPARE(f.ws.count(), 0);
        QCOMPARE(f.presented.size(), 1);
        const PresentRequest &r = f.presented[0];
        QCOMPARE(r.name, QStringLiteral("Rigoletto.ombrel"));
        // The text to show has neither header nor marker and uses plain "\n", while rawText below
        // keeps the characters as they stand in the file.
        QCOMPARE(r.loaded.text, QStringLiteral("La donna\n"));
        QVERIFY(r.hasFocon);
        QVERIFY(!r.hasScore);
        QVERIFY(r.rawText.startsWith(QChar(0xFEFF)));
        QVERIFY(r.rawText.contains(QLatin1String("\r\n#@7\r\n")));
        QCOMPARE(readAll(file), bytes);
        // Presenting leaves no tab and writes nothing to the script, but the file still enters the
        // recent list.
        QCOMPARE(f.session.recentFiles().entries().first().path, file);
        QCOMPARE(f.log.last(), QStringLiteral("Aberto só para apresentar: Rigoletto.ombrel"));
    }

    void pathsHandedOverWhilePresentingOpenInOrderAfterwards()
    {
        Fixture f;
        writeAll(f.path(QStringLiteral("A.ombrel")), "a\n");
        writeAll(f.path(QStringLiteral("B.ombrel")), "b\n");
        f.presenting = true;
        // B is handed over before A, so the order checked at the end is that of arrival and not of
        // the alphabet.
        f.session.openPaths({f.path(QStringLiteral("B.ombrel"))});
        f.session.openPaths({f.path(QStringLiteral("A.ombrel"))});
        QCOMPARE(f.ws.count(), 0);
        f.presenting = false;
        // Lowering `presenting` does not open anything by itself; the waiting paths are opened by
        // this call.
        f.session.flushPendingPaths();
        QCOMPARE(f.ws.count(), 2);
        QCOMPARE(f.ws.tab(0).file.name, QStringLiteral("B.ombrel"));
        QCOMPARE(f.ws.tab(1).file.name, QStringLiteral("A.ombrel"));
        QVERIFY(f.session.pendingPaths().isEmpty());
    }

    void filesOpenedBeforeTheFirstPictureReachTheRecentListAfterIt()
    {
        Fixture f;
        writeAll(f.path(QStringLiteral("Tosca.ombrel")), "a\n");
        writeAll(f.path(QStringLiteral("Aida.ombrel")), "b\n");
        QSignalSpy changed(&f.session, &FileSession::recentChanged);
        // From here the session's deferred tasks pile up in the fixture. The tab must open at once
        // all the same; only the recent list waits.
        f.beforeFirstPicture = true;
        f.session.openPaths({f.path(QStringLiteral("Tosca.ombrel"))});
        f.session.presentPath(f.path(QStringLiteral("Aida.ombrel")));
        QCOMPARE(f.ws.count(), 1);
        QVERIFY(f.session.recentFiles().entries().isEmpty());
        QCOMPARE(changed.count(), 0);
        f.beforeFirstPicture = false;
        // The tasks are moved out before the loop, so a task that added another would not change
        // the vector being walked.
        for (auto &task : std::exchange(f.afterFirstPicture, {}))
            task();
        QCOMPARE(changed.count(), 2);
        const auto entries = f.session.recentFiles().entries();
        QCOMPARE(entries.size(), 2);
        // The tasks run in the order they were queued, Tosca and then Aida, and the latest goes to
        // the top.
        QCOMPARE(entries.at(0).path, f.path(QStringLiteral("Aida.ombrel")));
        QCOMPARE(entries.at(1).path, f.path(QStringLiteral("Tosca.ombrel")));
        // A session gone before the picture leaves the store alone.
        {
            Fixture g;
            writeAll(g.path(QStringLiteral("Otello.ombrel")), "c\n");
            g.beforeFirstPicture = true;
            g.session.openPaths({g.path(QStringLiteral("Otello.ombrel"))});
            // Moves the tasks into the outer fixture, so that they outlive the session that queued
            // them. Running them afterwards must neither crash nor add Otello anywhere.
            f.afterFirstPicture = std::exchange(g.afterFirstPicture, {});
        }
        for (auto &task : std::exchange(f.afterFirstPicture, {}))
            task();
        QCOMPARE(f.session.recentFiles().entries().size(), 2);
    }

    void recentFileThatVanishedLeavesTheList()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Nabucco.ombrel"));
        writeAll(file, "x\n");
        f.session.openPaths({file});
        QCOMPARE(f.session.recentFiles().entries().size(), 1);
        QFile::remove(file);
        // The second argument chooses presenting over editing. The entry is removed because the
        // file is gone; the alert names the file so the user knows which one.
        f.session.openRecent(file, false);
        QVERIFY(f.session.recentFiles().entries().isEmpty());
        QCOMPARE(f.alerts, QStringList{QStringLiteral(
                               "Não foi possível abrir \"Nabucco.ombrel\": o ficheiro já não existe nesse sítio.")});
    }

    void badPlacesToSaveKeepTheWork_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("read-only file") << QStringLiteral("ro");
        QTest::newRow("missing folder") << QStringLiteral("missing");
        QTest::newRow("a folder in the way") << QStringLiteral("folder");
    }

    void badPlacesToSaveKeepTheWork()
    {
        QFETCH(QString, where);
        Fixture f;
        QString target = f.path(QStringLiteral("Destino.ombrel"));
        if (where == QLatin1String("ro")) {
            writeAll(target, "antigo\n");
            // Takes the right to write away from the owner as well. Some users, such as root, can
            // still write, and for them the row proves nothing and is skipped.
            QFile::setPermissions(target, QFile::ReadOwner);
            if (QFileInfo(target).isWritable())
                QSKIP("this user writes over read-only files");
        } else if (where == QLatin1String("missing")) {
            target = f.path(QStringLiteral("não há/Destino.ombrel"));
        } else {
            // A folder with the very name the script should get, so the file cannot be put in its
            // place.
            QDir(f.dir.path()).mkdir(QStringLiteral("Destino.ombrel"));
        }
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("trabalho"));
        f.dialogs.saves.push_back(target);
        f.session.save(false);
        QVERIFY(f.ws.active()->isDirty());
        QCOMPARE(f.alerts.size(), 1);
        QVERIFY(f.alerts[0].startsWith(QStringLiteral("Não foi possível guardar: ")));
        // The failed save must not have emptied or cut the file that was there.
        if (where == QLatin1String("ro"))
            QCOMPARE(readAll(target), QByteArray("antigo\n"));
        f.session.writeDrafts();
        // value(0) gives an empty draft when the list is empty, so a missing draft fails this
        // check instead of reading past the end.
        QVERIFY(f.session.storedDrafts().value(0).text.contains(QLatin1String("trabalho")));
    }

    void draftsOfAnEarlierRunComeBackAsThisRunsOwn_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("Recuperar") << true;
        QTest::newRow("Descartar") << false;
    }
    void draftsOfAnEarlierRunComeBackAsThisRunsOwn()
    {
        QFETCH(bool, restore);
        Fixture f;
        // Puts a list under the key of another run, which is what an earlier run leaves behind in
        // the store.
        f.store.set("drafts.oldrun", Json::array({Json{{"id", "k1"}, {"name", "Perdido.ombrel"},
                                                       {"text", "texto perdido"}, {"t", 5}}}));
        const DraftStore::LeftOver found = f.session.startDrafts();
        QCOMPARE(found.drafts.size(), 1);
        if (restore) {
            f.session.restoreDrafts(found.drafts);
            // This run keeps them before the earlier copy goes: a crash now loses nothing.
            QVERIFY(f.session.storedDrafts().value(0).text.endsWith(QLatin1String("texto perdido")));
        } else {
            // Discarding must not turn the found drafts into drafts of this run; they disappear
            // from both places.
            f.session.discardDrafts(found.drafts);
            QVERIFY(f.session.storedDrafts().isEmpty());
        }
        // Holds for both answers. If the earlier list stayed, the next start would offer the same
        // drafts again.
        QVERIFY(f.store.get("drafts.oldrun", nullptr).is_null());
        QVERIFY(f.alerts.isEmpty());
    }

    void draftsThatCannotBeKeptAreToldOnceAndNeverPromised()
    {
        Fixture f;
        // The store held by another process, and a folder where the file of
        // drafts beside it would go.
        QVERIFY(QDir().mkpath(f.session.draftStore().fallbackPath(f.session.draftStore().run())));
        sqlite3 *other = nullptr;
        sqlite3_open(QFile::encodeName(f.store.filePath()).constData(), &other);
        // From here until the ROLLBACK the store refuses writes, because another connection has
        // the database locked.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("por guardar"));
        f.session.writeDrafts();
        // The second failure has the same cause. The alert must not come again, or it would return
        // with every timed write.
        f.session.writeDrafts();
        QCOMPARE(f.alerts.size(), 1);
        QVERIFY2(f.alerts[0].startsWith(QStringLiteral("Não é possível guardar rascunhos em ")), qPrintable(f.alerts[0]));
        f.answers = {false};
        QVERIFY(!f.session.closeRequest([] {}));
        // The question at closing depends on whether the draft was really kept: here it must say
        // that it was not.
        QVERIFY2(f.confirms.last().contains(QStringLiteral("Não foi possível guardar um rascunho")),
                 qPrintable(f.confirms.last()));
        QVERIFY(!f.confirms.last().contains(QLatin1String("fica guardado como rascunho")));

        // The store free again: the next write keeps the draft, and only then is it promised.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        f.answers = {false};
        // closeRequest() writes the drafts before it words its question, so with the store free
        // the promise is true when the user reads it.
        QVERIFY(!f.session.closeRequest([] {}));
        QVERIFY(f.confirms.last().contains(QLatin1String("fica guardado como rascunho")));
        QVERIFY(f.session.storedDrafts().value(0).text.contains(QLatin1String("por guardar")));
        // Getting the store back brings no further message.
        QCOMPARE(f.alerts.size(), 1);
    }

    void saveOverAChangeMadeByAnotherProgram_data()
    {
        QTest::addColumn<QByteArray>("outside"); // written by the other program; empty: none
        QTest::addColumn<bool>("sameTime");      // the file's time put back as it was
        QTest::addColumn<bool>("load");          // the answer: "Carregar do disco"
        QTest::addColumn<bool>("asked");
        QTest::newRow("untouched: written without a question") << QByteArray() << false << false << false;
        // Only the file's time moves, by two seconds. A newer time alone is not a change when the
        // bytes are equal.
        QTest::newRow("same bytes again: no change") << QByteArray("Vissi d'arte\r\n") << false << false << false;
        // "arte" and "ARTE" make both files 14 bytes long, and the time is put back too. Only a
        // comparison of the content can find this change.
        QTest::newRow("other bytes, same size and time: kept as a version, then written over")
            << QByteArray("Vissi d'ARTE\r\n") << true << false << true;
        QTest::newRow("other bytes: loaded from disk") << QByteArray("Vissi d'amore, altro\r\n") << false << true << true;
    }
    void saveOverAChangeMadeByAnotherProgram()
    {
        QFETCH(QByteArray, outside);
        QFETCH(bool, sameTime);
        QFETCH(bool, load);
        QFETCH(bool, asked);
        Fixture f;
        const QString file = f.path(QStringLiteral("Tosca.txt"));
        writeAll(file, "Vissi d'arte\r\n");
        f.session.openPaths({file});
        editor::Tab &tab = *f.ws.active();
        type(tab, QStringLiteral("\n\nno editor"));
        if (!outside.isEmpty()) {
            // Read before the file is rewritten, since writeAll() gives it a new time.
            const QDateTime before = QFileInfo(file).lastModified();
            writeAll(file, outside);
            QFile touched(file);
            // Setting the time needs an open file. ReadWrite keeps the content, where WriteOnly
            // would empty it.
            touched.open(QIODevice::ReadWrite);
            touched.setFileTime(sameTime ? before : before.addSecs(2), QFileDevice::FileModificationTime);
        }
        f.answers = {load};
        f.session.save(false);
        // With no question to wait for, the save is complete when save() returns, so the file is
        // read at once.
        if (!asked) {
            QVERIFY(f.confirms.isEmpty());
            QVERIFY(readAll(file).contains("no editor"));
            return;
        }
        QCOMPARE(f.confirms.size(), 1);
        QVERIFY2(f.confirms[0].startsWith(QStringLiteral("\"Tosca.txt\" foi alterado fora do editor")),
                 qPrintable(f.confirms[0]));
        QVERIFY(f.confirms[0].endsWith(QLatin1String("[Carregar do disco|Manter a do editor]")));
        if (load) {
            // The save is given up in favour of the disk: the typed text goes, and the file stays
            // as the other program left it.
            QTRY_VERIFY(!tab.isDirty());
            QCOMPARE(tab.doc->text(), QString::fromUtf8(outside).remove(QLatin1Char('\r')));
            QCOMPARE(readAll(file), outside);
            return;
        }
        // The write happens after the answer, so the check is repeated until it holds.
        QTRY_VERIFY(readAll(file).contains("no editor"));
        QVERIFY(!tab.isDirty());
        // What the other program wrote is kept among the versions.
        bool kept = false;
        // Looks for the outside bytes in any version, since the place in the list is not what
        // matters here.
        for (const VersionEntry &v : listVersions(file, QStringLiteral("Tosca.txt")))
            kept = kept || readAll(v.ref) == outside;
        QVERIFY(kept);
        QCOMPARE(f.confirms.size(), 1); // asked once
    }

    void changesOnDiskReloadCleanTabsAndAskDirtyOnesOncePerChange()
    {
        Fixture f;
        DiskWatch watch(f.session, {[&](const QString &s) { f.statuses << s; }, f.confirmAnswers()});
        const QString file = f.path(QStringLiteral("Otello.ombrel"));
        writeAll(file, "#% Formato: 2\n#% Numeração: 5 em 5\n\nEsultate\n");
        f.session.openPaths({file});
        editor::Tab &tab = *f.ws.active();
        int step = 0;
        // Each change on disk a little later than the last, as a clock would have it.
        auto changeOnDisk = [&](const QByteArray &text) {
            writeAll(file, text);
            QFile touched(file);
            touched.open(QIODevice::ReadWrite);
            touched.setFileTime(QDateTime::currentDateTime().addSecs(++step), QFileDevice::FileModificationTime);
        };

        // Opening has already noted the state of the file, so the first check finds nothing new.
        watch.check();
        QCOMPARE(f.statuses.filter(QStringLiteral("atualizado")).size(), 0); // nothing changed yet

        changeOnDisk("#% Formato: 2\n#% Numeração: 5 em 5\n\nEsultate!\n");
        // The tab has no unsaved text, so it is reloaded without a question and the status line
        // tells the user.
        watch.check();
        QCOMPARE(tab.doc->text(), QStringLiteral("Esultate!\n"));
        QVERIFY(!tab.isDirty());
        QCOMPARE(f.statuses.last(), QStringLiteral("Otello.ombrel foi atualizado a partir do disco"));

        type(tab, QStringLiteral("aqui"));
        changeOnDisk("#% Formato: 2\n#% Numeração: 5 em 5\n\nL'orgoglio\n");
        f.answers = {false}; // "Manter a do editor"
        watch.check();
        watch.check(); // the question is open: not asked twice
        QCOMPARE(f.confirms.size(), 1);
        QVERIFY(f.confirms[0].startsWith(QStringLiteral("\"Otello.ombrel\" foi alterado fora do editor")));
        QVERIFY(f.confirms[0].endsWith(QLatin1String("[Carregar do disco|Manter a do editor]")));
        // Lets the "no" arrive. The next check must remember that this change has been answered,
        // although file and tab still differ.
        QTest::qWait(30);
        watch.check(); // same change: no new question
        QCOMPARE(f.confirms.size(), 1);
        QVERIFY(tab.doc->text().endsWith(QLatin1String("aqui")));

        changeOnDisk("#% Formato: 2\n#% Numeração: 5 em 5\n\nDell'empio\n");
        f.answers = {true}; // "Carregar do disco"
        // The refusal covered the earlier change only; the file has changed again, so a second
        // question is right.
        watch.check();
        QTRY_COMPARE(tab.doc->text(), QStringLiteral("Dell'empio\n"));
        QCOMPARE(f.confirms.size(), 2);
        QVERIFY(!tab.isDirty());

        QFile::remove(file);
        watch.check(); // unreachable: skipped without a word
        QCOMPARE(f.confirms.size(), 2);
    }

    void fileFarTooBigForAScriptIsRefusedUntouched()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Enorme.ombrel"));
        const QByteArray line("Uma legenda que se repete vezes sem conta\n\n");
        // The line has 43 bytes and fits 1268045 times, which makes 54525935 bytes, 17 short of 52
        // x 1024 x 1024. Rounded to one decimal that is the 52,0 MB of the message.
        writeAll(file, line.repeated(52 * 1024 * 1024 / line.size()));
        f.session.openPaths({file});
        f.session.presentPath(file);
        QCOMPARE(f.ws.count(), 0);
        QVERIFY(f.presented.isEmpty());
        // One alert for each of the two ways in. Both must refuse the file for its size and leave
        // no tab or presentation behind.
        QCOMPARE(f.alerts.size(), 2);
        QCOMPARE(f.alerts[0], QStringLiteral("Não foi possível abrir: \"Enorme.ombrel\" tem 52,0 MB: é grande demais "
                                             "para um guião (máximo 20,0 MB)."));
        QCOMPARE(QFileInfo(file).size(), line.repeated(52 * 1024 * 1024 / line.size()).size());
    }

    // The name of a row is also its value, so the list of roads is written once. A name without a
    // branch of its own ends in the last else, the change on disk.
    void binaryFileIsRefusedOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        for (const char *road : {"open dialog", "handed over", "dropped", "recent", "recent, to present",
                                 "present dialog", "present", "change on disk"})
            QTest::newRow(road) << QString::fromLatin1(road);
    }

    void binaryFileIsRefusedOnEveryRoad()
    {
        QFETCH(QString, road);
        Fixture f;
        DiskWatch watch(f.session, {[&](const QString &s) { f.statuses << s; }, f.confirmAnswers()});
        const QString file = f.path(QStringLiteral("Foto.ombrel"));
        const QByteArray picture = photo();
        QVERIFY(picture.size() > 90000);
        // For the change on disk the file begins as a good script, since a tab must exist before
        // its file can turn into a picture.
        writeAll(file, road == QLatin1String("change on disk") ? QByteArray("#% Formato: 2\n#% Numeração: 5 em 5\n\nLibiamo\n")
                                                                : picture);

        if (road == QLatin1String("open dialog")) {
            f.dialogs.opens.push_back({file});
            f.session.open();
        } else if (road == QLatin1String("handed over")) {
            f.session.openPaths({file});
        } else if (road == QLatin1String("dropped")) {
            // Dropped with `welcome` false, so there is no question whether to edit or present.
            f.session.dropPaths({file}, false);
        } else if (road == QLatin1String("recent") || road == QLatin1String("recent, to present")) {
            f.session.openRecent(file, road != QLatin1String("recent"));
        } else if (road == QLatin1String("present dialog")) {
            f.dialogs.opens.push_back({file});
            f.session.presentFile();
        } else if (road == QLatin1String("present")) {
            f.session.presentPath(file);
        } else {
            f.session.openPaths({file});
            QCOMPARE(f.ws.count(), 1);
            writeAll(file, picture);
            QFile touched(file);
            touched.open(QIODevice::ReadWrite);
            // Five seconds ahead, so that the picture cannot pass for the file as it was first
            // read.
            touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
            touched.close();
            watch.check();
            watch.check(); // the same change is told once
        }
        // Lets anything still queued run, so that a late tab or a second alert would be seen by
        // the checks below.
        QTest::qWait(30);

        const QString why = QStringLiteral("\"Foto.ombrel\" não é um guião (parece um ficheiro binário).");
        // One wording for all roads, in the alert and in the log alike.
        QCOMPARE(f.alerts, QStringList{QStringLiteral("Não foi possível abrir: ") + why});
        QCOMPARE(f.log.last(), QStringLiteral("Não foi possível abrir: ") + why);
        QVERIFY(f.presented.isEmpty());
        QCOMPARE(readAll(file), picture);
        if (road == QLatin1String("change on disk")) {
            QCOMPARE(f.ws.count(), 1); // the tab keeps the text it had
            QCOMPARE(f.ws.tab(0).doc->text(), QStringLiteral("Libiamo\n"));
            QVERIFY(!f.ws.tab(0).isDirty());
            QVERIFY(f.statuses.filter(QStringLiteral("atualizado")).isEmpty());
        } else {
            QCOMPARE(f.ws.count(), 0);
            // Not checked for the change on disk, where the file was opened as a script first and
            // is rightly in the list.
            QVERIFY(f.session.recentFiles().entries().isEmpty());
        }
    }

    void notepadUnicodeOpensWithTheNoticeAndIsSavedAsUtf8()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Aida.ombrel"));
        QByteArray notepad("\xFF\xFE");
        // Writes each character as UTF-16 with the low byte first, matching the mark FF FE before
        // it: "C" becomes 43 00 and "í" becomes ED 00.
        for (const QChar c : u"Celeste Aida\r\nforma divina, mística ghirlanda\r\n"_qs)
            notepad.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        writeAll(file, notepad);
        f.session.openPaths({file});
        QCOMPARE(f.ws.count(), 1);
        editor::Tab &tab = *f.ws.active();
        QCOMPARE(tab.doc->text(), u"Celeste Aida\nforma divina, mística ghirlanda\n"_qs);
        QVERIFY(f.statuses.contains(QStringLiteral("Aviso: ficheiro não estava em UTF-8; lido como UTF-16")));
        QVERIFY(tab.isDirty()); // converted to the current format, as a Windows-1252 file is
        f.session.save(false);
        QVERIFY(!tab.isDirty());
        // The save writes a UTF-8 mark and the header in front of the text, and "í" becomes the
        // two bytes C3 AD. The script saved in the first test, which did not start from such a
        // file, gets no mark.
        QCOMPARE(readAll(file), QByteArray("\xEF\xBB\xBF#% Formato: 2\r\n#% Numeração: 5 em 5\r\n\r\n"
                                           "Celeste Aida\r\nforma divina, m\xC3\xADstica ghirlanda\r\n"));
    }

    void nonAsciiPathWithSpacesRoundTrips()
    {
        Fixture f;
        const QString file = f.path(QStringLiteral("Ópera ação/Les Pêcheurs de perles.ombrel"));
        // Made before the file is written, because writeAll() does not create folders.
        QDir(f.dir.path()).mkdir(QStringLiteral("Ópera ação"));
        writeAll(file, "Au fond du temple saint\r\n");
        f.session.openPaths({file});
        QCOMPARE(f.ws.active()->file.name, QStringLiteral("Les Pêcheurs de perles.ombrel"));
        type(*f.ws.active(), QStringLiteral("\n\nJe crois entendre"));
        f.session.save(false);
        // No dialog answer is queued, so a clean tab shows that the save went straight to the path
        // it was opened from, accents and spaces included.
        QVERIFY(!f.ws.active()->isDirty());
        QVERIFY(readAll(file).contains("Je crois entendre"));
        QVERIFY(f.alerts.isEmpty());
    }

};

// The tests create an editor view, so this program needs a full application object, which is also
// the `qApp` the queued answers are posted to.
QTEST_MAIN(TestFileSession)
#include "tst_file_session.moc"
