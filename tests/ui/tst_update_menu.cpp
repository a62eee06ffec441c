// "Verificar atualizações…" in the editor window: a newer version is offered
// with its notes, and unsaved work stops the install with the file named; a
// slow check can be stopped and a bad answer says what was wrong. The launch
// screen can always be left with Esc, also while a download crawls.
#include "EditorWindow.h"
#include "../services/HttpStub.h"

#include "app/EditorEdition.h"
#include "app/updates/LaunchScreen.h"
#include "services/update/Updater.h"
#include "editor/actions/ActionTable.h"
#include "editor/text/EditorView.h"
#include "editor/workspace/Workspace.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

using namespace ombrel;

namespace {

// Runs the check for updates against a local HTTP stub and reads the outcome from the labels on
// the screen. The menu tests put the stub's address in OMBREL_UPDATER_URL, build the editor
// window, clear the variable again and trigger the action. The variable has to be set while the
// window is being built, as it is gone straight after. The launch screen test hands the address to
// an Updater of its own instead. Messages are found through shownText(), which joins the visible
// labels line by line, so hidden ones do not count.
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
    // Offers a much newer version to an editor with unsaved typing, and expects the install button
    // to lead to a message naming the file.
    void unsavedWorkIsNamedAndNothingInstalls()
    {
        HttpStub http;
        // No entry for this system: even a wrong turn could not replace anything.
        http.set("/latest.json", {200, R"({"version": "99.0.0", "notes": "**Tudo** novo", "platforms": {}})"});
        qputenv("OMBREL_UPDATER_URL", http.url(QStringLiteral("/latest.json")).toUtf8());
        EditorWindow w;
        qunsetenv("OMBREL_UPDATER_URL");
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        w.openScript("#% Formato: 2\n\nUm\n");
        // Typed as real key presses, so that the script counts as changed by the user; the window
        // was made active first for that reason.
        QTest::keyClicks(&w.layer->editor()->workspace().view(), QStringLiteral("mudado "));

        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QPushButton *install = nullptr;
        QTRY_VERIFY((install = visibleButton(*w.window, QStringLiteral("Atualizar e reiniciar"))));
        QVERIFY(shownText(*w.window).contains(QStringLiteral("Há uma versão nova do Ombrel Vadoduzi: 99.0.0 (tem a 0.11.0).")));
        // The notes arrive as "**Tudo** novo" and are shown without the asterisks.
        QVERIFY(shownText(*w.window).contains(QStringLiteral("Novidades:\nTudo novo")));
        install->click();
        QTRY_VERIFY(shownText(*w.window).contains(
            QStringLiteral("Há um ficheiro com alterações por guardar (Tosca.ombrel).")));
        // One request in all: pressing the install button did not ask the server again.
        QCOMPARE(http.hits("/latest.json"), 1);
    }

    // Two ways for a server to answer wrongly: an error status, and a web page sent with status
    // 200, where only the content shows that it is no version information.
    void badAnswersSayWhatWasWrong_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("500") << 500 << QByteArray("erro") << QByteArray("text/plain")
                             << "Não foi possível ver se há atualizações: resposta errada do servidor de atualizações: o "
                                "servidor respondeu com o erro HTTP 500.";
        QTest::newRow("a web page") << 200 << QByteArray("<html>Portal</html>") << QByteArray("text/html")
                                    << "Não foi possível ver se há atualizações: resposta errada do servidor de "
                                       "atualizações: a resposta é uma página web, não uma informação de versões.";
    }
    void badAnswersSayWhatWasWrong()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, shown);
        HttpStub http;
        HttpStub::Route route{status, body};
        // The content type is set on its own because the braces above fill in just the status and
        // the body.
        route.type = type;
        http.set("/latest.json", route);
        qputenv("OMBREL_UPDATER_URL", http.url(QStringLiteral("/latest.json")).toUtf8());
        EditorWindow w;
        qunsetenv("OMBREL_UPDATER_URL");
        w.showActive();
        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QTRY_VERIFY(shownText(*w.window).contains(shown));
        // The server did answer, so the message must not send the user looking at the internet
        // connection.
        QVERIFY(!shownText(*w.window).contains(QStringLiteral("internet")));
    }

    // A server that holds the check: asked again, the menu offers to stop it,
    // and the next check asks the server afresh.
    void aSlowCheckCanBeStopped()
    {
        HttpStub http;
        // In Silent mode the stub counts the request but leaves it unanswered, which keeps the
        // check pending for as long as the test needs.
        http.set("/latest.json", {200, {}, HttpStub::Mode::Silent});
        qputenv("OMBREL_UPDATER_URL", http.url(QStringLiteral("/latest.json")).toUtf8());
        EditorWindow w;
        qunsetenv("OMBREL_UPDATER_URL");
        w.showActive();
        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        // The first check must have reached the server before the action is triggered again, or
        // there would be nothing under way to stop.
        QTRY_COMPARE(http.hits("/latest.json"), 1);
        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QPushButton *stop = nullptr;
        QTRY_VERIFY((stop = visibleButton(*w.window, QStringLiteral("Parar a procura"))));
        QVERIFY(shownText(*w.window).contains(QStringLiteral("Ainda se está a procurar atualizações.")));
        stop->click();
        QTRY_VERIFY(shownText(*w.window).contains(QStringLiteral("Procura de atualizações cancelada")));

        // The route is replaced only after the stop, so this answer can belong to the new check
        // alone.
        http.set("/latest.json", {200, R"({"version": "0.11.0"})"});
        w.layer->editor()->actions().trigger(QStringLiteral("checkUpdates"));
        QTRY_VERIFY(shownText(*w.window).contains(QStringLiteral("Tem a versão mais recente do Ombrel Vadoduzi (0.11.0).")));
        // The held check and the new one make two. Asking again in between only offered the stop
        // button and sent no request.
        QCOMPARE(http.hits("/latest.json"), 2);
    }

    // The launch screen: a download that crawls is stopped with Esc, the
    // program stays as it was, and Esc then leaves the screen.
    void launchScreenLeftWithEscapeDuringADownload()
    {
        QTemporaryDir app;
        // A small script in a temporary folder plays the installed program, so an install gone
        // wrong could replace nothing else.
        const QString exe = app.filePath(QStringLiteral("ombrel-vadoduzi"));
        const QByteArray installed("#!/bin/sh\necho 0.11.0\n");
        {
            QFile out(exe);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(installed);
        }
        HttpStub http;
        // Trickle mode sends the 4096 bytes slowly, which leaves time to press Esc in the middle
        // of the download.
        http.set("/nova", {200, QByteArray(4096, 'x'), HttpStub::Mode::Trickle});
        // Version 0.12.0 is newer than the 0.11.0 given to the updater below. The only entry is
        // for linux-x86_64, so the install button depends on the test running there.
        http.set("/latest.json", {200, QStringLiteral(R"({"version": "0.12.0", "platforms": {"linux-x86_64":
            {"url": "%1", "signature": "c2ln"}}})").arg(http.url(QStringLiteral("/nova"))).toUtf8()});
        EditorWindow w;
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        app::Updater updater({QUrl(http.url(QStringLiteral("/latest.json"))), QStringLiteral("a2V5"), QStringLiteral("0.11.0"), exe});
        app::LaunchScreen screen({w.layer->services(), updater, QStringLiteral("Ombrel Vadoduzi"), QStringLiteral("Linux"), {}, {}, {}});
        bool closed = false;
        // Connected before start(), so that a closing at any moment is noticed.
        connect(&screen, &app::LaunchScreen::closed, this, [&] { closed = true; });
        screen.start();
        QTRY_VERIFY(screen.installButton()->isVisible());
        screen.installButton()->click();
        // Waits until the download has been asked for; Esc pressed earlier would not be testing a
        // download.
        QTRY_COMPARE(http.hits("/nova"), 1);
        QVERIFY(screen.lines().last().startsWith(QStringLiteral("A descarregar a atualização")));
        QCOMPARE(screen.continueButton()->text(), QStringLiteral("Cancelar"));

        // The key goes to whichever widget has the focus, as it would from a keyboard. There has
        // to be one, which is why the window was waited for until it was active.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(screen.lines().last(), QStringLiteral("! Atualização cancelada: continua na versão 0.11.0"));
        QCOMPARE(screen.continueButton()->text(), QStringLiteral("Continuar"));
        // The same key does something else now: with the download cancelled, it leaves the screen.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(closed);
        QFile in(exe);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The program is unchanged byte for byte, and the listing after it shows that no partly
        // downloaded file was left beside it.
        QCOMPARE(in.readAll(), installed);
        QCOMPARE(QDir(app.path()).entryList(QDir::Files), QStringList{QStringLiteral("ombrel-vadoduzi")});
    }

    // The server offers 0.11.0, the version already running. An equal version is not a newer one,
    // and the answer needs no platforms for this to be said.
    void upToDate()
    {
        HttpStub http;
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
