/*
 * Runs Qt's own file dialogs without a person at the screen and checks the filters, the proposal
 * and the result. pickSave() and pickOpen() do not return until their modal dialog closes, so a
 * test first arms answerDialog() and only then makes the call. The timer fires inside the dialog's
 * event loop, looks at the dialog or fills it in, and closes it. Armed after the call, it would
 * come too late.
 */
#include "files/FS.h"
#include "files/dialogs/NativeFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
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
    // On the heap because it has to outlive this function; it deletes itself once a dialog has
    // been answered.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        // Gives null while no modal widget is up or when it is not a file dialog; the next tick,
        // 10 ms later, looks again.
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            // Stopped before answering, so that no later tick answers the same dialog twice.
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
};

void NativeFileDialogsTest::writesQtFilters()
{
    // Filters are joined with two semicolons, the separator Qt expects, and the patterns of one
    // filter with spaces.
    QCOMPARE(NativeFileDialogs::nameFilters(scriptOpenFilters()),
             QStringLiteral("Vadoduzi (.ombrel, .txt) ou PowerPoint (.pptx) (*.ombrel *.txt "
                            "*.pptx);;Todos os ficheiros (*)"));
    QCOMPARE(NativeFileDialogs::nameFilters({filterFor(FileType::Docx)}),
             QStringLiteral("Word (*.docx)"));
}

void NativeFileDialogsTest::saveDialogShowsOneFilterOnTheProposal()
{
    QTemporaryDir dir;
    const QString proposal = dir.filePath("Traviata_NUMERADO.docx");
    QStringList shownFilters;
    QString shownFile;
    answerDialog([&](QFileDialog *dialog) {
        shownFilters = dialog->nameFilters();
        shownFile = dialog->selectedFiles().value(0);
        // QFileDialog makes done() protected, so the call goes through the public one in QDialog.
        // It is virtual, and the file dialog's version still runs.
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
    // Cancelling is a successful result that holds nothing, not an error.
    QCOMPARE(FS(&dialogs).pickSave("A.ombrel").value(), std::nullopt);
}

void NativeFileDialogsTest::openDialogReadsTheChosenFile()
{
    QTemporaryDir dir;
    const QString ref = dir.filePath("A.ombrel");
    // The file must really exist, because pickOpen() also returns its bytes.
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

// The dialogs are widgets and need a QApplication, which the guiless main does not create.
QTEST_MAIN(NativeFileDialogsTest)
#include "tst_native_file_dialogs.moc"
