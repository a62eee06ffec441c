// Files in the real editor window: a dropped file asks whether to edit or
// present it, a dropped picture is refused, and quitting with unsaved work
// asks first.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/files/FileSession.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "files/ScriptDecoding.h"
#include "editor/text/EditorDocument.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

using namespace ombrel;

namespace {

// Both events go through sendEvent, which returns only after delivery, so the stack-held mime data
// outlives its use. A failed QVERIFY here leaves only this helper; the calling test runs on.
void drop(QWidget &window, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    // The window has to accept the drag by itself, since sendEvent bypasses the platform's drag
    // handling that would otherwise hold back the drop.
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

// Each test builds its own window, so no tab or open question carries over from one to the next. A
// function ending in _data supplies the rows for the test of the same name.
class EditorFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void droppedFileOnWelcomeAsksEditOrPresent()
    {
        EditorWindow w;
        const QString file = w.data.filePath(QStringLiteral("Lucia.ombrel"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("#% Formato: 2\n#% Numeração: 5 em 5\n\nRegnava nel silenzio\n");
        // Closing flushes the text to disk before the window is told of the file.
        out.close();

        drop(*w.window, {file});
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Editar")));
        QVERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Abrir \"Lucia.ombrel\" para editar")));
        QVERIFY(visibleButton(*w.window, QStringLiteral("Apresentar")));
        visibleButton(*w.window, QStringLiteral("Editar"))->click();
        editor::Workspace &ws = w.layer->editor()->workspace();
        QTRY_VERIFY(ws.scriptOpen());
        QCOMPARE(ws.active()->file.name, QStringLiteral("Lucia.ombrel"));

        // The path becomes Lucia.ombrel.docx, which is never created on disk.
        drop(*w.window, {file + QStringLiteral(".docx")}); // skipped without a word
        // A button that must not appear cannot be polled for, as the check would pass at once; the
        // wait gives a question time to show up.
        QTest::qWait(50);
        QVERIFY(!visibleButton(*w.window, QStringLiteral("Editar")));
    }

    // What the editor writes, it opens again: a file is either refused when
    // it opens, or its saved form opens.
    void savedFilesOpenAgain_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        // That is 75 bytes, 8 of them controls. A lone A0 byte is not valid UTF-8, so the text can
        // only be read as an 8-bit encoding.
        QTest::newRow("Windows-1252 with no-break spaces among controls")
            << QByteArray("Um" + QByteArray(56, '\xA0') + QByteArray(" \x01").repeated(8) + "\n") << false;
        QTest::newRow("UTF-8 line separator in a line of a tag")
            << QByteArray("#x\xE2\x80\xA8" + QByteArray(" \x01").repeated(8) + "\nTexto\n") << false;
        // The literal is split after \xC7 because the "a" that follows is a hex digit and would be
        // taken into the escape.
        QTest::newRow("Windows-1252 script with no-break spaces and a stray bell")
            << QByteArray("Bonjour\xA0! \x07 \xC7" "a va\xA0?\n\nAdieu\n") << true;
    }
    void savedFilesOpenAgain()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        EditorWindow w;
        w.showActive();
        const QString path = w.openScript(bytes, QStringLiteral("Velho.txt"));
        editor::Workspace &ws = w.layer->editor()->workspace();
        // A refused file has no text to type into, so for it only the comparison at the end
        // counts.
        if (ws.scriptOpen()) {
            // "Eu " occurs in none of the rows, not even in "Adieu", so finding it in the file
            // proves that the save has reached the disk.
            QTest::keyClicks(&ws.view(), QStringLiteral("Eu "));
            w.layer->editor()->actions().trigger(QStringLiteral("save"));
            QByteArray written;
            // The lambda runs anew at each poll and reads the whole file again; a file that will
            // not open counts as empty and is tried again. The last bytes read stay in "written"
            // for the decoder.
            QTRY_VERIFY([&] {
                QFile saved(path);
                written = saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
                return written.contains("Eu ");
            }());
            const auto reread = files::decodeScriptBytes(written);
            QVERIFY2(reread.ok(), "saved, it no longer opens");
        }
        // Compared last, so a row that opens against expectation still goes through the save and
        // reread first.
        QCOMPARE(ws.scriptOpen(), opens);
    }

    void droppedPictureIsRefusedUntouched()
    {
        EditorWindow w;
        // The script extension gets the picture as far as the question, so it is the content that
        // has to be refused.
        const QString file = w.data.filePath(QStringLiteral("Foto.ombrel"));
        QImage picture(120, 90, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 2, y * 2, (x * y) % 256));
        // The format is named because QImage would otherwise choose it from the suffix, and
        // .ombrel is no image format.
        QVERIFY(picture.save(file, "PNG"));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        // The same QFile is opened again below, which fails on a file still open.
        in.close();

        drop(*w.window, {file});
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Editar")));
        visibleButton(*w.window, QStringLiteral("Editar"))->click();
        QTRY_COMPARE(dialogMessage(*w.window),
                     QStringLiteral("Não foi possível abrir: \"Foto.ombrel\" não é um guião (parece um ficheiro binário)."));
        QVERIFY(!w.layer->editor()->workspace().scriptOpen());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), bytes);
    }

    // Drafts left by an editor that crashed, in a store another program holds
    // while this one starts: offered once the store is free, not lost for the run.
    void draftsInAStoreHeldAtStartAreOfferedOnceItIsFree()
    {
        // Declared outside the callback so that the lock taken inside it lasts until the test
        // releases it.
        sqlite3 *holder = nullptr;
        EditorWindow w(nullptr, shell::Edition::Vadoduzi, [&](const QString &data) {
            // The temporary store is destroyed at the end of this statement, so the draft is
            // written before the lock is taken.
            app::SettingsStore(data).set("drafts.crashed1", Json::array({Json{{"id", "k1"}, {"name", "Aida.ombrel"},
                                                                            {"text", "Celeste Aida"}, {"t", 5}}}));
            sqlite3_open(QFile::encodeName(QDir(data).filePath(app::SettingsStore::fileName)).constData(), &holder);
            // The exclusive transaction stays open and keeps other connections from writing. It
            // changes nothing, so the rollback below only releases the lock.
            sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        });
        w.showActive();
        QTest::qWait(300);
        QVERIFY(!w.window->findChild<QWidget *>(QStringLiteral("banner")));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        QTRY_VERIFY_WITH_TIMEOUT(visibleButton(*w.window, QStringLiteral("Recuperar")), 5000);
        visibleButton(*w.window, QStringLiteral("Recuperar"))->click();
        QTRY_VERIFY(w.layer->editor()->workspace().active());
        QVERIFY(w.layer->editor()->workspace().active()->doc->text().contains(QLatin1String("Celeste Aida")));
    }

    void quittingWithUnsavedWorkAsks()
    {
        EditorWindow w;
        w.layer->editor()->session().newTab();
        editor::Tab &tab = *w.layer->editor()->workspace().active();
        // Replacing nothing at position 0 inserts the line, which leaves the new tab with unsaved
        // text.
        tab.doc->replace(0, 0, QStringLiteral("por guardar\n"), editor::Origin::Input);
        // QWidget::close() returns false when the close event is ignored.
        QVERIFY(!w.window->close()); // refused: the question is open
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Voltar")));
        QVERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Há ficheiros com alterações por guardar.")));
        visibleButton(*w.window, QStringLiteral("Voltar"))->click();
        QTest::qWait(50);
        QVERIFY(w.window->isVisible());

        // Going back must not count as an answer for later: the second attempt has to ask again.
        QVERIFY(!w.window->close());
        QTRY_VERIFY(visibleButton(*w.window, QStringLiteral("Sair")));
        visibleButton(*w.window, QStringLiteral("Sair"))->click();
        // The window goes by way of the button, after close() itself has already returned false,
        // hence the polling.
        QTRY_VERIFY(!w.window->isVisible());
    }
};

QTEST_MAIN(EditorFilesTest)
#include "tst_editor_files.moc"
