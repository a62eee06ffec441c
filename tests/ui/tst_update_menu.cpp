// "Verificar atualizações…" in the editor window: a newer version is offered
// with its notes, and unsaved work stops the install with the file named.
#include "EditorWindow.h"
#include "../services/HttpStub.h"

#include "app/EditorEdition.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace ombrel;

namespace {

// Joins the raw text of the visible labels, one per line. Hidden labels are left out, so a message
// prepared but not shown does not count. A match containing a line break may span two labels.
QString shownText(QWidget &window)
{
    QStringList texts;
    for (QLabel *l : window.findChildren<QLabel *>())
        if (l->isVisible())
            texts << l->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace

class UpdateMenuTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unsavedWorkIsNamedAndNothingInstalls()
    {
        HttpStub http;
        // No entry for this system: even a wrong turn could not replace anything.
        http.set("/latest.json", {200, R"({"version": "99.0.0", "notes": "**Tudo** novo", "platforms": {}})"});
        // The variable is set only while the window is built, so the address must be picked up by
        // then, and it does not leak into the next test.
        qputenv("OMBREL_UPDATER_URL", http.url(QStringLiteral("/latest.json")).toUtf8());
        EditorWindow w;
        qunsetenv("OMBREL_UPDATER_URL");
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.openScript("#% Formato: 2\n\nUm\n");
        // Typing makes the script unsaved, which is the condition that has to stop the install
        // below.
        QTest::keyClicks(&w.layer->editor()->workspace().view(), QStringLiteral("mudado "));

        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QPushButton *install = nullptr;
        // The assignment sits inside the retried condition: the search is repeated until the
        // button shows, and `install` then holds it for the click.
        QTRY_VERIFY((install = visibleButton(*w.window, QStringLiteral("Atualizar e reiniciar"))));
        QVERIFY(shownText(*w.window).contains(QStringLiteral("Há uma versão nova do Ombrel Vadoduzi: 99.0.0 (tem a 0.11.0).")));
        // The notes were served as "**Tudo** novo", so the Markdown marks must be gone from the
        // label.
        QVERIFY(shownText(*w.window).contains(QStringLiteral("Novidades:\nTudo novo")));
        install->click();
        QTRY_VERIFY(shownText(*w.window).contains(
            QStringLiteral("Há um ficheiro com alterações por guardar (Tosca.ombrel).")));
        // One request for the whole flow: pressing the install button must not fetch the version
        // file again.
        QCOMPARE(http.hits("/latest.json"), 1);
    }

    void upToDate()
    {
        HttpStub http;
        // The served version equals the running 0.11.0, so nothing is offered. The answer carries
        // neither notes nor platforms, and the check has to cope without them.
        http.set("/latest.json", {200, R"({"version": "0.11.0"})"});
        qputenv("OMBREL_UPDATER_URL", http.url(QStringLiteral("/latest.json")).toUtf8());
        EditorWindow w;
        qunsetenv("OMBREL_UPDATER_URL");
        w.showActive();
        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QTRY_VERIFY(shownText(*w.window).contains(QStringLiteral("Tem a versão mais recente do Ombrel Vadoduzi (0.11.0).")));
    }
};

QTEST_MAIN(UpdateMenuTest)
#include "tst_update_menu.moc"
