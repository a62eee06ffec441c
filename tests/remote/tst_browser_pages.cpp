// The pages in a real browser (Debian's chromium, headless, driven through
// its DevTools protocol) against the server on the loopback: what a phone
// shows of the show and how it follows it, what the stage sees, what a wrong
// code says, and the overlay's see-through background.
#include "presentation/show/ShowModel.h"
#include "remote/network/NetworkServer.h"
#include "remote/network/PageCommands.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include "HeadlessBrowser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;
using ombrel::remote::NetworkServer;

namespace {

// Three surtitles parted by blank lines; the "#" line is a note on the second one. Numbered by
// computeSeq they are 5, 10 and 15, the numbers the remote's test reads back.
const char *oneLanguage = "Um\n\nDois\n# entra o coro\n\nTrês\n";

// The untagged lines are the Portuguese. The second surtitle has no "#[en]" line on purpose: the
// language test needs one that leaves an English phone blank.
const char *trilingual = "#= Línguas: pt, en, fr\n\n"
                         "Aonde vais?\n#[en] Where are you going?\n#[fr] Où vas-tu ?\n\n"
                         "Ao teatro.\n#[fr] Au théâtre.\n";

// Builds the show that the tests here run: parse, number, turn into steps, then wrap the console's
// rules in a ShowModel that owns them.
std::unique_ptr<ShowModel> makeShow(const char *text = oneLanguage)
{
    script::Blocks blocks = script::parse(QString::fromUtf8(text));
    // The numbers must be in the blocks before buildSteps reads them, as the console is set to
    // show Numbers::Seq.
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    // Tells the rules which languages the script has; the audience's test expects to find them in
    // the page's list, "fr" among them.
    rules->setLanguages(script::scriptLanguages(blocks).all);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{QStringLiteral("Sala"), {}, {}});
}

// A JavaScript test that the page's HTML holds every one of `texts`.
QString holdsAll(const QStringList &texts)
{
    // The texts are matched against outerHTML, so callers write them as the browser serialises the
    // page: attributes in double quotes, in their order in the tag, and styles in the browser's
    // own spelling.
    QStringList parts;
    // JSON does the quoting for JavaScript: Um becomes ["Um"], and cutting the first and the last
    // character leaves "Um" with its quotes. A text such as class="linha" gets its inner quotes
    // escaped the same way.
    for (const QString &t : texts)
        parts << QStringLiteral("h.includes(%1)").arg(QString::fromUtf8(QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
    // String() turns the boolean into "true" or "false", as in the other conditions given to
    // waitFor. An empty list gives plain "true", so a row that expects nothing shown passes at
    // once.
    return QStringLiteral("(function(){var h=document.documentElement.outerHTML;return String(%1);})()")
        .arg(parts.isEmpty() ? QStringLiteral("true") : parts.join(QStringLiteral("&&")));
}

} // namespace

// One browser serves the whole run, while server, show and commands are made anew by startShow for
// each test and taken down in cleanup. They point at one another with plain pointers and
// references, so the order of both steps matters.
class BrowserPagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<HeadlessBrowser> browser;
    std::unique_ptr<NetworkServer> server;
    std::unique_ptr<ShowModel> show;
    std::unique_ptr<remote::ShowPageCommands> commands;

    // Puts a new show behind a new server and plays `commands` before a page is opened, so the
    // first thing a page gets is the state after them. The parameter hides the member of the same
    // name, hence this->commands below.
    void startShow(const QString &commands, const char *text = oneLanguage)
    {
        NetworkServer::Options options;
        options.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free one, so runs side by side do not collide; address()
        // asks the server which it got.
        options.port = 0;
        server = std::make_unique<NetworkServer>(options);
        QCOMPARE(server->start(), std::nullopt);
        show = makeShow(text);
        // The server must be an output before the first publish, or it would miss the Start state.
        // That publish counts as 1 in the page's data-seq, and each command played after it adds
        // one.
        show->addOutput(server.get());
        show->publish(ShowChange::Start);
        this->commands = std::make_unique<remote::ShowPageCommands>(*show);
        server->setCommands(this->commands.get());
        play(commands);
    }
    void play(const QString &commands)
    {
        // Only "E" is told apart; any other word is a blackout. An empty string plays nothing,
        // which leaves the show at its start.
        for (const QString &c : commands.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            c == QLatin1String("E") ? show->go() : show->blackout();
    }
    // The code goes in the fragment, which a browser keeps out of its HTTP request, so it is the
    // page's script that has to read it. `query` comes with its own "?". A name other than viewer
    // or stage sends a code that is wrong for either page.
    QString address(const QString &page, const QString &code, const QString &query = {}) const
    {
        const QString sent = code == QLatin1String("viewer") ? server->codes().viewer()
                             : code == QLatin1String("stage") ? server->codes().stage()
                                                              : QStringLiteral("errado");
        return QStringLiteral("http://127.0.0.1:%1/%2%3#c=%4").arg(server->port()).arg(page, query, sent);
    }
    // Empty when the browser gives no answer; mostly there to print the page when a check fails.
    QString html() { return browser->evaluate(QStringLiteral("document.documentElement.outerHTML")).value_or(QString()); }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so a machine without the browser reports
        // no failure.
        if (HeadlessBrowser::executable().isEmpty())
            QSKIP("chromium is not installed");
        browser = std::make_unique<HeadlessBrowser>();
        QVERIFY(browser->start());
    }
    void cleanupTestCase() { browser.reset(); }
    // Runs after each test and each data row, also when one failed halfway, hence the null checks.
    void cleanup()
    {
        // Leaves the page first, so that it is not still following a server that is about to go.
        if (browser)
            browser->open(QStringLiteral("about:blank"));
        // From the user to the used: the show lets go of the server, then the server goes before
        // the commands it points to, and the commands before the show they refer to.
        if (show && server)
            show->removeOutput(server.get());
        server.reset();
        commands.reset();
        show.reset();
    }

    void pageShows_data()
    {
        QTest::addColumn<QString>("commands");   // E Enter, B blackout
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("code");       // viewer, stage or anything else
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("notShown");
        // The note "entra o coro" belongs to the second surtitle and is for the stage: neither it
        // nor the coming "Dois" may reach the audience.
        QTest::newRow("the audience's page shows the surtitle on air") << "E" << "vista" << "viewer"
            << QStringList{"aria-live=\"polite\"", "<div class=\"linha\">Um</div>"} << QStringList{"Dois", "entra o coro"};
        // Start is 1, Enter 2 and blackout 3, so data-seq 3 shows that the page has the state
        // after the blackout and is not just still empty.
        QTest::newRow("blackout darkens the audience's page") << "E B" << "vista" << "viewer"
            << QStringList{"class=\"vista negro\"", "data-seq=\"3\""} << QStringList{"<div class=\"linha\">"};
        // Two Enters put "Dois" on air with its note and leave "Três" as the next one.
        QTest::newRow("the stage sees live, next and the notes") << "E E" << "palco" << "stage"
            << QStringList{"<div class=\"linha\">Dois</div>", "<div class=\"linha\">Três</div>", "<li>entra o coro</li>"}
            << QStringList{};
        QTest::newRow("a wrong code is told to the phone") << "E" << "vista" << "wrong"
            << QStringList{"Código errado ou antigo"} << QStringList{"<div class=\"linha\">"};
        // The viewer code is valid, but for another page: the stage's page must answer it like a
        // wrong one and show no surtitle.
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
        startShow(commands);
        QVERIFY(browser->setView(390, 844, false));
        QVERIFY(browser->open(address(page, code)));
        QVERIFY2(browser->waitFor(holdsAll(shown)), qPrintable(html()));
        // Read once the expected texts are there: before that the page may still be empty, and the
        // check for what must not be shown would pass for nothing.
        const QString dom = html();
        for (const QString &s : notShown)
            QVERIFY2(!dom.contains(s), qPrintable(s + QStringLiteral(" shown in\n") + dom));
    }

    // An open page follows the show, and a reload comes back to where it is.
    void audienceFollowsTheShow()
    {
        startShow(QStringLiteral("E"));
        QVERIFY(browser->setView(390, 844, false));
        QVERIFY(browser->open(address(QStringLiteral("vista"), QStringLiteral("viewer"))));
        QVERIFY(browser->waitFor(holdsAll({"<div class=\"linha\">Um</div>"})));
        // The page is not opened again here: the change has to reach the one already open.
        play(QStringLiteral("E"));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Dois</div>"})), qPrintable(html()));
        play(QStringLiteral("B"));
        QVERIFY2(browser->waitFor(QStringLiteral("String(document.body.classList.contains('negro') && "
                                                 "document.querySelectorAll('.linha').length === 0)")),
                 qPrintable(html()));
        // Played just before the page is loaded anew. Start, E, E, B and E make five states, so
        // "data-seq 5" tells that the new load starts from the latest one.
        play(QStringLiteral("E"));
        QVERIFY(browser->open(address(QStringLiteral("vista"), QStringLiteral("viewer"))));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Três</div>", "data-seq=\"5\""})), qPrintable(html()));
    }

    // Each phone chooses its language among the script's, and keeps it; a
    // surtitle without that translation leaves the phone blank.
    void audienceChoosesItsLanguage()
    {
        startShow(QStringLiteral("E"), trilingual);
        QVERIFY(browser->setView(390, 844, false));
        QVERIFY(browser->open(address(QStringLiteral("vista"), QStringLiteral("viewer"))));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Aonde vais?</div>", "<option value=\"fr\">fr</option>"})),
                 qPrintable(html()));
        // Setting a select's value from a script fires no event, so the change is sent by hand.
        // The closing 'x' gives evaluate a string as the result.
        QVERIFY(browser->evaluate(QStringLiteral("var l = document.getElementById('lingua'); l.value = 'en';"
                                                 "l.dispatchEvent(new Event('change')), 'x'")));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Where are you going?</div>"})), qPrintable(html()));
        if (qEnvironmentVariableIsSet("OMBREL_SHOTS"))
            browser->screenshot().save(qEnvironmentVariable("OMBREL_SHOTS") + QStringLiteral("/vista-en.png"));
        play(QStringLiteral("E"));
        // The number is checked together with the blank: without it, a moment in which the page is
        // merely being redrawn could pass for the missing translation.
        QVERIFY2(browser->waitFor(QStringLiteral("String(document.body.dataset.seq === '3' && "
                                                 "document.querySelectorAll('#legenda .linha').length === 0)")),
                 qPrintable(html()));
        // Kept on the phone: a reload shows English again.
        QVERIFY(browser->open(address(QStringLiteral("vista"), QStringLiteral("viewer"))));
        QVERIFY2(browser->waitFor(QStringLiteral("String(document.getElementById('lingua').value === 'en' && "
                                                 "document.body.dataset.seq === '3')")),
                 qPrintable(html()));
        // Local storage belongs to the origin, port included, and the browser lives on: a later
        // test whose server got the same port would otherwise start in English.
        QVERIFY(browser->evaluate(QStringLiteral("localStorage.removeItem('ombrel.lingua'), 'x'")));
    }

    // The overlay's language from its address: two stacked, the second in
    // italic below the first; the stage's page in English.
    void overlayAndStageChooseTheirLanguage()
    {
        startShow(QStringLiteral("E"), trilingual);
        QVERIFY(browser->setView(1280, 720, false));
        QVERIFY(browser->open(address(QStringLiteral("sobreposicao"), QStringLiteral("viewer"), QStringLiteral("?lingua=pt+fr"))));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Aonde vais?</div>",
                                            "<div class=\"linha segunda\" style=\"font-style: italic;\">Où vas-tu ?</div>"})),
                 qPrintable(html()));
        if (qEnvironmentVariableIsSet("OMBREL_SHOTS")) {
            // The letters may still be in a fallback font when the text is already in the page;
            // the picture waits for the real one.
            QVERIFY(browser->waitFor(QStringLiteral("String(document.fonts.status === 'loaded')")));
            browser->screenshot().save(qEnvironmentVariable("OMBREL_SHOTS") + QStringLiteral("/sobreposicao-pt-fr.png"));
        }
        QVERIFY(browser->open(address(QStringLiteral("palco"), QStringLiteral("stage"), QStringLiteral("?lingua=en"))));
        QVERIFY2(browser->waitFor(holdsAll({"<div class=\"linha\">Where are you going?</div>"})), qPrintable(html()));
        // Looked for after the English line has come, so its absence means the page shows English
        // alone, not that it is still loading.
        QVERIFY(!html().contains(QStringLiteral("Aonde vais?")));
    }

    // The remote's buttons cue the show and show the answer; a wrong PIN
    // asks for it again.
    void remoteCuesTheShow()
    {
        // No command played: the remote connects to a show at state 1 with nothing on air yet.
        startShow(QString());
        QVERIFY(browser->setView(390, 844, false));
        QVERIFY(browser->open(QStringLiteral("http://127.0.0.1:%1/remoto#p=%2").arg(server->port()).arg(server->codes().pin())));
        QVERIFY2(browser->waitFor(holdsAll({"data-seq=\"1\""})), qPrintable(html()));
        QVERIFY(browser->evaluate(QStringLiteral("document.getElementById('go').click(), 'x'")));
        QVERIFY2(browser->waitFor(holdsAll({"No ar: 5", "<div class=\"linha\">Um</div>"})), qPrintable(html()));
        // The page's sentence could be right by itself; the model is asked too, to prove that the
        // click reached the show.
        QCOMPARE(show->state().onAir.number, QStringLiteral("5"));
        // Keys 1 and 5 make "15", the jump makes it the next one and GO puts it on air, passing
        // over 10. All four clicks go in one script, without waiting for an answer in between.
        QVERIFY(browser->evaluate(QStringLiteral("document.querySelector('[data-digit=\"1\"]').click(),"
                                                 "document.querySelector('[data-digit=\"5\"]').click(),"
                                                 "document.getElementById('saltar').click(),"
                                                 "document.getElementById('go').click(), 'x'")));
        QVERIFY2(browser->waitFor(holdsAll({"No ar: 15"})), qPrintable(html()));
        QCOMPARE(show->state().onAir.number, QStringLiteral("15"));
        QVERIFY(browser->evaluate(QStringLiteral("document.querySelector('[data-command=\"blackout\"]').click(), 'x'")));
        QVERIFY(browser->waitFor(holdsAll({">Blackout<"})));
        QVERIFY(show->state().black);

        QVERIFY(browser->open(QStringLiteral("http://127.0.0.1:%1/remoto#p=00000000").arg(server->port())));
        QVERIFY2(browser->waitFor(QStringLiteral("String(document.getElementById('estado').textContent === 'PIN errado.' && "
                                                 "!document.getElementById('entrar').hidden)")),
                 qPrintable(html()));
    }

    // Over nothing the overlay is see-through but for the surtitle's letters,
    // which lie in the lower part of the 16:9 box as the projection draws them.
    void overlayIsTransparent()
    {
        startShow(QStringLiteral("E"));
        QVERIFY(browser->setView(1920, 1080, true));
        QVERIFY(browser->open(address(QStringLiteral("sobreposicao"), QStringLiteral("viewer"))));
        // Counting the letters' pixels makes sense only with the line in the page and its font
        // loaded.
        QVERIFY(browser->waitFor(QStringLiteral("String(document.querySelectorAll('#legenda .linha').length === 1 && "
                                                "document.fonts.status === 'loaded')")));
        const QImage image = browser->screenshot();
        QCOMPARE(image.size(), QSize(1920, 1080));
        QVERIFY(image.hasAlphaChannel());
        // Every fourth pixel both ways, 480 by 270 samples, is enough to find letters. Any alpha
        // above 0 counts, so a faint veil in the upper half would fail as well as a solid one.
        int opaqueTop = 0, opaqueBottom = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                if (qAlpha(image.pixel(x, y)) > 0)
                    ++(y < image.height() / 2 ? opaqueTop : opaqueBottom);
        QCOMPARE(opaqueTop, 0);
        QVERIFY2(opaqueBottom > 100, qPrintable(QString::number(opaqueBottom)));
        // The lower left corner lies beside the centred text: a band painted across the whole
        // width behind the letters would show here.
        QCOMPARE(qAlpha(image.pixel(5, image.height() - 5)), 0);
        if (qEnvironmentVariableIsSet("OMBREL_SHOTS"))
            image.save(qEnvironmentVariable("OMBREL_SHOTS") + QStringLiteral("/sobreposicao.png"));
    }
};

QTEST_GUILESS_MAIN(BrowserPagesTest)
#include "tst_browser_pages.moc"
