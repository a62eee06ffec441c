// A real presentation cued over OSC from Debian's oscsend: the projection
// follows, the console names who acted and counts who is connected, the
// exit question holds every command, and between presentations nothing acts.
#include "EditorWindow.h"

#include "app/EditorEdition.h"
#include "app/Presenting.h"
#include "app/RemoteControl.h"
#include "editor/actions/ActionTable.h"
#include "presentation/console/ConsoleView.h"
#include "presentation/show/ProjectionOutput.h"
#include "remote/control/osc/OscControl.h"

#include "../remote/LoInbox.h"

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// An output that draws nothing: each message lands in a list owned by the test, which is borrowed
// here and has to outlive the sends.
struct Recorder : presentation::ProjectionOutput {
    QList<presentation::ProjectionMessage> *sent;
    explicit Recorder(QList<presentation::ProjectionMessage> *s) : sent(s) {}
    QString name() const override { return QStringLiteral("Projetor"); }
    void send(const presentation::ProjectionMessage &m) override { sent->append(m); }
    void close() override {}
};

// Numbered in steps of five: Um is 5, Dois 10 and Três 15. The [TIRA] takes no number, which is
// why cue 15 below is Três.
const QByteArray tosca = "#% Formato: 2\n#% Numeração: 5 em 5\n\nUm\n\n[TIRA]\n\nDois\n\nTrês\n";

struct Cued : EditorWindow {
    // Port 0 lets the system pick a free port, so runs cannot collide; the real number is read
    // back from osc()->port().
    Cued() : EditorWindow(Json{{"osc", {{"on", true}, {"port", 0}}}, {"goMinMs", 0}}) {}
    remote::osc::Control *osc() { return layer->editor()->remote().osc(); }
    Presenting &presenting() { return layer->editor()->presenting(); }
    presentation::ConsoleView *console() { return presenting().console(); }
    // The first item is the OSC address, the rest are type tags and values. An exit code of 0 only
    // says the message was sent; the outcome comes in the inbox, under the address with a prefix:
    // /ombrel/go is answered at /ombrel/reply/ombrel/go.
    QString ask(const QStringList &message)
    {
        QProcess p;
        p.start(QStringLiteral("oscsend"), QStringList{QStringLiteral("127.0.0.1"), QString::number(osc()->port())} + message);
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return QStringLiteral("oscsend failed");
        return brief(replies.wait(QStringLiteral("/ombrel/reply") + message.front()));
    }
    QPushButton *button(const QString &text)
    {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == text && b->isVisible())
                return b;
        return nullptr;
    }
    Inbox replies;
};

// What the audience would see after the last message: a dash if nothing was sent, the output is
// black or the text is empty, otherwise the first run of the first row.
QString shown(const QList<presentation::ProjectionMessage> &sent)
{
    if (sent.isEmpty() || sent.last().black || sent.last().text.isEmpty())
        return QStringLiteral("—");
    return sent.last().text.first().first().text;
}

} // namespace

class OscPresentingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuedFromOutside()
    {
        Cued w;
        w.showActive();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(w.osc());
        w.openScript(tosca);
        // This has to be the first question: it directs the answers to the inbox, where ask waits
        // for them.
        QCOMPARE(w.ask({QStringLiteral("/ombrel/replyport"), QStringLiteral("i"), QString::number(w.replies.port())}),
                 QStringLiteral("ok"));
        QCOMPARE(w.ask({QStringLiteral("/ombrel/go")}), QStringLiteral("error sem apresentação em curso"));

        QList<presentation::ProjectionMessage> sent;
        // Set before presenting, so that the show's output is a Recorder. Every one opened appends
        // to the same list.
        w.presenting().setOutputOpener([&] { return std::make_unique<Recorder>(&sent); });
        QVERIFY(w.layer->editor()->actions().trigger(QStringLiteral("present")));
        QTRY_VERIFY(w.console());
        QCOMPARE(w.ask({QStringLiteral("/ombrel/go")}), QStringLiteral("ok 5"));
        QCOMPARE(shown(sent), QStringLiteral("Um"));
        // Read at once, because the name of who acted is passing: the label goes back to NO AR,
        // which the retrying check below waits for.
        QCOMPARE(w.console()->label("cState")->text(), QStringLiteral("GO por OSC 127.0.0.1"));
        // Three oscsend runs have asked by now, yet they count as one connection.
        QCOMPARE(w.console()->label("cRemote")->text(), QStringLiteral("OSC %1 · 1 ligado").arg(w.osc()->port()));
        QTRY_COMPARE(w.console()->label("cState")->text(), QStringLiteral("NO AR"));

        // While the operator is asked whether to leave, nothing from outside acts.
        QTest::keyClick(w.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(w.button(QStringLiteral("Continuar")));
        QCOMPARE(w.ask({QStringLiteral("/ombrel/cue/15")}),
                 QStringLiteral("error a consola está a perguntar se sai da apresentação"));
        // The refused command left the projection alone; the same one is accepted once the
        // question is closed, and jumps from 5 to 15 past Dois.
        QCOMPARE(shown(sent), QStringLiteral("Um"));
        w.button(QStringLiteral("Continuar"))->click();
        QCOMPARE(w.ask({QStringLiteral("/ombrel/cue/15")}), QStringLiteral("ok 15"));
        QCOMPARE(shown(sent), QStringLiteral("Três"));
        // The console's own keys go on as before.
        QTest::keyClick(w.window.get(), Qt::Key_B);
        QCOMPARE(shown(sent), QStringLiteral("—"));

        // Ended while the list is still alive, since the recorder writes to it.
        w.presenting().end();
        QTRY_VERIFY(!w.console());
        QCOMPARE(w.ask({QStringLiteral("/ombrel/status")}), QStringLiteral("error sem apresentação em curso"));
    }
};

QTEST_MAIN(OscPresentingTest)
#include "tst_osc_presenting.moc"
