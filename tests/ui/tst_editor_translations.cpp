// A trilingual script in the real editor window, driven with keys: editing
// a surtitle's own text marks its translations "Tradução por atualizar" (a
// sign in the margin, a warning that F8 reaches and the warnings list
// shows), the view menu shows one language at a time, the command clears
// the mark, and the mark is still there after saving and reopening.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/EditorPanes.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/text/LineData.h"
#include "editor/warnings/WarningsPanel.h"
#include "editor/workspace/NumberMargin.h"
#include "editor/workspace/Tab.h"
#include "editor/workspace/Workspace.h"
#include "services/StatusMessage.h"
#include "services/widgets/Services.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using namespace ombrel;

namespace {

const QByteArray carmen = "#% Formato: 2\n#% Numeração: 5 em 5\n\n"
                          "#= Título: Carmen\n#= Línguas: pt, en, fr\n\n"
                          "Onde vais, Carmen?\n#[en] Where are you going, Carmen?\n#[fr] Où vas-tu, Carmen ?\n\n"
                          "Vou para Sevilha.\n#[en] I am going to Seville.\n#[fr] Je vais à Séville.\n";

struct Window : EditorWindow {
    explicit Window(const QString &path)
    {
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        layer->editor()->openPaths({path});
        ws().refresh(true);
    }
    editor::Workspace &ws() { return layer->editor()->workspace(); }
    editor::EditorView &view() { return ws().view(); }
    editor::Tab &tab() { return *ws().active(); }
    QString status() { return layer->services().status.text(); }
    int lineOf(const QString &text)
    {
        for (int i = 0; i < tab().doc->lineCount(); ++i)
            if (tab().doc->line(i) == text)
                return i;
        return -1;
    }
    QString margin(const QString &line)
    {
        const editor::LineData *d = editor::LineData::peek(tab().doc->block(lineOf(line)));
        return d ? d->markers[editor::numberMargin].classes : QStringLiteral("(none)");
    }
    void cursorAt(int line, int column)
    {
        QTextCursor c(tab().doc->block(line));
        c.setPosition(c.position() + column);
        view().setTextCursor(c);
    }
    QAction *viewItem(const QString &text)
    {
        for (QMenu *menu : window->findChildren<QMenu *>())
            if (menu->title() == QStringLiteral("Línguas"))
                for (QAction *a : menu->actions())
                    if (a->text() == text)
                        return a;
        return nullptr;
    }
    bool shown(const QString &line) { return tab().doc->block(lineOf(line)).isVisible(); }
};

const QString en = QStringLiteral("#[en] Where are you going, Carmen?");
const QString fr = QStringLiteral("#[fr] Où vas-tu, Carmen ?");

} // namespace

class EditorTranslationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editingTheTextMarksItsTranslations()
    {
        // Outside the windows' data folders, which go with them.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Carmen.ombrel"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(carmen);
        }
        {
            Window w(path);
            QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
            QCOMPARE(w.margin(en), QStringLiteral("lang"));
            QCOMPARE(w.margin(QStringLiteral("Onde vais, Carmen?")), QStringLiteral("gnum"));

            // Typing in the own text, then the pause in typing.
            w.cursorAt(w.lineOf(QStringLiteral("Onde vais, Carmen?")), int(qstrlen("Onde vais")));
            QTest::keyClicks(&w.view(), QStringLiteral(" agora"));
            QTRY_COMPARE(w.margin(en), QStringLiteral("lang stale"));
            QCOMPARE(w.margin(fr), QStringLiteral("lang stale"));
            QCOMPARE(w.margin(QStringLiteral("Onde vais agora, Carmen?")), QStringLiteral("gnum w"));
            QCOMPARE(w.margin(QStringLiteral("#[en] I am going to Seville.")), QStringLiteral("lang"));

            // F8 from the top reaches it and says why.
            w.cursorAt(0, 0);
            QTest::keyClick(&w.view(), Qt::Key_F8);
            QCOMPARE(w.view().textCursor().block().text(), QStringLiteral("Onde vais agora, Carmen?"));
            QCOMPARE(w.status(), QStringLiteral("Aviso: tradução por atualizar: inglês (en), francês (fr)"));
            // The warnings list names it too.
            w.layer->editor()->panes().toggleWarnings();
            auto *panel = w.window->findChild<editor::WarningsPanel *>();
            QVERIFY(panel);
            QTRY_COMPARE(panel->entries().size(), 1);
            QCOMPARE(panel->entries().first().warnings, QStringLiteral("⚠ tradução por atualizar: inglês (en), francês (fr)"));

            // One language at a time from the view menu, the own text always there.
            QAction *english = w.viewItem(QStringLiteral("Só inglês (en)"));
            QVERIFY(english);
            english->trigger();
            QVERIFY(w.shown(en));
            QVERIFY(!w.shown(fr));
            QVERIFY(w.shown(QStringLiteral("Onde vais agora, Carmen?")));
            if (const QString shot = qEnvironmentVariable("OMBREL_TRANSLATIONS_SHOT"); !shot.isEmpty()) {
                QTest::qWait(200);
                w.window->grab().save(shot);
            }
            w.viewItem(QStringLiteral("Todas as línguas"))->trigger();
            QVERIFY(w.shown(fr));

            // Saved, the mark is kept beside the script.
            QTest::keyClick(&w.view(), Qt::Key_S, Qt::ControlModifier);
            QTRY_VERIFY(QFile::exists(folder.filePath(QStringLiteral("Carmen.traducoes"))));
        }
        {
            // Reopened: the translations still await their text, until the command.
            Window again(path);
            QVERIFY(QTest::qWaitForWindowActive(again.window.get()));
            QTRY_COMPARE(again.margin(en), QStringLiteral("lang stale"));
            again.cursorAt(again.lineOf(QStringLiteral("Onde vais agora, Carmen?")), 0);
            again.layer->editor()->actions().trigger(QStringLiteral("translationDone"));
            QCOMPARE(again.status(), QStringLiteral("Tradução marcada como atualizada"));
            QCOMPARE(again.margin(en), QStringLiteral("lang"));
            QCOMPARE(again.margin(QStringLiteral("Onde vais agora, Carmen?")), QStringLiteral("gnum"));
        }
        {
            Window third(path);
            QVERIFY(QTest::qWaitForWindowActive(third.window.get()));
            QCOMPARE(third.margin(en), QStringLiteral("lang"));
        }
    }
};

QTEST_MAIN(EditorTranslationsTest)
#include "tst_editor_translations.moc"
