/*
 * Runs a FileSession through whole user actions: new, open, save, save as, restore, close and
 * quit. Workspace, settings store and file access are the real ones, working in a temporary
 * directory, while dialogs and answers come from queues that a test fills beforehand. The
 * fixture's callbacks collect status lines, alerts and questions, and the tests compare these
 * along with the tabs, the files on disk, the stored versions and the drafts. Answers to questions
 * arrive through the event loop, so a test has to let it run before looking at their effect.
 */
#include "app/SettingsStore.h"
#include "editor/text/EditorDocument.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/EditorHost.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/Drafts.h"
#include "files/FileDialogs.h"
#include "files/RecentFiles.h"
#include "files/Versions.h"
#include "files/ui/FileSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::files;

namespace {

// Ignores whatever the workspace reports. The callbacks of confirm and prompt are never called, so
// an action that waits for one of them would not continue. Messages the tests look at are
// collected by the fixture instead.
class QuietHost : public editor::EditorHost {
public:
    void status(const QString &) override {}
    void alert(const QString &, std::function<void()>) override {}
    void confirm(const QString &, const QString &, const QString &, bool, std::function<void(bool)>) override {}
    void prompt(const QString &, const QString &, std::function<void(std::optional<QString>)>) override {}
};

// Plays the user in the file dialogs: each call takes the next answer from the front of its queue,
// and an empty queue acts as a cancelled dialog.
class ScriptedDialogs : public FileDialogs {
public:
    std::deque<QStringList> opens;
    // The optional inside the queue lets a test put a cancelled dialog in line with real answers.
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
    std::optional<QString> openFile(const FileFilter &) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString &proposal, const FileFilter &) override
    {
        // Recorded before the answer is looked up, so a test can check the proposal even when the
        // dialog is then cancelled.
        proposals << proposal;
        if (saves.empty())
            return std::nullopt;
        auto a = saves.front();
        saves.pop_front();
        return a;
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Appends at the end of the document wherever the cursor was. The tests count on the tab being
// dirty afterwards.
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
        // Members are built from top to bottom and destroyed in reverse. The directory comes first
        // because the store is given a path inside it; the session comes last because it is given
        // the workspace, the store, the file access and callbacks that write to the lists above
        // it. Those callbacks capture this, so a fixture must not be copied or moved.
        QTemporaryDir dir;
        QuietHost host;
        editor::EditorView view;
        editor::Workspace ws{view, host};
        app::SettingsStore store{dir.filePath(QStringLiteral("dados"))};
        ScriptedDialogs dialogs;
        FS fs{&dialogs};
        QStringList statuses, alerts, confirms, log;
        // Answers to the session's questions, used from the front; true is the first button. With
        // none left the answer is no.
        std::deque<bool> answers;
        FileSession session{{ws, store, fs,
                             [this](const QString &s) { statuses << s; },
                             [this](const QString &s) { alerts << s; },
                             [this](const QString &m, const QString &ok, const QString &cancel,
                                    std::function<void(bool)> answer) {
                                 // Question and button labels go into one string, "question
                                 // [ok|cancel]", so tests can match its start or its end.
                                 confirms << m + QStringLiteral(" [") + ok + QLatin1Char('|') + cancel + QLatin1Char(']');
                                 const bool yes = !answers.empty() && answers.front();
                                 if (!answers.empty())
                                     answers.pop_front();
                                 // The answer is queued, not given inside the call, so the
                                 // session's method returns before it is known. The lambda copies
                                 // both values because the locals are gone when it runs.
                                 QMetaObject::invokeMethod(qApp, [answer, yes] { answer(yes); }, Qt::QueuedConnection);
                             },
                             [this](const QString &s) { log << s; },
                             [this](const QString &c, const QString &e) { log << c + QStringLiteral(": ") + e; }}};
        QString path(const QString &name) { return dir.filePath(name); }
    };

private Q_SLOTS:
    void newScriptIsSavedWithCrLfWithoutBomAndBecomesClean()
    {
        Fixture f;
        f.session.newTab();
        editor::Tab &tab = *f.ws.active();
        type(tab, QStringLiteral("\n\nOlá, mundo"));
        QVERIFY(tab.isDirty());
        // Queued before the save, because the dialog takes its answer during the call.
        f.dialogs.saves.push_back(f.path(QStringLiteral("Nova.ombrel")));
        f.session.save(false);
        // A script without a folder is proposed by its bare name.
        QCOMPARE(f.dialogs.proposals, QStringList{QStringLiteral("Sem título.ombrel")});
        const QByteArray bytes = readAll(f.path(QStringLiteral("Nova.ombrel")));
        QVERIFY(bytes.contains("Olá, mundo"));
        QVERIFY(bytes.contains("\r\n"));
        // A doubled CR would mean that line endings had been converted twice.
        QVERIFY(!bytes.contains("\r\r"));
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!tab.isDirty());
        QCOMPARE(tab.file.name, QStringLiteral("Nova.ombrel"));
        // The chosen path becomes the tab's handle, and later saves go there without asking.
        QCOMPARE(tab.handle, f.path(QStringLiteral("Nova.ombrel")));
        QCOMPARE(f.statuses.last(), QStringLiteral("Guardado: Nova.ombrel"));
        QCOMPARE(RecentFiles::fromJson(f.store.get("recent", nullptr)).entries().first().path, tab.handle);
        // Just one version: there was no file before, so there is no initial content to keep.
        QCOMPARE(listVersions(tab.handle, tab.file.name).size(), 1);
        QCOMPARE(f.session.windowTitle(QStringLiteral("Ombrel Vadoduzi")), QStringLiteral("Nova.ombrel — Ombrel Vadoduzi"));

        f.session.save(false); // nothing changed: still one version
        QCOMPARE(listVersions(tab.handle, tab.file.name).size(), 1);
        type(tab, QStringLiteral("!"));
        // The bullet in front of the name marks unsaved changes.
        QCOMPARE(f.session.windowTitle(QStringLiteral("Ombrel Vadoduzi")), QStringLiteral("• Nova.ombrel — Ombrel Vadoduzi"));
    }

    void cancelledSaveChangesNothing()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("x"));
        // Cancelling is a choice and not an error: the tab stays dirty and without a file, and no
        // alert appears.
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
        // The folders in this path do not exist, so the write fails after the dialog has been
        // answered.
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
        // The tab is already linked to its file, so no dialog is needed. The text still on disk is
        // stored as a version before the new text.
        f.session.save(false);
        const auto versions = listVersions(file, QStringLiteral("Tosca.txt"));
        // Newest first: index 0 is the text just saved, index 1 the content found on disk.
        QCOMPARE(versions.size(), 2);
        QCOMPARE(versions[1].label, QStringLiteral("versão inicial"));
    }

    void openingReplacesOnlyAnUntouchedNewTab()
    {
        Fixture f;
        f.session.newTab();
        writeAll(f.path(QStringLiteral("A.ombrel")), "a\n");
        writeAll(f.path(QStringLiteral("B.ombrel")), "b\n");
        f.session.openPaths({f.path(QStringLiteral("A.ombrel")), f.path(QStringLiteral("B.ombrel")),
                             f.path(QStringLiteral("C.docx"))});
        // Two and not three: A takes the place of the untouched new tab, and B gets a tab of its
        // own.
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
        bytes.append('\0');
        bytes.append(QByteArray(64, '\0'));
        writeAll(cue, bytes);
        // Cue files come through the open dialog, which reads them at once.
        f.session.openFiles({PickedFile{cue, QStringLiteral("Carmen.FOCON.dat"), bytes, 0}});
        QVERIFY(f.ws.active());
        editor::Tab &tab = *f.ws.active();
        // The new name is built from the part before ".FOCON.dat": "Carmen" and
        // "_convertido.ombrel".
        QCOMPARE(tab.file.name, QStringLiteral("Carmen_convertido.ombrel"));
        QVERIFY(tab.isDirty());
        // The converted tab has no handle, so saving it cannot write over the cue file.
        QVERIFY(tab.handle.isEmpty());
        // No answer is queued, so the dialog counts as cancelled and only the proposal matters.
        f.session.save(true); // even "Guardar como…" proposes the source folder
        QCOMPARE(f.dialogs.proposals, QStringList{f.path(QStringLiteral("Carmen_convertido.ombrel"))});
        QCOMPARE(readAll(cue), bytes); // the source is never changed
    }

    void saveAsOfATxtProposesOmbrel()
    {
        Fixture f;
        writeAll(f.path(QStringLiteral("Aida.txt")), "x\n");
        f.session.openPaths({f.path(QStringLiteral("Aida.txt"))});
        f.session.save(true);
        // Only the extension changes in the proposal: a script opened as .txt is offered as
        // .ombrel when saved under another name.
        QCOMPARE(f.dialogs.proposals, QStringList{QStringLiteral("Aida.ombrel")});
    }

    void draftsHoldOnlyTheTabsDirtyNow()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("um"));
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("dois"));
        // Writes the drafts at once, without waiting for the timer.
        f.session.writeDrafts();
        QCOMPARE(f.session.storedDrafts().size(), 2);

        f.dialogs.saves.push_back(f.path(QStringLiteral("Dois.ombrel")));
        // Saves the second tab, the active one. Its draft disappears without another call to
        // writeDrafts, and the one with "um" remains.
        f.session.save(false);
        QCOMPARE(f.session.storedDrafts().size(), 1);
        QVERIFY(f.session.storedDrafts()[0].text.contains(QLatin1String("um")));

        // The timer writes them after two quiet seconds.
        type(f.ws.tab(1), QStringLiteral("três"));
        // The saved tab is dirty again and returns to the drafts. The limit of four seconds is
        // twice the quiet time, and the macro keeps the event loop running so the timer can fire.
        QTRY_COMPARE_WITH_TIMEOUT(f.session.storedDrafts().size(), 2, 4000);
    }

    void restoredDraftsAreDirtyUnlinkedTabs()
    {
        Fixture f;
        f.session.restoreDrafts({Draft{QStringLiteral("abc"), QStringLiteral("Perdido.ombrel"), false,
                                       QStringLiteral("texto"), QStringLiteral("\n"), true, 1}});
        editor::Tab &tab = *f.ws.active();
        QCOMPARE(tab.file.name, QStringLiteral("Perdido.ombrel"));
        // The tab takes over the id of the draft.
        QCOMPARE(tab.id, QStringLiteral("abc"));
        QVERIFY(tab.isDirty());
        QVERIFY(tab.handle.isEmpty());
        // The draft's own line ending is kept; a new script would be saved with CRLF.
        QCOMPARE(tab.file.eol, QStringLiteral("\n"));
    }

    void quittingWithUnsavedWorkAsksAndWritesDrafts()
    {
        Fixture f;
        f.session.newTab();
        type(*f.ws.active(), QStringLiteral("por guardar"));
        bool closed = false;
        f.answers = {false};
        // False means "do not close yet". If the user agrees, the callback does the closing later,
        // so the flag it sets has to outlive the queued answer.
        QVERIFY(!f.session.closeRequest([&] { closed = true; }));
        // Drafts are stored before the question is answered.
        QCOMPARE(f.session.storedDrafts().size(), 1); // written at once
        QVERIFY(f.confirms.last().endsWith(QLatin1String("[Sair|Voltar]")));
        // Gives the queued answer time to arrive; checked straight after the call, the flag would
        // be false whatever the answer.
        QTest::qWait(50);
        QVERIFY(!closed); // "Voltar"

        f.answers = {true};
        // Again false, although the answer will be yes: the return value only says that a question
        // is open.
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
        // Lets the refusal arrive first, so the count shows that the tab survived it and not
        // merely that nothing had happened yet.
        QTest::qWait(50);
        QCOMPARE(f.ws.count(), 1);
        QVERIFY(f.confirms.last().startsWith(QStringLiteral("\"Sem título.ombrel\" tem alterações não guardadas.")));
        f.answers = {true};
        f.session.closeTab(f.ws.activeIndex());
        QTRY_COMPARE(f.ws.count(), 0);
    }
};

// The fixture holds an EditorView and text documents, so this needs a GUI application and not the
// core-only one of QTEST_GUILESS_MAIN.
QTEST_MAIN(TestFileSession)
#include "tst_file_session.moc"
