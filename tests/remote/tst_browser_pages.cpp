// The pages in a real browser (Debian's chromium, headless) against the
// server on the loopback: what a phone shows of the show, what the stage
// sees, what a wrong code says, and the overlay's see-through background.
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;
using ombrel::remote::NetworkServer;

namespace {

const char *script = "Um\n\nDois\n# entra o coro\n\nTrês\n";

std::unique_ptr<ShowModel> makeShow()
{
    script::Blocks blocks = script::parse(QString::fromUtf8(script));
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{QStringLiteral("Sala"), {}, {}});
}

} // namespace

class BrowserPagesTest : public QObject {
    Q_OBJECT

    QString chromium;

    // Runs the browser without blocking this thread, where the server answers.
    QByteArray browse(const QStringList &args, const QTemporaryDir &dir)
    {
        QProcess browser;
        browser.start(chromium, QStringList{"--headless=new", "--no-sandbox", "--disable-gpu",
                                            "--user-data-dir=" + dir.filePath("profile"), "--virtual-time-budget=3000"}
                                    + args);
        if (!browser.waitForStarted())
            return {};
        QTest::qWaitFor([&] { return browser.state() == QProcess::NotRunning; }, 90000);
        return browser.readAllStandardOutput();
    }

private Q_SLOTS:
    void initTestCase()
    {
        chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        if (chromium.isEmpty())
            QSKIP("chromium is not installed");
    }

    void pageShows_data()
    {
        QTest::addColumn<QString>("commands");   // E Enter, B blackout
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("code");       // viewer, stage or anything else
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        QTest::newRow("the audience's page shows the surtitle on air") << "E" << "vista" << "viewer"
            << QStringList{"aria-live=\"polite\"", "<div class=\"linha\">Um</div>"} << QStringList{"Dois", "entra o coro"};
        QTest::newRow("blackout darkens the audience's page") << "E B" << "vista" << "viewer"
            << QStringList{"class=\"vista negro\""} << QStringList{"<div class=\"linha\">"};
        QTest::newRow("the stage sees live, next and the notes") << "E E" << "palco" << "stage"
            << QStringList{"<div class=\"linha\">Dois</div>", "<div class=\"linha\">Três</div>", "<li>entra o coro</li>"}
            << QStringList{};
        QTest::newRow("a wrong code is told to the phone") << "E" << "vista" << "wrong"
            << QStringList{"Código errado ou antigo"} << QStringList{"<div class=\"linha\">"};
        QTest::newRow("the stage's page refuses the viewer code") << "E" << "palco" << "viewer"
            << QStringList{"Código errado ou antigo"} << QStringList{"<div class=\"linha\">"};
    }

    void pageShows()
    {
        QFETCH(QString, commands);
        QFETCH(QString, page);
        QFETCH(QString, code);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, notShown);
        NetworkServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        NetworkServer server(options);
        QCOMPARE(server.start(), std::nullopt);
        auto show = makeShow();
        show->addOutput(&server);
        show->publish(ShowChange::Start);
        for (const QString &c : commands.split(QLatin1Char(' ')))
            c == QLatin1String("E") ? show->go() : show->blackout();
        const QString sent = code == QLatin1String("viewer") ? server.codes().viewer()
                             : code == QLatin1String("stage") ? server.codes().stage()
                                                              : QStringLiteral("errado");
        QTemporaryDir dir;
        const QString dom = QString::fromUtf8(browse({"--window-size=390,844", "--dump-dom",
                                                      QStringLiteral("http://127.0.0.1:%1/%2#c=%3").arg(server.port()).arg(page, sent)},
                                                     dir));
        show->removeOutput(&server);
        for (const QString &s : shown)
            QVERIFY2(dom.contains(s), qPrintable(s + QStringLiteral(" missing from\n") + dom));
        for (const QString &s : notShown)
            QVERIFY2(!dom.contains(s), qPrintable(s + QStringLiteral(" shown in\n") + dom));
    }

    // Over nothing the overlay is see-through but for the surtitle's letters,
    // which lie in the lower part of the 16:9 box as the projection draws them.
    void overlayIsTransparent()
    {
        NetworkServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        NetworkServer server(options);
        QCOMPARE(server.start(), std::nullopt);
        auto show = makeShow();
        show->addOutput(&server);
        show->publish(ShowChange::Start);
        show->go();
        QTemporaryDir dir;
        const QString shot = dir.filePath(QStringLiteral("overlay.png"));
        browse({"--window-size=1920,1080", "--default-background-color=00000000", "--screenshot=" + shot,
                QStringLiteral("http://127.0.0.1:%1/sobreposicao#c=%2").arg(server.port()).arg(server.codes().viewer())},
               dir);
        show->removeOutput(&server);
        const QImage image(shot);
        QVERIFY(!image.isNull());
        QVERIFY(image.hasAlphaChannel());
        int opaqueTop = 0, opaqueBottom = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                if (qAlpha(image.pixel(x, y)) > 0)
                    ++(y < image.height() / 2 ? opaqueTop : opaqueBottom);
        QCOMPARE(opaqueTop, 0);
        QVERIFY(opaqueBottom > 100);
        QCOMPARE(qAlpha(image.pixel(5, image.height() - 5)), 0);
    }
};

QTEST_GUILESS_MAIN(BrowserPagesTest)
#include "tst_browser_pages.moc"
