// "Importar tradução…" in the real window: a translator's English script,
// with one cue missing and one the script does not have, or a CSV table,
// becomes the script's "#[en]" lines after the review, as one undo step.
#include "EditorWindow.h"

#include "app/TranslationImporting.h"
#include "app/files/FileSession.h"
#include "editor/text/EditorDocument.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "files/FS.h"

#include <QTest>

using namespace ombrel;

namespace {

// Three surtitles numbered 10, 20 and 30, the first on two lines. The head lists pt, the language
// of the own text, and en, which has no lines yet, so an English import fills the body and leaves
// the head as it is.
const QByteArray kCarmen =
    "#= Título: Carmen\n#= Línguas: pt, en\n\n"
    "#@10\nOnde vais,\nCarmen?\n\n#@20\nNão sei.\n\n#@30\nAdeus.\n";

// Polls until a dialog shows a message. A timeout records the failure and returns from this
// helper, not from the test that called it.
void waitForDialog(QWidget &window)
{
    QTRY_VERIFY(!dialogMessage(window).isEmpty());
}

} // namespace

class TestEditorTranslationImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Numbers pair the two scripts: 10 and 30 are in both, 20 is missing from the English one, and
    // 40 has no surtitle here.
    void englishScriptWithOneMissingAndOneExtra()
    {
        EditorWindow w;
        w.showActive();
        w.openScript(kCarmen, QStringLiteral("Carmen.ombrel"));
        editor::Workspace &ws = w.layer->editor()->workspace();
        const QString before = ws.active()->doc->text();

        // The translator's copy says it is English: no question of language.
        const QByteArray english = "#= Título: Carmen\n#= Línguas: en\n\n"
                                   "#@10\nWhere are you going,\nCarmen?\n\n#@30\nGoodbye.\n\n#@40\nOne more.\n";
        // The content goes in as bytes under a file name, so the test reaches the review without
        // choosing a file.
        w.layer->editor()->translationImporting().importFrom({QString(), QStringLiteral("Carmen-en.ombrel"), english, 0});
        waitForDialog(*w.window);
        const QString review = dialogMessage(*w.window);
        QVERIFY2(review.contains(QStringLiteral("2 legendas recebem a tradução em en")), qPrintable(review));
        QVERIFY2(review.contains(QStringLiteral("Sem tradução no ficheiro (1): 20.")), qPrintable(review));
        QVERIFY2(review.contains(QStringLiteral("sem legenda neste guião (1): 40.")), qPrintable(review));
        // The review alone must not touch the text; the change waits for the button.
        QVERIFY(before == ws.active()->doc->text());

        QPushButton *import = visibleButton(*w.window, QStringLiteral("Importar"));
        QVERIFY(import);
        import->click();
        QTRY_VERIFY(ws.active()->doc->text() != before);
        // Surtitle 10 gets two "#[en]" lines because its translation has two. 20 stays bare and 40
        // is left out. The document's text has no "#@" lines; storedText puts them back for the
        // next check.
        QCOMPARE(ws.active()->doc->text(),
                 QStringLiteral("#= Título: Carmen\n#= Línguas: pt, en\n\n"
                                "Onde vais,\nCarmen?\n#[en] Where are you going,\n#[en] Carmen?\n\n"
                                "Não sei.\n\n"
                                "Adeus.\n#[en] Goodbye.\n"));
        // The numbers stay where they were.
        const QString stored = files::FileSession::storedText(*ws.active());
        QVERIFY2(stored.contains(QStringLiteral("#@10\nOnde vais,")) && stored.contains(QStringLiteral("#@30\nAdeus.")),
                 qPrintable(stored));

        // A single undo has to remove the lines of both surtitles.
        ws.active()->doc->doc().undo();
        QCOMPARE(ws.active()->doc->text(), before);
    }

    // A table has no "Línguas" line to read the language from, so a question comes before the
    // review.
    void csvAsksItsLanguage()
    {
        EditorWindow w;
        w.showActive();
        w.openScript(kCarmen, QStringLiteral("Carmen.ombrel"));
        editor::Workspace &ws = w.layer->editor()->workspace();
        // The first row holds column titles. The review below counts 1 surtitle, so that row is
        // not taken as a cue.
        w.layer->editor()->translationImporting().importFrom(
            {QString(), QStringLiteral("carmen.csv"), "número;texto\n20;Je ne sais pas.\n", 0});
        waitForDialog(*w.window);
        QPushButton *other = visibleButton(*w.window, QStringLiteral("Outra…"));
        QVERIFY(other);
        other->click();
        // The second prompt must be up before typing, since the keys go to whichever widget has
        // the focus.
        QTRY_VERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Código da língua")));
        // Typed in capitals; the review and the "#[fr]" line show the code in lower case.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("FR"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(dialogMessage(*w.window).contains(QStringLiteral("1 legendas recebem a tradução em fr")));
        visibleButton(*w.window, QStringLiteral("Importar"))->click();
        QTRY_VERIFY(ws.active()->doc->text().contains(QStringLiteral("Não sei.\n#[fr] Je ne sais pas.")));
        // The header names the new language.
        QVERIFY(ws.active()->doc->text().contains(QStringLiteral("#= Línguas: pt, en, fr")));
    }

    // Enter takes the language the fewest surtitles have yet.
    void enterTakesTheLikeliestLanguage()
    {
        EditorWindow w;
        w.showActive();
        // One of the two surtitles has English and none has French, so fr is the language Enter
        // should take.
        w.openScript("#= T\xC3\xADtulo: Carmen\n#= L\xC3\xADnguas: pt, en, fr\n\n#@10\nUm\n#[en] One\n\n#@20\nDois\n",
                     QStringLiteral("Carmen.ombrel"));
        w.layer->editor()->translationImporting().importFrom({QString(), QStringLiteral("c.csv"), "10;Un\n", 0});
        waitForDialog(*w.window);
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY2(dialogMessage(*w.window).contains(QStringLiteral("tradução em fr")), qPrintable(dialogMessage(*w.window)));
    }

    void ownLanguageIsRefused()
    {
        EditorWindow w;
        w.showActive();
        w.openScript(kCarmen, QStringLiteral("Carmen.ombrel"));
        // This table has no title row: its first line is already surtitle 10.
        w.layer->editor()->translationImporting().importFrom({QString(), QStringLiteral("c.csv"), "10;Um\n", 0});
        waitForDialog(*w.window);
        visibleButton(*w.window, QStringLiteral("Outra…"))->click();
        QTRY_VERIFY(dialogMessage(*w.window).startsWith(QStringLiteral("Código da língua")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("pt"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The code is refused after it is typed, with a message where the review would have come.
        QTRY_VERIFY(dialogMessage(*w.window).contains(QStringLiteral("é a língua do próprio texto deste guião")));
    }
};

QTEST_MAIN(TestEditorTranslationImport)
#include "tst_editor_translation_import.moc"
