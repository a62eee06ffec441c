// Spell checking in the real window: the wavy underline read back from the
// editor's pixels, the context menu opened with the mouse, the word added
// to the production's list on disk, and the count in the warnings list.
#include "EditorWindow.h"
#include "app/EditorPanes.h"
#include "editor/actions/ActionTable.h"
#include "editor/spell/SpellCheck.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"
#include "services/settings/Settings.h"
#include "services/widgets/Services.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

using namespace ombrel;
using namespace ombrel::editor;

namespace {

// The accented letters are spelt out as UTF-8 bytes. The literal is split after \xa7 because a hex
// escape takes in every hex digit that follows, and the "a" of "ao" would be read as part of it.
// The misspelt word stands both in a cue and in a note, so the test can tell the two apart.
const QByteArray carmenScript = "#% Formato: 2\n\n#= T\xc3\xadtulo: Carmen\n#= L\xc3\xadnguas: pt, en\n\n"
                          "O meu cora\xc3\xa7" "ao bate\n#[en] My heart beats\n# nota: cora\xc3\xa7" "ao\n\n"
                          "Onde vais, Carmen?\n#[en] Where are you going, Carmen?\n";

// The word's place on its line, from the top of the line to its bottom.
QRect underWord(EditorView &view, const QString &line, const QString &word)
{
    // Finds the block whose whole text equals the line, then measures from the cursor before the
    // word to the cursor after it. No match gives an empty rectangle, in which errorPixels counts
    // 0, so the line and word must match the script exactly for a zero to mean anything.
    QTextDocument *doc = view.document();
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        const qsizetype at = b.text().indexOf(word);
        if (b.text() != line || at < 0)
            continue;
        QTextCursor c(b);
        c.setPosition(b.position() + int(at));
        const QRect from = view.cursorRect(c);
        c.setPosition(b.position() + int(at + word.size()));
        const QRect to = view.cursorRect(c);
        // One pixel is trimmed from each side so that the edge of a neighbouring word or its wave
        // is not counted.
        return QRect(QPoint(from.left() + 1, from.top()), QPoint(to.left() - 1, from.bottom()));
    }
    return {};
}

// Pixels in `area` of the error colour (or near it, where the wave is smoothed).
int errorPixels(EditorView &view, const QRect &area, const QColor &err)
{
    // cursorRect works in viewport coordinates, so the viewport is what gets grabbed. The
    // coordinates match the image's pixels at a device pixel ratio of 1.
    const QImage image = view.viewport()->grab().toImage();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Adds up the differences in red, green and blue. A pixel off by 20, 30 and 30 totals
            // 80 and counts, while one off by 30 in each totals 90 and does not.
            if (std::abs(c.red() - err.red()) + std::abs(c.green() - err.green()) + std::abs(c.blue() - err.blue()) < 90)
                ++n;
        }
    return n;
}

// Opens the context menu as a right click would and hands it to the callback. The timer is queued
// before the event is sent, because a menu that runs its own event loop holds sendEvent until it
// closes, and only a callback inside that loop can use it. The lambda refers to this function's
// locals, so it has to run before the function returns.
QMenu *openMenuAt(EditorView &view, QPoint at, const std::function<void(QMenu &)> &use)
{
    QMenu *seen = nullptr;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activePopupWidget());
        seen = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (seen)
            use(*seen);
        // Triggering an action from code does not close its menu, so the popup is closed here to
        // let the event loop return.
        QApplication::activePopupWidget()->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &event);
    return seen;
}

} // namespace

class TestEditorSpelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void underlineMenuAndProductionWords()
    {
        EditorWindow w;
        w.showActive();
        QVERIFY(QTest::qWaitForWindowExposed(w.window.get()));
        const QString path = w.openScript(carmenScript, QStringLiteral("Carmen.ombrel"));
        Workspace &ws = w.layer->editor()->workspace();
        SpellCheck &spelling = w.layer->editor()->panes().spelling();
        // Checking has to be complete and the view repainted before pixels are read, hence
        // finish() here and processEvents() below.
        spelling.finish();
        EditorView &view = ws.view();
        QCoreApplication::processEvents();
        // The colour comes from the workspace's palette, so the test follows the theme in use.
        const QColor err = ws.palette().err;

        const QString pt = QStringLiteral("O meu coraçao bate");
        // A threshold of a few pixels is enough to prove a wave, since its exact shape and
        // smoothing are not under test. Correct words must give exactly 0.
        QVERIFY(errorPixels(view, underWord(view, pt, QStringLiteral("coraçao")), err) > 8);
        QCOMPARE(errorPixels(view, underWord(view, pt, QStringLiteral("bate")), err), 0);
        QCOMPARE(errorPixels(view, underWord(view, QStringLiteral("#[en] My heart beats"), QStringLiteral("heart")), err), 0);
        // The same misspelling in a note line gets no underline.
        QCOMPARE(errorPixels(view, underWord(view, QStringLiteral("# nota: coraçao"), QStringLiteral("coraçao")), err), 0);
        // This rectangle is used again after the word is accepted, which works because nothing in
        // between changes the text or its layout.
        const QRect carmen = underWord(view, QStringLiteral("Onde vais, Carmen?"), QStringLiteral("Carmen"));
        QVERIFY(errorPixels(view, carmen, err) > 8);

        // The menu of "coraçao" offers "coração" first.
        const QRect word = underWord(view, pt, QStringLiteral("coraçao"));
        // The texts are copied while the menu is open, since the menu need not outlive the call.
        QStringList texts;
        openMenuAt(view, word.center() - QPoint(0, 6), [&](QMenu &menu) {
            for (QAction *a : menu.actions())
                texts << a->text();
        });
        QVERIFY2(texts.value(0) == QStringLiteral("coração"), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("Acrescentar ao dicionário da produção")));

        // Carmen into the production's list, from the menu.
        openMenuAt(view, carmen.center() - QPoint(0, 6), [](QMenu &menu) {
            for (QAction *a : menu.actions())
                if (a->text() == QStringLiteral("Acrescentar ao dicionário da produção"))
                    a->trigger();
        });
        // The list lies beside the script and takes its base name, so Carmen.ombrel gives
        // Carmen.palavras.txt. It is read without waiting, so the menu action has to have written
        // it already.
        QFile words(QFileInfo(path).dir().filePath(QStringLiteral("Carmen.palavras.txt")));
        QVERIFY(words.open(QIODevice::ReadOnly));
        QCOMPARE(words.readAll(), QByteArray("Carmen\n"));
        QCoreApplication::processEvents();
        // The underline goes once the text has been checked again, which may take a few turns of
        // the event loop, hence the retry.
        QTRY_COMPARE(errorPixels(view, carmen, err), 0);
        QVERIFY(errorPixels(view, underWord(view, pt, QStringLiteral("coraçao")), err) > 8);

        // The warnings list counts what is left.
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("warnings")));
        auto *line = w.window->findChild<QLabel *>(QStringLiteral("warnSpelling"));
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        // With Carmen accepted only the cue's "coraçao" remains; its twin in the note is not
        // counted.
        QCOMPARE(line->text(), QStringLiteral("1 palavra desconhecida"));

        // Ver ▸ Verificar a ortografia switches it off, and the choice is kept.
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("spelling")));
        QTRY_COMPARE(errorPixels(view, underWord(view, pt, QStringLiteral("coraçao")), err), 0);
        // Either a hidden line or an empty one will do as the sign that nothing is being counted.
        QTRY_VERIFY(!line->isVisible() || line->text().isEmpty());
        QVERIFY(w.layer->services().settings.value("spell") == ombrel::Json(false));
        // The same action switches checking on again, and the underline has to return without any
        // edit to the text.
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("spelling")));
        spelling.finish();
        QTRY_VERIFY(errorPixels(view, underWord(view, pt, QStringLiteral("coraçao")), err) > 8);
    }
};

QTEST_MAIN(TestEditorSpelling)
#include "tst_editor_spelling.moc"
