// Rehearsal marks in the editor: the marks file beside the script read on
// opening, the diamonds in the number margin and the status bar, the review
// panel's buttons on the text with the editor's undo, and marks kept in the
// application until the script has a file.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "app/Presenting.h"
#include "app/RehearsalMarks.h"
#include "app/files/FileSession.h"
#include "app/marks/MarksPane.h"
#include "app/marks/MarksShelf.h"
#include "editor/actions/ActionTable.h"
#include "editor/marks/MarksPanel.h"
#include "editor/marks/MarksReview.h"
#include "editor/panes/RightPanel.h"
#include "editor/text/EditorView.h"
#include "editor/text/LineData.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Workspace.h"
#include "files/MarkLocate.h"
#include "files/MarksFile.h"
#include "files/Versions.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"
#include "services/ValueStore.h"
#include "services/log/EventLog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;

namespace {

// The session's time. The marks' times are offsets from it, which keeps their ids distinct and
// predictable.
constexpr qint64 rehearsal = 1793129405123;

// Three surtitles, which the numbering in fives makes 5, 10 and 15. The second has two lines, so
// that it can be split.
const QByteArray tosca = "#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Tosca\n\nUm\n\nDois linha\nsegunda\n\nTrês\n";

// Builds a mark as made on surtitle number "seq". The step follows from the numbering in fives: 5
// gives 1, 15 gives 3, and 99 gives 19 by integer division.
files::MarkPut put(const char *type, qint64 at, int seq, QStringList text)
{
    files::MarkPut m;
    m.type = QString::fromLatin1(type);
    m.at = at;
    m.step = seq / 5;
    m.num = QString::number(seq);
    m.seq = seq;
    m.text = std::move(text);
    return m;
}

// Must match the ids that putMark gives, since the tests look marks up by it: a split at rehearsal
// + 2000 is "1793129407123-split".
QString markId(const char *type, qint64 at)
{
    return QStringLiteral("%1-%2").arg(at).arg(QString::fromLatin1(type));
}

// One rehearsal with a mark of every kind, and one on a surtitle cut since.
QByteArray rehearsalMarks()
{
    Json record = files::emptyMarks(QStringLiteral("Tosca.ombrel"));
    // All five calls pass the same session time, so the marks gather in one session.
    files::putMark(record, rehearsal, QStringLiteral("focon"), put("tira+", rehearsal + 1000, 5, {"Um"}));
    files::putMark(record, rehearsal, {}, put("split", rehearsal + 2000, 10, {"Dois linha", "segunda"}));
    // This mark and the next stand on the same surtitle, so applying the deletion leaves the join
    // without its text.
    files::putMark(record, rehearsal, {}, put("joinPrev", rehearsal + 3000, 15, {"Três"}));
    files::putMark(record, rehearsal, {}, put("delete", rehearsal + 4000, 15, {"Três"}));
    // Neither the number 99 nor the text "Antigo" exists in the script, so this mark cannot be
    // placed.
    files::putMark(record, rehearsal, {}, put("text", rehearsal + 5000, 99, {"Antigo"}));
    return files::marksBytes(record);
}

// A window with the Tosca script open and, if wanted, a marks file beside it. Its helpers read
// results from the file on disk, the text, the margin and the panel, so the tests check what was
// really written or shown.
struct Marked : EditorWindow {
    explicit Marked(const QByteArray &marks, const QByteArray &text = tosca)
    {
        showActive();
        // Null means no marks file, while "{}" is written as given. The file has to be there
        // before the script opens, because opening is what reads it.
        if (!marks.isNull())
            write(QStringLiteral("Tosca.marcas"), marks);
        openScript(text);
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        // The destructor closes and flushes the file on return, so the caller can open the script
        // straight away.
        QFile out(data.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray marksFile()
    {
        QFile in(data.filePath(QStringLiteral("Tosca.marcas")));
        // A file that is absent or will not open gives empty bytes, and Json::parse throws on
        // those. Callers that parse need a marks file to exist.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // Parses the file afresh at each call, so a change shows only once it has been written. An
    // unknown id gives a null value.
    Json mark(const QString &id)
    {
        const Json record = Json::parse(marksFile().toStdString());
        const Json *m = files::markById(record, id);
        // The pointer leads into the local record, so the mark is copied out before the record is
        // destroyed.
        return m ? *m : Json();
    }
    app::MarksPane &pane() { return layer->editor()->marks(); }
    editor::Workspace &ws() { return layer->editor()->workspace(); }
    QString status() { return layer->services().status.text(); }
    QString text() { return ws().active()->doc->text(); }
    // The surtitles and TIRAs in order, lines joined by "/".
    QString shape()
    {
        // Blocks are rebuilt from the text first, otherwise an edit just made would not show. The
        // unchanged Tosca script gives "Um|Dois linha/segunda|Três".
        ws().refresh(true);
        QStringList out;
        for (const script::Block &b : ws().active()->blocks)
            if (b.kind == script::Kind::Sub || b.kind == script::Kind::Tira)
                out << files::markedLines(b).join(QLatin1Char('/'));
        return out.join(QLatin1Char('|'));
    }
    // Takes the first block whose first line is exactly the given text. No such block and a line
    // without data both give an empty string. The blocks are used as they stand, without a
    // refresh.
    QString marginOf(const QString &firstLine)
    {
        for (const script::Block &b : ws().active()->blocks)
            if (!b.text.isEmpty() && b.text.first() == firstLine) {
                const editor::LineData *d = editor::LineData::peek(ws().active()->doc->block(b.start));
                return d ? d->markers[editor::numberMargin].text : QString();
            }
        return {};
    }
    // Searches the whole window, dialogs inside it included, and skips hidden buttons. Gives null
    // when there is none, which lets callers poll until it appears.
    QPushButton *button(const QString &label)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == label && b->isVisible())
                return b;
        return nullptr;
    }
    QStringList visibleTexts()
    {
        QStringList out;
        for (QLabel *l : pane().panel().findChildren<QLabel *>())
            if (l->isVisibleTo(&pane().panel()))
                out << l->text();
        return out;
    }
};

} // namespace

// Most tests drive a whole window through Marked; the last three use the shelf and the session
// alone, with temporary folders for script and settings.
class EditorMarksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and each data row, so the variable is set before
    // any window is built.
    void init() { qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp/rt")); }

    void openMarksShowInTheMarginStatusAndPanel()
    {
        Marked w(rehearsalMarks());
        // Key events and focus need an active window, so the tests wait for it before doing
        // anything else.
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTRY_VERIFY(w.pane().statusField()->isVisible());
        QCOMPARE(w.pane().statusField()->text(), QStringLiteral("◆ 5 marcas do ensaio por rever"));
        QVERIFY(w.marginOf(QStringLiteral("Um")).startsWith(QStringLiteral("◆ ")));
        QVERIFY(w.marginOf(QStringLiteral("Três")).startsWith(QStringLiteral("◆ ")));

        w.layer->editor()->actions().trigger(QStringLiteral("marks"));
        QVERIFY(w.layer->editor()->panes().right().isShowing(editor::PaneView::Marks));
        // The mark that cannot be placed has a row too, so the count is five and not four.
        QCOMPARE(w.pane().panel().rows().size(), 5);
        const QStringList texts = w.visibleTexts();
        QVERIFY(texts.contains(QStringLiteral("5 por rever, de 5 · Tosca.marcas")));
        QVERIFY(texts.contains(QStringLiteral("não se encontra no texto de agora")));
        // Ordered by where they stand in today's text; the lost one last.
        QCOMPARE(w.pane().panel().rows().first()->objectName(), markId("tira+", rehearsal + 1000));
        QCOMPARE(w.pane().panel().rows().last()->objectName(), markId("text", rehearsal + 5000));

        // Escape gives the panel back to the preview.
        QTest::keyClick(w.pane().panel().rows().first(), Qt::Key_Escape);
        QVERIFY(!w.layer->editor()->panes().right().isShowing(editor::PaneView::Marks));
    }

    void doneThenUndoReopens()
    {
        Marked w(rehearsalMarks());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString id = markId("split", rehearsal + 2000);
        const QString original = w.text();
        w.pane().toggle(true);
        // The file is read right after this without polling, so setState has to write before it
        // returns.
        w.pane().setState(id, QStringLiteral("done"));
        QCOMPARE(w.mark(id)["state"].get<std::string>(), std::string("done"));
        // "when" goes with the state: a number while the mark is done, null once it is open again.
        QVERIFY(w.mark(id)["when"].is_number());
        QCOMPARE(w.pane().statusField()->text(), QStringLiteral("◆ 4 marcas do ensaio por rever"));

        // The text has not been edited, yet the key goes to the text view: its undo has to take
        // back the last mark change.
        QTest::keyClick(&w.ws().view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.mark(id)["state"].get<std::string>(), std::string("open"));
        QVERIFY(w.mark(id)["when"].is_null());
        QCOMPARE(w.status(), QStringLiteral("Marca \"dividir\" de novo por rever"));
        // Only the mark changed; neither setting the state nor undoing it may touch the text.
        QCOMPARE(w.text(), original);
    }

    void applyThenUndo_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("panelKey");   // Ctrl+Z in the panel, else the menu's undo
        QTest::addColumn<QString>("place");   // the line of the cursor after undo
        // The shape column is the text after applying and before undo. Here the TIRA goes in right
        // after its surtitle.
        QTest::newRow("Colocar TIRA") << "tira+" << rehearsal + 1000 << "Um|[TIRA]|Dois linha/segunda|Três" << false
                                      << "Um";
        QTest::newRow("Dividir") << "split" << rehearsal + 2000 << "Um|Dois linha|segunda|Três" << false << "segunda";
        // The joined surtitle has three lines. The expected place is empty because the cursor
        // comes back to a blank line.
        QTest::newRow("Juntar com a anterior")
            << "joinPrev" << rehearsal + 3000 << "Um|Dois linha/segunda/Três" << false << "";
        QTest::newRow("Apagar legenda") << "delete" << rehearsal + 4000 << "Um|Dois linha/segunda" << false << "Três";
        // The same mark as the row before, so only the way of undoing differs.
        QTest::newRow("Apagar legenda, Ctrl+Z in the panel")
            << "delete" << rehearsal + 4000 << "Um|Dois linha/segunda" << true << "Três";
    }
    void applyThenUndo()
    {
        QFETCH(QString, type);
        QFETCH(qint64, at);
        QFETCH(QString, shape);
        QFETCH(bool, panelKey);
        QFETCH(QString, place);
        Marked w(rehearsalMarks());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // The bytes from toLatin1() live until the end of the statement, long enough for markId to
        // copy them.
        const QString id = markId(type.toLatin1().constData(), at);
        const QString original = w.text();
        w.pane().toggle(true);
        w.pane().apply(id);
        QCOMPARE(w.shape(), shape);
        // Applying changes the text and the mark together, and the undo below has to take back
        // both in one step.
        QCOMPARE(w.mark(id)["state"].get<std::string>(), std::string("done"));

        // Both ways must end alike: in the panel the key goes to a row, not to the text view, and
        // still has to undo the text.
        if (panelKey)
            QTest::keyClick(w.pane().panel().rows().first(), Qt::Key_Z, Qt::ControlModifier);
        else
            w.layer->editor()->actions().trigger(QStringLiteral("undo"));
        QCOMPARE(w.text(), original);
        QCOMPARE(w.mark(id)["state"].get<std::string>(), std::string("open"));
        QCOMPARE(w.ws().view().textCursor().block().text(), place);
        // A second undo is the editor's own again: nothing left to undo here.
        w.layer->editor()->actions().trigger(QStringLiteral("undo"));
        // The script was only just opened, so no older edit lies below the applied one and the
        // text must stay as it was.
        QCOMPARE(w.text(), original);
    }

    void applyWhenNothingIsLeftToApply()
    {
        Marked w(rehearsalMarks());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.pane().toggle(true);
        // "Três" deleted by hand: the join mark is found no more.
        w.pane().apply(markId("delete", rehearsal + 4000));
        // Applying the delete mark took away "Três", the surtitle this mark stands on as well.
        w.pane().apply(markId("joinPrev", rehearsal + 3000));
        QCOMPARE(w.status(), QStringLiteral("Esta legenda não se encontra no texto de agora"));
        // This one had no place from the start, as "Antigo" is not in the script.
        w.pane().apply(markId("text", rehearsal + 5000));
        QCOMPARE(w.status(), QStringLiteral("Esta legenda não se encontra no texto de agora"));
    }

    void deletingASessionAsksFirst()
    {
        Marked w(rehearsalMarks());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.pane().toggle(true);
        w.pane().deleteSession(files::sessionId(rehearsal));
        QPushButton *ok = nullptr;
        // The assignment inside the macro runs at each poll, and the last value found is what gets
        // clicked. The extra parentheses mark it as intended.
        QTRY_VERIFY((ok = w.button(QStringLiteral("Apagar"))));
        ok->click();
        QTRY_COMPARE(w.status(), QStringLiteral("Marcas da apresentação apagadas"));
        // The file remains and its list of sessions is empty, so it can still be parsed.
        QVERIFY(Json::parse(w.marksFile().toStdString())["sessions"].empty());
        // With nothing left to review the field is hidden and does not show a zero.
        QVERIFY(!w.pane().statusField()->isVisible());
        QVERIFY(!w.marginOf(QStringLiteral("Um")).contains(QStringLiteral("◆")));
        QVERIFY(w.visibleTexts().contains(QStringLiteral("Este ficheiro não tem marcas do ensaio.")));
    }

    void allReviewedUnderTheFilter()
    {
        Marked w(rehearsalMarks());
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.pane().toggle(true);
        // A copy parsed beforehand: each setState below rewrites the file, and the loop must not
        // depend on it.
        const Json record = Json::parse(w.marksFile().toStdString());
        for (const Json &m : record["sessions"][0]["marks"])
            w.pane().setState(QString::fromStdString(m["id"].get<std::string>()), QStringLiteral("same"));
        // "same" counts as reviewed just as "done" does, so no mark is left open.
        QVERIFY(!w.pane().statusField()->isVisible());
        // Sends the panel's own signal, as choosing the filter would. With no open mark left, the
        // list is empty and the message takes its place.
        Q_EMIT w.pane().panel().filterChosen(true);
        QVERIFY(w.visibleTexts().contains(QStringLiteral("Tudo revisto. 👍")));
        QVERIFY(w.pane().panel().rows().isEmpty());
    }

    void aMarksFileThatIsNotOneIsReportedAndKept()
    {
        // Valid JSON without sessions. It is not null, so the constructor does write it.
        Marked w("{}");
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QTRY_COMPARE(w.status(),
                     QStringLiteral("Marcas do ensaio: \"Tosca.marcas\" não se consegue ler (não é um ficheiro de marcas)"));
        QCOMPARE(w.marksFile(), QByteArray("{}"));
    }

    // Marks that never reached the file come back when the script is opened.
    void waitingMarksAreWrittenOnOpening()
    {
        // Braces are needed: with round brackets the line would declare a function. The null bytes
        // mean that no marks file is written.
        Marked w{QByteArray()};
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString path = w.data.filePath(QStringLiteral("Tosca.ombrel"));
        Json record = files::emptyMarks(QStringLiteral("Tosca.ombrel"));
        files::putMark(record, rehearsal, {}, put("text", rehearsal + 1, 5, {"Um"}));
        Json pending = Json::object();
        // Waiting marks are kept in one object, keyed by the full path of the script.
        pending[path.toStdString()] = record;
        w.layer->store().set(app::MarksShelf::pendingKey, pending);

        // The window opened this script before the waiting marks were stored, so it is opened
        // again to have them picked up.
        w.layer->editor()->openPaths({path});
        QCOMPARE(w.mark(markId("text", rehearsal + 1))["type"].get<std::string>(), std::string("text"));
        // The last waiting record has been written, so the whole key is removed and no empty
        // object stays behind.
        QVERIFY(w.layer->store().get(app::MarksShelf::pendingKey, Json()).is_null());
        QTRY_COMPARE(w.pane().statusField()->text(), QStringLiteral("◆ 1 marca do ensaio por rever"));
    }

    // Marks copied in from the rehearsal computer after the script was
    // opened are read and kept when a new mark is written.
    void aMarksFileArrivingLaterIsKept()
    {
        Marked w{QByteArray()};
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        // The window has already opened the script and found no marks then, so what it holds in
        // memory is out of date from here on.
        w.write(QStringLiteral("Tosca.marcas"), rehearsalMarks());
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.layer->editor()->presenting().console());
        // Return brings up the first surtitle and R puts a "text" mark on it. Without a surtitle
        // shown first there would be nothing to mark.
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QTest::keyClick(w.window.get(), Qt::Key_R);
        w.layer->editor()->presenting().end();
        const Json record = Json::parse(w.marksFile().toStdString());
        // The session copied in comes first with its five marks untouched, and the new one
        // follows, so the status counts 5 + 1 = 6.
        QCOMPARE(record["sessions"].size(), std::size_t(2));
        QCOMPARE(record["sessions"][0]["marks"].size(), std::size_t(5));
        QTRY_COMPARE(w.pane().statusField()->text(), QStringLiteral("◆ 6 marcas do ensaio por rever"));
        // The presented text is kept as a version, named in the session.
        auto version = [&w] {
            // Read anew at each poll, because the version's name may reach the file after the
            // marks do. Session 1 exists, as the size check above has shown.
            const Json r = Json::parse(w.marksFile().toStdString());
            return r["sessions"][1]["version"].is_string() ? QString::fromStdString(r["sessions"][1]["version"].get<std::string>())
                                                           : QString();
        };
        QTRY_VERIFY(version().endsWith(QStringLiteral(" — apresentado.ombrel")));
        const QList<files::VersionEntry> versions =
            files::listVersions(w.data.filePath(QStringLiteral("Tosca.ombrel")), QStringLiteral("Tosca.ombrel"));
        QVERIFY(!versions.isEmpty());
        QCOMPARE(versions.first().name, version());
    }

    // A rehearsal of the text just saved names the version that save wrote:
    // the presented text compared with it is the very bytes of a save, in
    // the script's own line ends and byte-order mark.
    void aRehearsalOfTheSavedTextAddsNoVersion_data()
    {
        // Each row changes only the bytes around the text, never the words, so a comparison that
        // ignored line ends or the mark would take the same text for a new version.
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<bool>("bom");
        QTest::newRow("LF") << QByteArray("\n") << false;
        QTest::newRow("CR LF") << QByteArray("\r\n") << false;
        QTest::newRow("CR LF with a byte-order mark") << QByteArray("\r\n") << true;
    }
    void aRehearsalOfTheSavedTextAddsNoVersion()
    {
        QFETCH(QByteArray, eol);
        QFETCH(bool, bom);
        QByteArray bytes = tosca;
        // The script is written with bare LF, so every line end is replaced exactly once.
        bytes.replace("\n", eol);
        if (bom)
            bytes.prepend("\xEF\xBB\xBF");
        Marked w(QByteArray(), bytes);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        const QString script = w.data.filePath(QStringLiteral("Tosca.ombrel"));
        // Saved without an edit, and still this writes the one version that the rehearsal has to
        // find.
        w.layer->editor()->actions().trigger(QStringLiteral("save"));
        const QList<files::VersionEntry> saved = files::listVersions(script, QStringLiteral("Tosca.ombrel"));
        QCOMPARE(saved.size(), 1);

        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.layer->editor()->presenting().console());
        QTest::keyClick(w.window.get(), Qt::Key_Return);
        QTest::keyClick(w.window.get(), Qt::Key_R);
        w.layer->editor()->presenting().end();
        auto version = [&w] {
            const Json r = Json::parse(w.marksFile().toStdString());
            // The reference leads into the local record, so the name is copied out before the
            // lambda returns.
            const Json &v = r["sessions"][0]["version"];
            return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
        };
        QTRY_VERIFY(!version().isEmpty());
        QCOMPARE(version(), saved.first().name);
        // The matching name alone would not rule out a second copy, so the versions are counted
        // again.
        QCOMPARE(files::listVersions(script, QStringLiteral("Tosca.ombrel")).size(), 1);
    }

    // A rehearsal as an operator runs it, then the morning after: the
    // script edited, every mark found on its surtitle and applied.
    void fromRehearsalToFixes()
    {
        const QByteArray aida = "#% Formato: 2\n#% Numeração: 5 em 5\n\n#= Título: Aida\n\n#@ 1\nUm\n\n#@ 2\nDois linha\nsegunda\n\n"
                                "#@ 3\nTrês\n\n#@ 4\nQuatro\n\n#@ 5\nCinco\n\n#@ 6\nSeis\n";
        Marked w(QByteArray(), aida);
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QWidget *window = w.window.get();
        w.layer->editor()->actions().trigger(QStringLiteral("present"));
        QTRY_VERIFY(w.layer->editor()->presenting().console());
        // Each round shows the next surtitle and marks it: T on "Um", D on "Dois linha", J on
        // "Três", R on "Quatro", A on "Cinco". "Seis" is never shown.
        for (const Qt::Key key : {Qt::Key_T, Qt::Key_D, Qt::Key_J, Qt::Key_R, Qt::Key_A}) {
            QTest::keyClick(window, Qt::Key_Return);
            QTest::keyClick(window, key);
        }
        // In a blackout the mark goes on the surtitle shown last.
        QTest::keyClick(window, Qt::Key_B);
        QTest::keyClick(window, Qt::Key_R);
        w.layer->editor()->presenting().end();
        QTRY_VERIFY(!w.layer->editor()->presenting().console());

        // Reworded, and two surtitles written above the first.
        w.ws().refresh(true);
        // Gives the line of the block that begins with this text, or -1. It reads the blocks as
        // last refreshed, so it holds only while no lines have been added above.
        auto lineOf = [&w](const QString &text) {
            for (const script::Block &b : w.ws().active()->blocks)
                if (!b.text.isEmpty() && b.text.first() == text)
                    return b.start;
            return -1;
        };
        // This edit stays within its line, so the line looked up next for "Um" is still right
        // without a refresh.
        w.ws().goToLine(lineOf(QStringLiteral("Quatro")), 0);
        QTest::keyClick(&w.ws().view(), Qt::Key_End);
        QTest::keyClicks(&w.ws().view(), QStringLiteral(" novo"));
        w.ws().goToLine(lineOf(QStringLiteral("Um")), 0);
        // The new surtitles go in below the line "#@ 1" that stood above "Um", so position alone
        // would put the first mark on "Novo A".
        QTest::keyClicks(&w.ws().view(), QStringLiteral("Novo A"));
        QTest::keyClick(&w.ws().view(), Qt::Key_Return);
        QTest::keyClick(&w.ws().view(), Qt::Key_Return);
        QTest::keyClicks(&w.ws().view(), QStringLiteral("Novo B"));
        QTest::keyClick(&w.ws().view(), Qt::Key_Return);
        QTest::keyClick(&w.ws().view(), Qt::Key_Return);
        // Besides checking the text, shape() refreshes the blocks that the review below points
        // into.
        QCOMPARE(w.shape(), QStringLiteral("Novo A|Novo B|Um|Dois linha/segunda|Três|Quatro novo|Cinco|Seis"));

        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(w.pane().isOpen());
        // The pointer is kept to the end of the test, where the same entry is read again after all
        // the marks have been dealt with.
        const app::FileMarks *marks = w.layer->editor()->marksShelf().find(w.ws().active()->handle);
        QVERIFY(marks && marks->record);
        const editor::MarksReviewData review = editor::buildReview(*marks->record, w.ws().active()->blocks, false, false);
        QCOMPARE(review.sessions.size(), 1);
        QStringList found;
        // Reading row.found requires every mark to have been placed. Its block is an index into
        // the current blocks, valid because nothing was edited since the refresh.
        for (const editor::MarkRow &row : review.sessions.first().rows)
            found << row.type + QLatin1Char(':') + files::markedLines(w.ws().active()->blocks[row.found->block]).join(QLatin1Char('/'))
                         + (row.where.isEmpty() ? QString() : QStringLiteral(" (") + row.where + QLatin1Char(')'));
        // In the order of the text. Only the reworded surtitle carries a note, and "Cinco" has two
        // marks: its deletion and the one made in the blackout.
        QCOMPARE(found, QStringList({QStringLiteral("tira+:Um"), QStringLiteral("split:Dois linha/segunda"),
                                     QStringLiteral("joinPrev:Três"),
                                     QStringLiteral("text:Quatro novo (a legenda mudou desde a apresentação)"),
                                     QStringLiteral("delete:Cinco"), QStringLiteral("text:Cinco")}));

        // Presses the first visible button with this label and returns at once, not touching the
        // button list again after the click. False means there was none.
        auto click = [&w](const QString &label) {
            for (QToolButton *b : w.pane().panel().findChildren<QToolButton *>())
                if (b->text() == label && b->isVisibleTo(&w.pane().panel())) {
                    b->click();
                    return true;
                }
            return false;
        };
        // Applied from the top down. The two "text" marks have nothing to apply and are only
        // ticked off, the last one after its surtitle "Cinco" has been deleted.
        for (const char *label : {"Colocar TIRA", "Dividir", "Juntar com a anterior", "Apagar legenda", "Feito", "Feito"})
            QVERIFY2(click(QString::fromUtf8(label)), label);
        // The split comes before the join, so "Três" is joined to "segunda", the half that has
        // just become a surtitle, and not to the whole of "Dois linha/segunda".
        QCOMPARE(w.shape(), QStringLiteral("Novo A|Novo B|Um|[TIRA]|Dois linha|segunda/Três|Quatro novo|Seis"));
        QVERIFY(!w.pane().statusField()->isVisible());
        QCOMPARE(files::countMarks(*marks->record).open, 0);
    }

    // What is found beside the script decides whether marks may be written
    // there; a file that cannot be read stays byte for byte as it was and
    // the marks wait in the application.
    void marksFilesFoundBesideTheScript_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");   // empty: readable
        // Cut off in the middle, so parsing fails. With an empty error the file must still be
        // refused, but the reason given is not compared.
        QTest::newRow("not JSON") << QByteArray("{\"sessions\": [") << QString();
        QTest::newRow("an empty object") << QByteArray("{}") << QStringLiteral("não é um ficheiro de marcas");
        QTest::newRow("an array") << QByteArray("[]") << QStringLiteral("não é um ficheiro de marcas");
        QTest::newRow("sessions of the wrong type") << QByteArray(R"({"sessions": {}})")
                                                    << QStringLiteral("não é um ficheiro de marcas");
        QTest::newRow("20 MB of text") << QByteArray(20 * 1024 * 1024, 'x') << QString();
        // The dash stands for the one row that must be accepted. Its unknown key has to survive
        // the writing of a new mark.
        QTest::newRow("a later version, unknown keys") << QByteArray(R"({"v": 7, "sessions": [], "novo": {"a": 1}})")
                                                       << QStringLiteral("-");
    }
    void marksFilesFoundBesideTheScript()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir, data;
        const QString script = dir.filePath(QStringLiteral("Aida.ombrel"));
        const QString marksPath = dir.filePath(QStringLiteral("Aida.marcas"));
        // Each file is closed at the end of its round, so both are complete on disk before the
        // shelf looks for them.
        for (const auto &[path, content] : {std::pair(script, QByteArray("Um\n")), std::pair(marksPath, bytes)}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        app::SettingsStore store(data.path());
        app::SettingsStoreValues values(store);
        app::EventLog log(values);
        QStringList statuses;
        app::MarksShelf shelf(log, &store, [&](const QString &s) { statuses << s; });
        // A reference to the shelf's own entry, so the flags checked below are those after the
        // mark was put, not those at loading.
        const app::FileMarks &marks = shelf.load(script, QStringLiteral("Aida.ombrel"), QStringLiteral("t"));
        app::RehearsalMarks session(log, shelf, {script, QStringLiteral("Aida.ombrel"), QStringLiteral("t"), {}}, rehearsal, {});
        // Put tries to write at once, since the file is read back below without waiting and before
        // the session is closed.
        session.put(put("text", rehearsal + 1, 5, {"Um"}));

        QFile in(marksPath);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray after = in.readAll();
        if (error == QLatin1String("-")) {
            QVERIFY(!marks.broken && !marks.pending);
            const Json written = Json::parse(after.toStdString());
            QCOMPARE(written["novo"]["a"].get<int>(), 1);
            // The list was empty before, so the new session is the only one.
            QCOMPARE(written["sessions"].size(), std::size_t(1));
            return;
        }
        QVERIFY(marks.broken);
        QVERIFY(marks.pending);
        QVERIFY(after == bytes);
        // Loading and putting a mark both meet the unreadable file, yet it is reported just once.
        QCOMPARE(statuses.size(), 1);
        QVERIFY(statuses.first().startsWith(QStringLiteral("Marcas do ensaio: \"Aida.marcas\" não se consegue ler (")));
        if (!error.isEmpty())
            QVERIFY(statuses.first().contains(error));
        const Json pending = store.get(app::MarksShelf::pendingKey, Json());
        QVERIFY(pending.contains(script.toStdString()));
        // Closing has to tell the operator that the mark is only in the application. The count is
        // of this session's marks.
        QCOMPARE(session.close(rehearsal + 10, false),
                 QStringLiteral("1 marca do ensaio guardadas só na app (ver o Registo)"));
    }

    // The script's folder gone (a USB stick pulled out): the marks wait.
    void aFolderThatIsGone()
    {
        QTemporaryDir data;
        QString script;
        {
            // The inner folder is deleted at the end of this block and leaves a path that leads
            // nowhere. The settings live in another folder and remain usable.
            QTemporaryDir dir;
            script = dir.filePath(QStringLiteral("Aida.ombrel"));
        }
        app::SettingsStore store(data.path());
        app::SettingsStoreValues values(store);
        app::EventLog log(values);
        // No status callback is given here; the result is read from the log and the store.
        app::MarksShelf shelf(log, &store, {});
        app::RehearsalMarks session(log, shelf, {script, QStringLiteral("Aida.ombrel"), QStringLiteral("t"), {}}, rehearsal, {});
        session.put(put("split", rehearsal + 1, 5, {"Um dois"}));
        // The entry exists although nothing could be written: the mark is held in memory and
        // flagged as waiting.
        QVERIFY(shelf.find(script)->pending);
        QVERIFY(log.entries().back().m.startsWith(QStringLiteral("Marcas do ensaio guardadas só na app, ainda não em Aida.marcas: ")));
        QVERIFY(store.get(app::MarksShelf::pendingKey, Json()).contains(script.toStdString()));
    }

    // A script without a file keeps its marks in the application; its first
    // save puts them beside the new file.
    void marksOfAnUnsavedScriptFollowItsFirstSave()
    {
        QTemporaryDir dir;
        QTemporaryDir data;
        app::SettingsStore store(data.path());
        app::SettingsStoreValues values(store);
        app::EventLog log(values);
        QStringList statuses;
        app::MarksShelf shelf(log, &store, [&](const QString &s) { statuses << s; });
        // Without a path the entry goes by the key "k1" alone, the same key that keyOf gives
        // further down.
        app::FileMarks &unsaved = shelf.of({}, QStringLiteral("Sem título.ombrel"), QStringLiteral("k1"));
        unsaved.record = files::emptyMarks(unsaved.name);
        files::putMark(*unsaved.record, rehearsal, {}, put("split", rehearsal + 1, 5, {"Um", "dois"}));
        // There is no file to write beside, so commit returns false and the record is marked as
        // waiting.
        QVERIFY(!shelf.commit(unsaved));
        QVERIFY(unsaved.pending);

        const QString path = dir.filePath(QStringLiteral("Nova.ombrel"));
        // The last argument names the entry to take over, and its marks move to the new path. The
        // old entry is dropped, so "unsaved" must not be used after this call.
        app::FileMarks &saved = shelf.load(path, QStringLiteral("Nova.ombrel"), QStringLiteral("k1"),
                                           app::MarksShelf::keyOf({}, QStringLiteral("k1")));
        QVERIFY(!saved.pending);
        QVERIFY(!shelf.find(app::MarksShelf::keyOf({}, QStringLiteral("k1"))));
        // Only the marks file is looked for. The script itself is never written here, as its path
        // is enough to place the marks.
        QFile in(dir.filePath(QStringLiteral("Nova.marcas")));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const Json written = Json::parse(in.readAll().toStdString());
        QVERIFY(files::markById(written, markId("split", rehearsal + 1)));
        QVERIFY(store.get(app::MarksShelf::pendingKey, Json()).is_null());
        // Waiting for a first save is normal, so nothing is reported to the user on the way.
        QVERIFY(statuses.isEmpty());
    }
};

QTEST_MAIN(EditorMarksTest)
#include "tst_editor_marks.moc"
