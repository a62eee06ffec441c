// The PowerPoint comparison against real files: a 300-surtitle script is
// exported, the presentation is changed outside the program (python over its
// XML, or a save by LibreOffice Impress), and the comparison must find
// exactly those changes; applying them all is one undo step.
#include "EditorWindow.h"

#include "../exchange/ExternalTool.h"
#include "app/EditorEdition.h"
#include "editor/actions/ActionTable.h"
#include "app/PptxCompare.h"
#include "app/files/FileSession.h"
#include "editor/panes/RightPanel.h"
#include "app/EditorPanes.h"
#include "editor/pptxcompare/PptxPanel.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "files/FS.h"
#include "script/Slides.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCursor>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using exchange::testing::findTool;
using exchange::testing::runTool;

namespace {

// Builds a script of count surtitles with score numbers five apart, which leaves free numbers
// between neighbours. In the exported presentation a slide's number equals the score number, so
// surtitle 10 sits on slide 50, and slides such as 27 or 102 come out empty. The Python edit in
// this file relies on that mapping and on the exact wording produced here.
QString scoredScript(int count)
{
    QString s = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                               "#= Título: Carmen\n#= Produção: TMRV\n#= Ano: 2026\n\n");
    for (int i = 1; i <= count; ++i) {
        s += QStringLiteral("#%") + QString::number(5 * i) + u'\n';
        // A note goes on each seventh surtitle. Surtitle 28, on slide 140, is one of them, so the
        // paragraph that the Python edit adds there extends an existing note instead of creating
        // the first one.
        if (i % 7 == 0)
            s += QStringLiteral("# nota da legenda %1\n").arg(i);
        // Each eleventh entry holds a marker instead of text, so the comparison meets both kinds.
        // The surtitles touched by the Python edit (5, 10, 20 and 28) are not multiples of 11 and
        // therefore have two text lines with a break between them, which the split of slide 100
        // needs.
        if (i % 11 == 0)
            s += QStringLiteral("[TIRA]\n\n");
        else
            s += QStringLiteral("Legenda %1 com *itálico* e **negrito**\nsegunda linha da legenda %1\n\n").arg(i);
    }
    return s;
}

// Returns void because QVERIFY expands to a plain return. On a failed open it leaves only this
// helper, with the failure already recorded for the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as an empty array, the same result as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the script text through the program's own export path and returns the presentation as
// bytes, without touching the disk. The name stands for the script's file name and need not exist.
QByteArray exportOf(const QString &stored, const QString &name)
{
    const exchange::ExportSource s = exchange::exportSource(stored, name, QStringLiteral("\n"), false);
    exchange::PptxOptions options;
    options.stamp = QDateTime::currentDateTime();
    const QStringList cover = exchange::coverLinesOf(s.blocks);
    // value(0) yields an empty title when the script has no cover lines, where at(0) would assert.
    options.title = cover.value(0);
    return exchange::buildPptx(script::pptxItems(s.blocks, true, false), cover, options)->bytes;
}

// Changes a presentation as a theatre would, with python over the XML:
// a word changed on slide 50, the surtitle of slide 100 split onto the empty
// slide 102, a note added to slide 140, the surtitle of slide 25 moved to
// the empty slide 27.
const char *Edit = R"PY(
import re, sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
z = zipfile.ZipFile(src)
parts = {n: z.read(n) for n in z.namelist()}
order = z.namelist()
def slide(n): return 'ppt/slides/slide%d.xml' % n
def text(n): return parts[slide(n)].decode('utf-8')
s = text(50)
assert 'Legenda 10 com' in s, s
parts[slide(50)] = s.replace('segunda linha da legenda 10', 'segunda linha da canção 10').encode()
s = text(100)
assert 'Legenda 20 com' in s
first = re.sub(r'<a:br>.*?</a:br>.*?(?=</a:p>)', '', s, flags=re.S)
second = re.sub(r'(<a:p>).*?<a:br>.*?</a:br>', r'\1', s, flags=re.S)
parts[slide(100)] = first.encode()
parts[slide(102)] = second.encode()
n = parts['ppt/notesSlides/notesSlide140.xml'].decode('utf-8')
i = n.index('</a:p>', n.index('Notes Placeholder 2')) + len('</a:p>')
n = n[:i] + '<a:p><a:r><a:rPr lang="pt-PT"/><a:t>luz mais baixa</a:t></a:r></a:p>' + n[i:]
parts['ppt/notesSlides/notesSlide140.xml'] = n.encode()
parts[slide(25)], parts[slide(27)] = parts[slide(27)], parts[slide(25)]
out = zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED)
for name in order: out.writestr(name, parts[name])
out.close()
)PY";

// A window with one script open, shared by most tests. The window is the first member and owns
// what ws and cmp point to, so both pointers last exactly as long as this object. Opening may
// finish after the constructor returns: wait for ws->scriptOpen() before calling stored() or
// compare(), since stored() dereferences the active tab.
struct Opened {
    EditorWindow w;
    editor::Workspace *ws = nullptr;
    app::PptxCompare *cmp = nullptr;
    explicit Opened(const QString &stored)
    {
        const QString path = w.data.filePath(QStringLiteral("Carmen.ombrel"));
        writeFile(path, stored.toUtf8());
        ws = &w.layer->editor()->workspace();
        cmp = &w.layer->editor()->pptxCompare();
        w.layer->editor()->openPaths({path});
    }
    QString stored() { return files::FileSession::storedText(*ws->active()); }
    // Hands over the path, the bare file name and the content read beforehand, as if the user had
    // picked the file. The name matters, because the comparison checks the acts in it against
    // those of the open script.
    void compare(const QString &pptx)
    {
        cmp->compareWith(files::PickedFile{pptx, QFileInfo(pptx).fileName(), readAll(pptx), 0});
    }
    // Labels of the differences still pending, in list order. Applied and ignored ones drop out of
    // pending(), so an empty list means nothing is left to decide, not that the panel has no
    // entries.
    QStringList labels()
    {
        QStringList out;
        for (const editor::CmpDiff &d : cmp->pending())
            out << editor::cmpLabel(d.type);
        return out;
    }
};

// Index of the first applied entry in the panel, or -1 if there is none. The panel keeps applied
// entries after they leave pending(), so positions in the two lists can differ, and revertEntry()
// needs the panel's position.
int appliedEntry(const editor::PptxPanel &panel)
{
    for (int i = 0; i < panel.entries().size(); ++i)
        if (panel.entries()[i].applied)
            return i;
    return -1;
}

// Prefers the system interpreter over whichever python3 a search would find first. An empty result
// makes the calling test skip itself.
QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : findTool(QStringLiteral("python3"));
}

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name. Each test creates its own window, so no state passes from one to
// the next.
class EditorPptxCompareTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unchangedExportHasNoDifference()
    {
        Opened o(scoredScript(40));
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString pptx = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        writeFile(pptx, exportOf(scoredScript(40), QStringLiteral("Carmen.ombrel")));
        o.compare(pptx);
        // The panel opens even when nothing differs, and then shows a message in place of a list.
        QTRY_VERIFY(o.w.layer->editor()->panes().right().isShowing(editor::PaneView::Pptx));
        QCOMPARE(o.labels(), QStringList());
        auto *empty = o.w.window->findChild<QLabel *>(QStringLiteral("cmpEmpty"));
        QVERIFY(empty && empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("O ficheiro e o PowerPoint têm as mesmas legendas. 👍"));
    }

    void presentationChangedOutsideGivesExactlyThoseDifferences()
    {
        const QString py = python();
        if (py.isEmpty())
            QSKIP("python3 not installed");
        const QString stored = scoredScript(300);
        Opened o(stored);
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString exported = o.w.data.filePath(QStringLiteral("export.pptx"));
        const QString changed = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        writeFile(exported, exportOf(stored, QStringLiteral("Carmen.ombrel")));
        const QString script = o.w.data.filePath(QStringLiteral("edit.py"));
        writeFile(script, Edit);
        const auto run = runTool(py, {script, exported, changed});
        // The asserts in the Python script make it exit with an error if a slide does not hold the
        // expected surtitle. A change in slide numbering therefore shows up here, with its
        // message, and not as a puzzling list of differences.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        o.compare(changed);
        QTRY_VERIFY(o.w.layer->editor()->panes().right().isShowing(editor::PaneView::Pptx));
        // In script order: surtitle 5 moved from 25 to 27, a word changed on 50, 100 left with
        // only its first line, the second line of 100 now a surtitle of its own on 102, and the
        // longer note on 140. The split counts as two differences, which makes five.
        QCOMPARE(o.labels(), (QStringList{"Número diferente", "Alterada", "Alterada", "Nova no PowerPoint",
                                          "Notas diferentes"}));
        const QList<editor::CmpDiff> diffs = o.cmp->pending();
        QCOMPARE(diffs[0].oldScore, std::optional<int>(25));
        QCOMPARE(diffs[0].newScore, std::optional<int>(27));

        // Both forms are kept because the undo has to restore the stored file, score numbers
        // included, as well as the text in the editor.
        const QString before = o.stored();
        const QString textBefore = o.ws->active()->doc->text();
        o.cmp->applyAll();
        QCOMPARE(o.labels(), QStringList());
        QVERIFY(o.w.layer->services().status.text().startsWith(QStringLiteral("5 diferenças aplicadas")));
        const QString after = o.stored();
        QVERIFY(after.contains(QStringLiteral("segunda linha da canção 10")));
        QVERIFY(after.contains(QStringLiteral("luz mais baixa")));
        // The generated numbers are all multiples of 5, so 27 and 102 can only have come from the
        // presentation.
        QVERIFY(after.contains(QStringLiteral("#%27\n")));
        QVERIFY(after.contains(QStringLiteral("#%102\n")));
        // A single undo must take back all five changes. If applyAll() made one step per
        // difference, the comparisons below would find four of them still in place.
        o.w.layer->editor()->actions().trigger(QStringLiteral("undo"));
        o.ws->refresh(true);
        QCOMPARE(o.ws->active()->doc->text(), textBefore);
        QCOMPARE(o.stored(), before);
    }

    void presentationSavedByImpressComparesTheSame()
    {
        const QString soffice = findTool(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice not installed");
        const QString stored = scoredScript(60);
        Opened o(stored);
        QTRY_VERIFY(o.ws->scriptOpen());
        // LibreOffice keeps its profile under HOME, so a temporary one keeps the user's settings
        // and any running instance out of the test. The separate output folder is needed because
        // the converted file gets the same name as its source.
        QTemporaryDir home, out;
        const QString exported = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        writeFile(exported, exportOf(stored, QStringLiteral("Carmen.ombrel")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        const auto run = runTool(soffice,
                                 {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                  QStringLiteral("pptx:Impress MS PowerPoint 2007 XML"), QStringLiteral("--outdir"),
                                  out.path(), exported},
                                 180000, env);
        const QString saved = out.filePath(QStringLiteral("Carmen.pptx"));
        // Success is judged by the converted file being there, and the tool's output is shown if
        // it is not.
        QVERIFY2(QFile::exists(saved), qPrintable(run.out + run.err));
        o.compare(saved);
        QTRY_VERIFY(o.w.layer->editor()->panes().right().isShowing(editor::PaneView::Pptx));
        // Header differences are tolerated after a save by Impress; surtitles, numbers and notes
        // must all match. What remains is listed with its key, so a failure names the surtitles
        // concerned.
        QStringList surtitles;
        for (const editor::CmpDiff &d : o.cmp->pending())
            if (d.type != editor::CmpType::Head)
                surtitles << editor::cmpLabel(d.type) + u' ' + d.key;
        QVERIFY2(surtitles.isEmpty(), qPrintable(surtitles.join(u'\n')));
    }

    // Each application is an ordinary edit; a revert after the added block
    // was edited is refused; ignored ones come back with "mostrar".
    void applyIgnoreRevert()
    {
        // A script without score numbers, so blocks have to be matched by their text. The
        // presentation changes one word in the first block and adds a third, giving entry 0
        // (changed) and entry 1 (new).
        const QString stored = QStringLiteral("#= Título: Carmen\n\nUm dois três\n\nQuatro cinco\n");
        Opened o(stored);
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString pptx = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        writeFile(pptx, exportOf(QStringLiteral("#= Título: Carmen\n\nUm dois quatro\n\nQuatro cinco\n\nNova seis"),
                                 QStringLiteral("Carmen.ombrel")));
        o.compare(pptx);
        QTRY_COMPARE(o.labels(), (QStringList{"Alterada", "Nova no PowerPoint"}));
        editor::PptxPanel &panel = o.cmp->panel();
        o.cmp->ignoreEntry(0);
        QCOMPARE(o.labels(), QStringList{"Nova no PowerPoint"});
        // The ignored difference returns to its old place at the front, so index 1 below is again
        // the new block.
        o.cmp->showIgnored();
        QCOMPARE(o.labels(), (QStringList{"Alterada", "Nova no PowerPoint"}));

        o.cmp->applyEntry(1);
        QVERIFY(o.ws->active()->doc->text().contains(QStringLiteral("Quatro cinco\n\nNova seis")));
        QCOMPARE(o.labels(), QStringList{"Alterada"});
        QCOMPARE(panel.entryCount(), 2); // the applied one stays, with "Reverter"
        QCOMPARE(appliedEntry(panel), 1);
        QVERIFY(o.w.layer->services().status.text().startsWith(QStringLiteral("Nova no PowerPoint: aplicada")));

        // The added block edited: its revert is refused.
        QTextCursor c(&o.ws->active()->doc->doc());
        // "Nova seis" is 9 characters long, so the cursor lands right after it. The edit goes
        // straight into the document, past the workspace, which is why refresh(true) follows
        // before anything is checked.
        c.setPosition(int(o.ws->active()->doc->text().indexOf(QStringLiteral("Nova seis")) + 9));
        c.insertText(QStringLiteral(" e sete"));
        o.ws->refresh(true);
        // The entry must still be listed as applied after the edit; otherwise the refusal below
        // would not be tested, as the index would be -1.
        QVERIFY(appliedEntry(panel) >= 0);
        o.cmp->revertEntry(appliedEntry(panel));
        QCOMPARE(o.w.layer->services().status.text(),
                 QStringLiteral("Já não se consegue reverter esta (o texto mudou entretanto)"));
        QVERIFY(o.ws->active()->doc->text().contains(QStringLiteral("Nova seis e sete")));

        // Put back as it was, the revert goes through.
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 7);
        c.removeSelectedText();
        o.ws->refresh(true);
        o.cmp->revertEntry(appliedEntry(panel));
        QVERIFY(o.w.layer->services().status.text().startsWith(QStringLiteral("Nova no PowerPoint: revertida")));
        QVERIFY(!o.ws->active()->doc->text().contains(QStringLiteral("Nova seis")));
        QCOMPARE(o.labels(), (QStringList{"Alterada", "Nova no PowerPoint"}));
    }

    // Applied one by one and reverted one by one, the script is as it was,
    // numbers included.
    void revertGivesBackTextAndNumbers_data()
    {
        // Each row is a whole script, exported as the presentation, that differs from the test's
        // own script (Um 5, Dois 10, Três 20) in a single respect, with the one label expected for
        // it.
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("label");
        const QString head = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                                            "#= Título: Carmen\n\n");
        // 15 still lies between 5 and 20, so the order of the surtitles holds and only the number
        // differs.
        QTest::newRow("number") << head + "#%5\nUm\n\n#%15\nDois\n\n#%20\nTrês\n" << "Número diferente";
        QTest::newRow("missing surtitle") << head + "#%5\nUm\n\n#%20\nTrês\n" << "Não está no PowerPoint";
        QTest::newRow("changed surtitle") << head + "#%5\nUm\n\n#%10\nDois e meio\n\n#%20\nTrês\n" << "Alterada";
        QTest::newRow("notes") << head + "#%5\nUm\n\n#%10\n# à direita\nDois\n\n#%20\nTrês\n" << "Notas diferentes";
        // Written out in full because the extra line belongs inside the header, before the blank
        // line that ends the shared head.
        QTest::newRow("header") << QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                                                  "#= Título: Carmen\n#= Local: Sala Grande\n\n#%5\nUm\n\n#%10\nDois\n\n#%20\nTrês\n")
                                << "Cabeçalho";
    }
    void revertGivesBackTextAndNumbers()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, label);
        // Must stay in step with the head used in the data rows. Any other change between the two
        // would add a second difference, and the single-label check would fail.
        const QString ours = QStringLiteral("#% Formato: 2\n#% Numeração: 5 em 5\n#% Partitura: marcada 2026-01-10\n\n"
                                            "#= Título: Carmen\n\n#%5\nUm\n\n#%10\nDois\n\n#%20\nTrês\n");
        Opened o(ours);
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString pptx = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        const exchange::ExportSource s = exchange::exportSource(theirs, QStringLiteral("Carmen.ombrel"), QStringLiteral("\n"), false);
        exchange::PptxOptions options;
        options.stamp = QDateTime::currentDateTime();
        writeFile(pptx, exchange::buildPptx(script::pptxItems(s.blocks, true, false), exchange::coverLinesOf(s.blocks), options)->bytes);
        o.compare(pptx);
        QTRY_COMPARE(o.labels(), QStringList{label});
        const QString before = o.stored();
        o.cmp->applyEntry(0);
        QCOMPARE(o.labels(), QStringList());
        // Proves that applying did change the script; without it, an apply and a revert that both
        // did nothing would pass.
        QVERIFY(o.stored() != before);
        QCOMPARE(appliedEntry(o.cmp->panel()), 0);
        o.cmp->revertEntry(0);
        // Only the end of the message is compared, since its beginning varies with the kind of
        // difference.
        QVERIFY2(o.w.layer->services().status.text().endsWith(QStringLiteral(": revertida (desfaz-se com Ctrl+Z)")),
                 qPrintable(o.w.layer->services().status.text()));
        QCOMPARE(o.stored(), before);
        QCOMPARE(o.labels(), QStringList{label});
    }

    void otherActsAskFirst()
    {
        // Does not use Opened, which always names the script Carmen.ombrel; here the act in the
        // file name is what counts. Both sides hold the same two surtitles, so the question can
        // only come from the names: III against I-II.
        EditorWindow w;
        const QString path = w.data.filePath(QStringLiteral("Carmen_III.ombrel"));
        writeFile(path, "Um\n\nDois\n");
        w.layer->editor()->openPaths({path});
        editor::Workspace &ws = w.layer->editor()->workspace();
        QTRY_VERIFY(ws.scriptOpen());
        const QString pptx = w.data.filePath(QStringLiteral("Carmen_I-II.pptx"));
        writeFile(pptx, exportOf(QStringLiteral("Um\n\nDois"), QStringLiteral("x.ombrel")));
        w.layer->editor()->pptxCompare().compareWith(files::PickedFile{pptx, QStringLiteral("Carmen_I-II.pptx"), readAll(pptx), 0});
        QLabel *message = nullptr;
        // The lookup is repeated until the dialog exists. The assignment comes first, so
        // isVisible() is called only on a label that was found.
        QTRY_VERIFY((message = w.window->findChild<QLabel *>(QStringLiteral("dialogMessage"))) && message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("\"Carmen_I-II.pptx\" parece ser de outro ficheiro: os atos não são os "
                                                 "mesmos (III e I,II).\n\nComparar com \"Carmen_III.ombrel\" na mesma?"));
        // With the question still unanswered, the comparison must not have opened its panel.
        QVERIFY(!w.layer->editor()->panes().right().isShowing(editor::PaneView::Pptx));
    }

    void unreadablePresentationChangesNothing()
    {
        Opened o(QStringLiteral("Um\n\nDois\n"));
        QTRY_VERIFY(o.ws->scriptOpen());
        const QString before = o.stored();
        const QString pptx = o.w.data.filePath(QStringLiteral("Carmen.pptx"));
        // The four bytes that open a zip entry, followed by text: it starts like a .pptx but has
        // no archive behind it. The length is given explicitly and counts all 14 bytes.
        writeFile(pptx, QByteArray("PK\x03\x04 truncated", 14));
        o.compare(pptx);
        QLabel *message = nullptr;
        QTRY_VERIFY((message = o.w.window->findChild<QLabel *>(QStringLiteral("dialogMessage"))) && message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Não foi possível ler o PowerPoint: o ficheiro não é um PowerPoint (.pptx)"));
        QCOMPARE(o.stored(), before);
        QVERIFY(!o.w.layer->editor()->panes().right().isShowing(editor::PaneView::Pptx));
    }
};

QTEST_MAIN(EditorPptxCompareTest)
#include "tst_editor_pptx_compare.moc"
