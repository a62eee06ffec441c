// What a screen reader is told during a show, headless: one sentence after
// each surtitle, blackout, jump or move of the cue, none twice, none for what
// changes nothing the operator needs to hear (the picture, test mode, a mark,
// a state sent again, the sample of configuration mode).
#include "presentation/show/ShowAnnouncer.h"
#include "presentation/show/ShowModel.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <QTest>

using namespace ombrel;
using namespace ombrel::presentation;

namespace {

// "Onde vais, Carmen?", [TIRA], "Dois" on two rows, "Três".
const char *script = "Onde vais, Carmen?\n\n[TIRA]\n\nDois\nà noite\n\nTrês\n";

std::unique_ptr<ShowModel> showOf(ConsoleMode mode)
{
    script::Blocks blocks = script::parse(QString::fromUtf8(script));
    script::computeSeq(blocks, false);
    auto rules = std::make_unique<ConsoleModel>(buildSteps(blocks, {}), 0, mode, ConsoleModel::Numbers::Seq);
    return std::make_unique<ShowModel>(std::move(rules), ShowModel::Picture{});
}

// E Enter, B blackout, dN a jump to N and its Enter, xN digits typed and
// cancelled, v ^ the cue down and up, M the other mode, C configuration and
// c out of it, T test mode, P a new picture, K a mark, A the state again.
void play(ShowModel &show, const QString &commands)
{
    for (const QString &c : commands.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (c == QLatin1String("E"))
            show.go();
        else if (c == QLatin1String("B"))
            show.blackout();
        else if (c.startsWith(QLatin1Char('d')) || c.startsWith(QLatin1Char('x'))) {
            for (QChar digit : c.mid(1))
                show.typeDigit(digit.digitValue());
            if (c.startsWith(QLatin1Char('d')))
                show.enterJump();
            else
                show.cancelJump();
        } else if (c == QLatin1String("v"))
            show.moveCue(1);
        else if (c == QLatin1String("^"))
            show.moveCue(-1);
        else if (c == QLatin1String("M"))
            show.switchMode();
        else if (c == QLatin1String("C")) {
            show.setSample(TextBlock{Row{Run{QStringLiteral("Amostra"), false, false}}});
            show.setConfig(true);
        } else if (c == QLatin1String("c"))
            show.setConfig(false);
        else if (c == QLatin1String("T"))
            show.setTestMode(true);
        else if (c == QLatin1String("P")) {
            ShowModel::Picture picture = show.picture();
            picture.profile = QStringLiteral("Teatro");
            show.setPicture(picture);
        } else if (c == QLatin1String("K"))
            show.toggleMark(QLatin1Char('t'), 1'767'225'600'000);
        else if (c == QLatin1String("A"))
            show.publish(ShowChange::Again);
    }
}

} // namespace

class ShowAnnouncerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sentencesOfAShow_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<bool>("readText");
        QTest::addColumn<bool>("ppt");
        QTest::addColumn<QStringList>("told");   // from the start
        QTest::newRow("Enter through to the end") << "E E E E" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "No ar 10: Dois à noite. A seguir 15.",
                           "No ar 15: Três. É a última."};
        QTest::newRow("only the numbers") << "E E" << false << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5. A seguir 10.", "No ar 10. A seguir 15."};
        QTest::newRow("blackout is told once and Enter after it") << "E B B E" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "Blackout. A seguir 10.",
                           "No ar 10: Dois à noite. A seguir 15."};
        QTest::newRow("blackout after the last") << "d15 E B" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 15: Três. É a última.", "Blackout. Fim das legendas."};
        // The console's message at the jump's Enter names the step.
        QTest::newRow("a jump is left to the console's message, its digits too") << "E d15 E" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "No ar 15: Três. É a última."};
        QTest::newRow("a jump to the step cued, then the cue moved") << "E d10 v" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "A seguir 15."};
        QTest::newRow("a cancelled jump says nothing") << "E x15" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10."};
        QTest::newRow("the cue moved and back") << "v ^ ^" << true << false
            << QStringList{"Blackout. A seguir 5.", "A seguir 10.", "A seguir 5."};
        QTest::newRow("a jump to the next step already cued") << "E d10" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10."};
        QTest::newRow("the frame's tiras and its slide of a dot, by slide numbers") << "E E E E" << true << true
            << QStringList{"Blackout. A seguir 2.", "No ar 2: TIRA. A seguir 3.", "No ar 3. A seguir 4.",
                           "No ar 4: TIRA. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 6."};
        QTest::newRow("the picture, test mode, a mark and a state again say nothing") << "E P T K A" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10."};
        QTest::newRow("configuration's sample is not told; leaving it tells the show")
            << "E C c" << true << false
            << QStringList{"Blackout. A seguir 5.", "No ar 5: Onde vais, Carmen? A seguir 10.", "No ar 5: Onde vais, Carmen? A seguir 10."};
    }
    void sentencesOfAShow()
    {
        QFETCH(QString, commands);
        QFETCH(bool, readText);
        QFETCH(bool, ppt);
        QFETCH(QStringList, told);
        auto show = showOf(ppt ? ConsoleMode::Ppt : ConsoleMode::Focon);
        QStringList heard;
        ShowAnnouncer announcer([&](const QString &s) { heard << s; });
        announcer.setReadText(readText);
        show->addOutput(&announcer);
        QVERIFY(heard.isEmpty());
        show->publish(ShowChange::Start);
        play(*show, commands);
        QCOMPARE(heard, told);
        show->removeOutput(&announcer);
    }

    // A mode switch renumbers the steps: the new numbers are told.
    void modeSwitchTellsTheNewNumbers()
    {
        auto show = showOf(ConsoleMode::Focon);
        QStringList heard;
        ShowAnnouncer announcer([&](const QString &s) { heard << s; });
        show->addOutput(&announcer);
        show->publish(ShowChange::Start);
        play(*show, QStringLiteral("E E"));
        heard.clear();
        const QString message = show->switchMode();
        QCOMPARE(heard.size(), 1);
        QVERIFY2(heard.front().startsWith(QStringLiteral("No ar ")), qPrintable(heard.front() + QStringLiteral(" / ") + message));
        QCOMPARE(heard.front(), ShowAnnouncer::sentence(show->state(), true));
        show->removeOutput(&announcer);
    }
};

QTEST_MAIN(ShowAnnouncerTest)
#include "tst_show_announcer.moc"
