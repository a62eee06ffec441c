// The remote page's buttons go through the show's command core: they keep
// its minimum time between two GOs and wait while the console asks whether
// to leave, and their answers are the page's sentences.
#include "remote/network/CorePageCommands.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;
using namespace ombrel::remote;

namespace {

// "L1" … "L8", numbered 5 by 5.
std::unique_ptr<ShowModel> show()
{
    // Eight surtitles, so the numbers run from 5 to 40: 30 can be jumped to and 7 is not there.
    QString text;
    for (int i = 1; i <= 8; ++i)
        text += QStringLiteral("L%1\n\n").arg(i);
    script::Blocks blocks = script::parse(text);
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, ConsoleMode::Focon, ConsoleModel::Numbers::Seq);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{});
}

} // namespace

// Each row presses a list of buttons against a fresh core with a clock of its own, and compares
// the whole list of answers, so an extra, missing or misplaced one shows too.
class CorePageCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // "go@0": the button at that millisecond; the answers the page shows.
    void buttonsKeepTheCoresRules_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QStringList>("answers");
        // The second press comes 100 ms after the first and is refused without moving the show:
        // the third, at 400, puts 10 on air and not 15.
        QTest::newRow("GO twice too soon")
            << QStringList{"go@0", "go@100", "go@400"} << QStringList{"No ar: 5", "GO ignorado: menos de 0,3 s depois do anterior", "No ar: 10"};
        // The blackout comes 100 ms after the step back and is still taken: the minimum time is
        // between GOs.
        QTest::newRow("back and blackout") << QStringList{"go@0", "go@500", "back@1000", "blackout@1100"}
                                           << QStringList{"No ar: 5", "No ar: 10", "No ar: 5", "Blackout"};
        QTest::newRow("a jump by the keypad, then GO")
            << QStringList{"cue 30@0", "go@50", "cue 7@60"}
            << QStringList{"A seguir: 30", "No ar: 30", "Não há legenda 7"};
        QTest::newRow("while the console asks whether to leave")
            << QStringList{"ask", "go@0"} << QStringList{"", "A consola está a perguntar se sai da apresentação"};
    }
    void buttonsKeepTheCoresRules()
    {
        QFETCH(QStringList, presses);
        QFETCH(QStringList, answers);
        qint64 now = 0;
        // The core reads the time through this reference, so setting `now` before a press is all
        // it takes to make time pass; nothing sleeps.
        ShowCommands core({}, [&now] { return now; });
        core.setMinGoInterval(ShowCommands::defaultMinGoMs);
        auto model = show();
        core.setShow(model.get());
        CorePageCommands page(core);
        QStringList said;
        for (const QString &press : presses) {
            // Not a button, so the page gives no answer; the empty text keeps the answers in step
            // with the presses.
            if (press == u"ask") {
                core.setBlocked(true);
                said << QString();
                continue;
            }
            // "cue 30@0" splits into "cue 30" and 0; mid(4) below then drops "cue " and leaves the
            // number as typed.
            const QString what = press.section(u'@', 0, 0);
            now = press.section(u'@', 1).toLongLong();
            const CommandAnswer a = what == u"go"       ? page.go()
                                    : what == u"back"   ? page.back()
                                    : what == u"blackout" ? page.blackout()
                                                          : page.cue(what.mid(4));
            said << a.text;
        }
        QCOMPARE(said, answers);
    }

    void withoutAShow()
    {
        // setShow is not called: a button pressed now must be refused with a sentence.
        ShowCommands core;
        CorePageCommands page(core);
        const CommandAnswer a = page.go();
        QVERIFY(!a.ok);
        QCOMPARE(a.text, QStringLiteral("Sem apresentação em curso"));
    }
};

QTEST_GUILESS_MAIN(CorePageCommandsTest)
#include "tst_core_page_commands.moc"
