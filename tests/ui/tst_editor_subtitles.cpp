// "Exportar legendas temporizadas…" in the real window: the script's recorded
// shows, the start mark and offset typed by the user, the file written; a
// script never presented says so.
#include "EditorWindow.h"

#include "app/show/StoreRecordShelf.h"
#include "app/show/SubtitleExport.h"
#include "editor/actions/ActionTable.h"
#include "editor/workspace/Workspace.h"
#include "app/Presenting.h"
#include "presentation/show/ProjectionOutput.h"
#include "files/FileDialogs.h"
#include "files/ShowRecordFile.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/widgets/Services.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace ombrel;

namespace {

// Stands in for the file dialogs so that no real one opens and blocks the test. The test sets the
// path to answer with beforehand and afterwards reads which names and filters were proposed.
class ScriptedDialogs : public files::FileDialogs {
public:
    QStringList openFiles(const QList<files::FileFilter> &) override { return {}; }
    std::optional<QString> openFile(const files::FileFilter &) override { return std::nullopt; }
    // The proposal is noted before the answer is given, so a cancelled dialog is recorded too. An
    // empty path means cancelled and gives nullopt.
    std::optional<QString> saveFile(const QString &proposal, const files::FileFilter &filter) override
    {
        proposals << proposal;
        filters << filter.name;
        return save.isEmpty() ? std::nullopt : std::optional<QString>(save);
    }
    QString save;
    QStringList proposals, filters;
};

// Returns the first widget with that object name that is really on show, or null. Dialogs appear
// after a few events, so callers put the lookup inside QTRY_VERIFY, which repeats the assignment
// until it is not null.
template <typename T>
T *visible(QWidget &window, const QString &name)
{
    for (T *w : window.findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Builds a show with one cue, 2000 ms after the start, and its end at 4500 ms. The show therefore
// lasts 4.5 s and its only subtitle 2.5 s, and the expected times in the tests all come from these
// two figures.
files::RecordedShow showAt(qint64 from, const QString &text)
{
    files::RecordedShow show;
    show.from = from;
    files::RecordedCue first;
    first.at = 2000;
    first.step = 0;
    first.num = QStringLiteral("5");
    // The second line carries a dialogue dash and bold marks, which the export has to turn into "–
    // <b>Sim</b>".
    first.lines = {text, QStringLiteral("-**Sim**")};
    files::RecordedCue end;
    end.kind = files::RecordedCue::Kind::End;
    end.at = 4500;
    show.cues = {first, end};
    return show;
}

// A file that cannot be opened reads as empty, so the comparison that follows fails rather than
// the helper.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class EditorSubtitlesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exportsTheChosenShow()
    {
        EditorWindow w;
        w.showActive();
        ScriptedDialogs dialogs;
        w.layer->editor()->subtitleExport().useFileDialogs(&dialogs);
        files::ShowRecord record;
        record.file = QStringLiteral("Carmen.ombrel");
        // The shows are written oldest first, while the dialog is expected to list the newest
        // first, so the order in the list is the reverse of this one.
        record.shows = {showAt(QDateTime(QDate(2026, 12, 30), QTime(20, 0)).toMSecsSinceEpoch(), QStringLiteral("Ensaio")),
                        showAt(QDateTime(QDate(2026, 12, 31), QTime(21, 30)).toMSecsSinceEpoch(), QStringLiteral("Estreia"))};
        // The record goes in the script's folder under its base name, which is how the export
        // finds it.
        QFile file(w.data.filePath("Carmen.registo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files::showRecordBytes(record));
        file.close();
        w.openScript("Ensaio\n\nEstreia\n", QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());

        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("exportSubtitles")));
        QComboBox *shows = nullptr;
        QTRY_VERIFY((shows = visible<QComboBox>(*w.window, QStringLiteral("subShow"))));
        // The newest first.
        QCOMPARE(shows->count(), 2);
        // The length is the time of the end cue, 4500 ms, and the end itself is not counted as a
        // subtitle.
        QVERIFY2(shows->itemText(0).startsWith(u"31/12/2026 21:30 · 4,5 s · 1 legenda"), qPrintable(shows->itemText(0)));
        // The second entry is the older show, "Ensaio" of 30 December, as the proposed file name
        // and the exported text confirm.
        shows->setCurrentIndex(1);
        visible<QRadioButton>(*w.window, QStringLiteral("subVtt"))->click();
        visible<QRadioButton>(*w.window, QStringLiteral("subFromTime"))->click();
        QLineEdit *start = visible<QLineEdit>(*w.window, QStringLiteral("subStartTime"));
        QPushButton *go = nullptr;
        QTRY_VERIFY((go = visible<QPushButton>(*w.window, QStringLiteral("subGo"))));
        // Selecting everything first makes the typed text replace the field's content instead of
        // adding to it.
        start->selectAll();
        // A word is no time, so the export button has to go grey; a decimal comma, as in "1,5",
        // has to be accepted.
        QTest::keyClicks(start, QStringLiteral("sete"));
        QVERIFY(!go->isEnabled());
        start->selectAll();
        QTest::keyClicks(start, QStringLiteral("1,5"));
        QVERIFY(go->isEnabled());
        QDoubleSpinBox *offset = visible<QDoubleSpinBox>(*w.window, QStringLiteral("subOffset"));
        // The start mark and the offset work together: the cue at 2.0 s becomes 2.0 − 1.5 − 0.25 =
        // 0.25 s, and the end at 4.5 s becomes 2.75 s.
        offset->setValue(-0.25);

        // The answer must be in place before the click, since the export asks for the path as soon
        // as it runs.
        dialogs.save = w.data.filePath("ensaio.vtt");
        go->click();
        QTRY_VERIFY(QFile::exists(dialogs.save));
        // The proposed name is made of the script's base name, the day and time the show began,
        // and the extension of the chosen format.
        QCOMPARE(dialogs.proposals, QStringList{w.data.filePath("Carmen_2026-12-30_20h00.vtt")});
        QCOMPARE(dialogs.filters, QStringList{"Legendas WebVTT"});
        // WebVTT is written with a dot before the milliseconds and bare line feeds, unlike the SRT
        // in the next test, which has a comma and CRLF.
        QCOMPARE(readAll(dialogs.save), QByteArray("WEBVTT\n\n1\n00:00:00.250 --> 00:00:02.750\nEnsaio\n– <b>Sim</b>\n\n"));
        QCOMPARE(w.layer->services().status.text(), QStringLiteral("Exportado: ensaio.vtt (1 legendas)"));
    }

    // A script with translations gives the subtitles of the language chosen.
    void exportsInTheChosenLanguage()
    {
        EditorWindow w;
        w.showActive();
        ScriptedDialogs dialogs;
        w.layer->editor()->subtitleExport().useFileDialogs(&dialogs);
        files::ShowRecord record;
        record.file = QStringLiteral("Carmen.ombrel");
        // The record holds only the Portuguese lines, so the English subtitles have to come from
        // the open script.
        record.shows = {showAt(QDateTime(QDate(2026, 12, 31), QTime(21, 30)).toMSecsSinceEpoch(), QStringLiteral("Estreia"))};
        QFile file(w.data.filePath("Carmen.registo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files::showRecordBytes(record));
        file.close();
        w.openScript("Estreia\n-**Sim**\n#[en] Premiere\n#[en] -**Yes**\n", QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());

        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("exportSubtitles")));
        QComboBox *language = nullptr;
        QTRY_VERIFY((language = visible<QComboBox>(*w.window, QStringLiteral("xLang"))));
        QCOMPARE(language->count(), 2);
        // The second entry is English, as the "_en_" in the proposed name shows.
        language->setCurrentIndex(1);
        QPushButton *go = nullptr;
        QTRY_VERIFY((go = visible<QPushButton>(*w.window, QStringLiteral("subGo"))));
        dialogs.save = w.data.filePath("estreia.srt");
        go->click();
        QTRY_VERIFY(QFile::exists(dialogs.save));
        QCOMPARE(dialogs.proposals, QStringList{w.data.filePath("Carmen_en_2026-12-31_21h30.srt")});
        // Format and start are left as the dialog proposes them: SRT, with the first subtitle at
        // zero. The cue at 2000 ms moves to 0 and the end at 4500 ms to 2500.
        QCOMPARE(readAll(dialogs.save), QByteArray("1\r\n00:00:00,000 --> 00:00:02,500\r\nPremiere\r\n– <b>Yes</b>\r\n\r\n"));
    }

    // A presentation in the real window, by its keys, leaves its record
    // beside the script, and the export turns it into subtitles.
    void presentingRecordsTheShow()
    {
        // Keys faster than the minimum time between two GOs.
        EditorWindow w(Json{{"goMinMs", 0}});
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        ScriptedDialogs dialogs;
        w.layer->editor()->subtitleExport().useFileDialogs(&dialogs);
        // The [TIRA] block between the cues gets no number and no entry of its own in the record
        // expected below, so three GOs are enough to reach "Três".
        w.openScript("#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\n[TIRA]\n\n*Dois*\n\nTrês\n", QStringLiteral("Tosca.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());
        // The opener returns null, so the show runs without a projection output and the record has
        // to be kept all the same.
        w.layer->editor()->presenting().setOutputOpener([] { return nullptr; });
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("present")));
        QTRY_VERIFY(w.layer->editor()->presenting().console());
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Return), int(Qt::Key_B), int(Qt::Key_Return)}) {
            // The pause gives each cue some length in the record, so that its subtitle does not
            // start and end at the same moment.
            QTest::qWait(30);
            QTest::keyClick(w.window.get(), Qt::Key(key));
        }
        // Escape only asks whether to leave. The show ends when "Sair" is clicked, and the record
        // is read once the console has gone.
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Sair")));
        visibleButton(*w.window, QStringLiteral("Sair"))->click();
        QTRY_VERIFY(!w.layer->editor()->presenting().console());

        QFile file(w.data.filePath("Tosca.registo"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto read = files::parseShowRecord(file.fileName(), file.readAll());
        QVERIFY(read.ok());
        QCOMPARE(read->shows.size(), 1);
        // Flattens the cues to short words so that the order and content of the whole record are
        // compared at once: number and lines for a shown cue, "B" for black, "fim" for the end.
        QStringList kinds;
        for (const files::RecordedCue &cue : read->shows.first().cues)
            kinds << (cue.kind == files::RecordedCue::Kind::Show ? cue.num + u' ' + cue.lines.join(u'/')
                      : cue.kind == files::RecordedCue::Kind::Black ? QStringLiteral("B")
                                                                    : QStringLiteral("fim"));
        QCOMPARE(kinds, (QStringList{"5 Um", "10 *Dois*", "B", "15 Três", "fim"}));
        const auto &log = w.layer->services().log.entries();
        QVERIFY2(log.back().m.contains(u" · registo em Tosca.registo"), qPrintable(log.back().m));

        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("exportSubtitles")));
        QPushButton *go = nullptr;
        QTRY_VERIFY((go = visible<QPushButton>(*w.window, QStringLiteral("subGo"))));
        dialogs.save = w.data.filePath("Tosca.srt");
        go->click();
        QTRY_VERIFY(QFile::exists(dialogs.save));
        const QByteArray srt = readAll(dialogs.save);
        // Only the start of the first time is fixed. The milliseconds of its end depend on how
        // fast the keys went through, so they are left out of the comparison.
        QVERIFY2(srt.startsWith("1\r\n00:00:00,000 --> 00:00:00,"), srt.constData());
        // Five recorded entries give three subtitles: black and the end produce none of their own.
        // The single asterisks around "Dois" become italics.
        QVERIFY2(srt.contains("\r\nUm\r\n\r\n2\r\n") && srt.contains("\r\n<i>Dois</i>\r\n\r\n3\r\n")
                     && srt.contains("\r\nTrês\r\n\r\n") && !srt.contains("\r\n4\r\n"),
                 srt.constData());
    }

    // The export dialog's own choice leads to the same dialog.
    void theExportDialogLeadsThere()
    {
        EditorWindow w;
        w.showActive();
        files::ShowRecord record;
        // The moment of the show does not matter here; it only has to exist for the subtitle
        // dialog to have something to offer.
        record.shows = {showAt(1793129405123, QStringLiteral("Ensaio"))};
        QFile file(w.data.filePath("Carmen.registo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(files::showRecordBytes(record));
        file.close();
        w.openScript("Ensaio\n", QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("export")));
        QPushButton *next = nullptr;
        QTRY_VERIFY((next = visible<QPushButton>(*w.window, QStringLiteral("expSubtitles"))));
        next->click();
        // The first dialog has to be gone as soon as the click returns, so this check does not
        // wait, while the one for the next dialog does.
        QVERIFY(!visible<QWidget>(*w.window, QStringLiteral("dExport")));
        QTRY_VERIFY(visible<QComboBox>(*w.window, QStringLiteral("subShow")));
    }

    // No record is written, so the action has to answer with a message. Either button label counts
    // as that message, and the list of shows must not appear.
    void withoutShowsSaysSo()
    {
        EditorWindow w;
        w.showActive();
        w.openScript("Ensaio\n", QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("exportSubtitles")));
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("OK")) || visibleButton(*w.window, QStringLiteral("Continuar")));
        QVERIFY(!visible<QComboBox>(*w.window, QStringLiteral("subShow")));
    }

    // Shows waiting in the store (their file refused them) are offered too.
    void waitingShowsAreOffered()
    {
        EditorWindow w;
        w.showActive();
        const QString path = w.openScript("Ensaio\n", QStringLiteral("Carmen.ombrel"));
        QTRY_VERIFY(w.layer->editor()->workspace().scriptOpen());
        files::ShowRecord record;
        record.shows = {showAt(1793129405123, QStringLiteral("Guardado na app"))};
        // This store is opened on the window's own data folder, and the show is put on its shelf
        // under the path its record file would have. The test never writes that file, so the show
        // found below can only come from the store.
        app::SettingsStore store(w.data.path());
        app::StoreRecordShelf(&store).keep(w.data.filePath("Carmen.registo"), files::showRecordBytes(record));
        // The record is asked for directly, without the dialog, from the script's path and name
        // plus the store.
        const auto read = app::SubtitleExport::recordOf(path, QStringLiteral("Carmen.ombrel"), &store, nullptr);
        QCOMPARE(read.shows.size(), 1);
        QCOMPARE(read.shows.first().cues.first().lines.first(), QStringLiteral("Guardado na app"));
    }
};

QTEST_MAIN(EditorSubtitlesTest)
#include "tst_editor_subtitles.moc"
