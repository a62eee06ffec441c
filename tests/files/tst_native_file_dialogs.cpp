/*
 * Drives the real Qt file dialogs through NativeFileDialogs, alone and behind FS, and checks the
 * filters, the proposed file, the starting folder and what comes back. A dialog blocks the test
 * that opens it, so each test first calls answerDialog(), which leaves a timer running, and only
 * then opens the dialog. The timer fires inside the dialog's own event loop, where the answer
 * notes what is shown and closes it. The results are compared after the call returns. Opening a
 * dialog without an answer prepared would leave the test hanging.
 */
#include "files/FS.h"
#include "files/dialogs/NativeFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace ombrel::files;

namespace {

// Waits for the modal file dialog the code under test opens and answers it.
void answerDialog(std::function<void(QFileDialog *)> answer)
{
    // On the heap because it must outlive this function: the dialog opens only after
    // answerDialog() has returned.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Until a dialog is up there is no active modal widget, the cast gives null, and the timer
        // tries again 10 ms later.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, so one call answers one dialog. deleteLater() is
            // needed because the timer is still in the middle of its own signal.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

} // namespace

class NativeFileDialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesQtFilters();
    void saveDialogShowsOneFilterOnTheProposal();
    void cancelledSaveGivesNothing();
    void openDialogReadsTheChosenFile();
    void dialogsStartInTheGivenFolder_data();
    void dialogsStartInTheGivenFolder();
};

void NativeFileDialogsTest::writesQtFilters()
{
    // The extensions of one filter are separated by spaces and the filters by ";;", the form
    // QFileDialog expects.
    QCOMPARE(NativeFileDialogs::nameFilters(scriptOpenFilters()),
             QStringLiteral("Vadoduzi (.ombrel, .txt) ou PowerPoint (.pptx) (*.ombrel *.txt "
                            "*.pptx);;Todos os ficheiros (*)"));
    QCOMPARE(NativeFileDialogs::nameFilters({filterFor(FileType::Docx)}),
             QStringLiteral("Word (*.docx)"));
}

void NativeFileDialogsTest::saveDialogShowsOneFilterOnTheProposal()
{
    QTemporaryDir dir;
    // The .docx ending is what should select the Word filter: pickSave() is given no type.
    const QString proposal = dir.filePath("Traviata_NUMERADO.docx");
    QStringList shownFilters;
    QString shownFile;
    answerDialog([&](QFileDialog *dialog) {
        shownFilters = dialog->nameFilters();
        // value(0) gives an empty string when nothing is selected, where at(0) would stop the
        // program.
        shownFile = dialog->selectedFiles().value(0);
        // QFileDialog makes done() protected while QDialog has it public, hence the cast. The call
        // is virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    NativeFileDialogs dialogs;
    const auto chosen = FS(&dialogs).pickSave(proposal);
    QCOMPARE(shownFilters, QStringList{"Word (*.docx)"});
    QCOMPARE(shownFile, proposal);
    QCOMPARE(chosen.value(), std::optional<QString>(proposal));
}

void NativeFileDialogsTest::cancelledSaveGivesNothing()
{
    answerDialog([](QFileDialog *dialog) { static_cast<QDialog *>(dialog)->done(QDialog::Rejected); });
    NativeFileDialogs dialogs;
    // Cancelling is not an error: the result is good and holds an empty optional.
    QCOMPARE(FS(&dialogs).pickSave("A.ombrel").value(), std::nullopt);
}

void NativeFileDialogsTest::openDialogReadsTheChosenFile()
{
    QTemporaryDir dir;
    const QString ref = dir.filePath("A.ombrel");
    // The file must really exist, since pickOpen() returns its bytes along with its path.
    QVERIFY(FS::write(ref, "texto").ok());
    answerDialog([&](QFileDialog *dialog) {
        // Typed into the name field: selectFile() leaves the field alone while
        // it has focus and selects only rows the file model, filled in a
        // thread of its own, has already listed.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(ref);
        // done() rather than accept(): accept() checks the choice against that
        // same model.
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
    NativeFileDialogs dialogs;
    const auto picked = FS(&dialogs).pickOpen();
    QVERIFY(picked.ok());
    QCOMPARE(picked->size(), 1);
    QCOMPARE(picked->at(0).ref, ref);
    QCOMPARE(picked->at(0).bytes, QByteArray("texto"));
}

// The folder of the script at hand, not the one the program started in.
void NativeFileDialogsTest::dialogsStartInTheGivenFolder_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("proposal");   // for the save dialog; "@" stands for another folder
    QTest::addColumn<QString>("shown");      // the file shown, "" for the open dialogs; "@" and "#" the folders
    QTest::newRow("open") << QStringLiteral("open") << QString() << QString();
    QTest::newRow("open one") << QStringLiteral("openOne") << QString() << QString();
    QTest::newRow("save a bare name") << QStringLiteral("save") << QStringLiteral("Tosca_FINAL.txt")
                                      << QStringLiteral("#/Tosca_FINAL.txt");
    QTest::newRow("save a full path elsewhere") << QStringLiteral("save") << QStringLiteral("@/Tosca.ombrel")
                                                << QStringLiteral("@/Tosca.ombrel");
}

void NativeFileDialogsTest::dialogsStartInTheGivenFolder()
{
    QFETCH(QString, dialog);
    QFETCH(QString, proposal);
    QFETCH(QString, shown);
    // Two separate folders, so that a full path in the proposal can be told from the start folder
    // winning over it.
    QTemporaryDir dir, elsewhere;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Tosca")));
    const QString folder = dir.filePath(QStringLiteral("Tosca"));
    // Takes its text by value because replace() changes it in place. "#/Tosca_FINAL.txt" becomes
    // that name inside the Tosca folder, and "@/Tosca.ombrel" the file in the other one.
    auto place = [&](QString s) {
        return s.replace(QLatin1Char('@'), elsewhere.path()).replace(QLatin1Char('#'), folder);
    };
    QString directory, file;
    answerDialog([&](QFileDialog *d) {
        directory = d->directory().absolutePath();
        file = d->selectedFiles().value(0);
        // Rejected, because only what the dialog shows on opening matters here; nothing is read or
        // written.
        static_cast<QDialog *>(d)->done(QDialog::Rejected);
    });
    NativeFileDialogs dialogs;
    // The folder is given as a function, so it can be asked for when needed instead of being fixed
    // at set-up.
    dialogs.setStartFolder([&] { return folder; });
    if (dialog == u"open")
        dialogs.openFiles(scriptOpenFilters());
    else if (dialog == u"openOne")
        dialogs.openFile(filterFor(FileType::Docx));
    else
        dialogs.saveFile(place(proposal), filterFor(saveTypeFor(proposal)));
    // An empty "shown" marks the open rows, which propose no file; for them only the folder is
    // compared.
    if (shown.isEmpty()) {
        QCOMPARE(directory, folder);
    } else {
        QCOMPARE(file, place(shown));
        // The expected folder comes from the expected file: the start folder for a bare name, but
        // the proposal's own folder for a full path.
        QCOMPARE(directory, QFileInfo(place(shown)).absolutePath());
    }
}

// The dialogs are widgets and need a QApplication, so the guiless main won't do here.
QTEST_MAIN(NativeFileDialogsTest)
#include "tst_native_file_dialogs.moc"
