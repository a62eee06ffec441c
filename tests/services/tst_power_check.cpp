// The power check against what the system's tools and files really print:
// recorded `xset q`, gsettings and pmset outputs, power-supply folders as
// sysfs lays them out, and KDE's profiles file.
#include "services/power/PowerCheck.h"
#include "services/power/PowerFindings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::app;

namespace {

// Everything `xset q` prints before the DPMS lines. %1 is the screen saver's timeout in seconds;
// the DPMS part is left open because it is what varies between machines.
const QString xsetHead = QStringLiteral(
    "Keyboard Control:\n"
    "  auto repeat:  on    key click percent:  0    LED mask:  00000000\n"
    "  auto repeat delay:  660    repeat rate:  25\n"
    "  bell percent:  50    bell pitch:  400    bell duration:  100\n"
    "Pointer Control:\n"
    "  acceleration:  2/1    threshold:  4\n"
    "Screen Saver:\n"
    "  prefer blanking:  yes    allow exposures:  yes\n"
    "  timeout:  %1    cycle:  600\n"
    "Colors:\n"
    "  default colormap:  0x20    BlackPixel:  0x0    WhitePixel:  0xffffff\n"
    "Font Path:\n"
    "  /usr/share/fonts/X11/misc,built-ins\n"
    "DPMS (Energy Star):\n");

// The saver's time is filled in before the DPMS text is added, so arg() never looks for place
// markers in that text.
QString xset(int saver, const QString &dpms)
{
    return xsetHead.arg(saver) + dpms;
}

// Stages are off when they say 0. The earliest one in use is 600, so a plain minimum over the
// three numbers would give 0 and be read as "never".
const QString dpmsOn = QStringLiteral("  Standby: 900    Suspend: 0    Off: 600\n  DPMS is Enabled\n  Monitor is On\n");
// The times are still printed while DPMS is disabled, so a reader must look at the state line
// before it believes them.
const QString dpmsOff = QStringLiteral("  Standby: 600    Suspend: 600    Off: 600\n  DPMS is Disabled\n");
// No times at all, so X gives no answer about the display and another source has to.
const QString noDpms = QStringLiteral("  Server does not have the DPMS Extension\n");

// "program arg arg" → output; anything else fails as a missing tool would.
using Outputs = QHash<QString, QString>;

// Stands in for the system's tools: answers come from `outputs`, and each command line is noted in
// `asked`, even one that gets no answer, so a test can prove that a tool was not called.
struct Tools {
    Outputs outputs;
    QStringList asked;
    // The returned function keeps a pointer to this object, which must therefore stay in place and
    // outlive the check that uses it.
    CommandOutput runner()
    {
        return [this](const QString &program, const QStringList &args) -> std::optional<QString> {
            // Program and arguments are joined with single spaces, so a key in `outputs` has to
            // match the whole command exactly.
            const QString line = (QStringList{program} + args).join(QLatin1Char(' '));
            asked << line;
            const auto it = outputs.constFind(line);
            // No value means that the tool failed; an empty string would mean that it ran and
            // printed nothing.
            return it == outputs.constEnd() ? std::nullopt : std::optional<QString>(*it);
        };
    }
};

// "BAT0 type=Battery status=Discharging": one folder and its files.
void makeSupplies(const QString &root, const QStringList &supplies)
{
    for (const QString &supply : supplies) {
        // Spaces separate the folder from its files, so neither a name nor a value may contain
        // one.
        const QStringList parts = supply.split(QLatin1Char(' '));
        QDir(root).mkpath(parts.first());
        for (const QString &file : parts.mid(1)) {
            // Name and value part at the first "=": "online=0" becomes a file `online` holding "0"
            // and a line end, as sysfs would give it.
            const qsizetype eq = file.indexOf(QLatin1Char('='));
            QFile f(QDir(root).filePath(parts.first() + QLatin1Char('/') + file.left(eq)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file.mid(eq + 1).toUtf8() + "\n");
        }
    }
}

// Full command lines, exactly as the runner joins them. A slip in one of them would look like a
// tool that is not installed.
const char *gnomeSession = "gsettings get org.gnome.desktop.session idle-delay";
const char *gnomeAcType = "gsettings get org.gnome.settings-daemon.plugins.power sleep-inactive-ac-type";
const char *gnomeAcTimeout = "gsettings get org.gnome.settings-daemon.plugins.power sleep-inactive-ac-timeout";
const char *gnomeBatteryType = "gsettings get org.gnome.settings-daemon.plugins.power sleep-inactive-battery-type";
const char *gnomeBatteryTimeout = "gsettings get org.gnome.settings-daemon.plugins.power sleep-inactive-battery-timeout";

// The units differ between sections: DPMSControl counts seconds, SuspendSession milliseconds
// (900000 is 15 min). DimDisplay also has an idleTime, which must not be taken for either. The
// battery profile has no SuspendSession section on purpose.
const QString kdeProfiles = QStringLiteral(
    "[AC]\nicon=battery-charging\n\n"
    "[AC][DPMSControl]\nidleTime=300\nlockBeforeTurnOff=0\n\n"
    "[AC][DimDisplay]\nidleTime=120000\n\n"
    "[AC][SuspendSession]\nidleTime=900000\nsuspendThenHibernate=false\nsuspendType=1\n\n"
    "[Battery]\nicon=battery-060\n\n"
    "[Battery][DPMSControl]\nidleTime=120\n");

// Expected sentences shared by several rows, for 600 s, 60 s and 300 s, and for running on
// battery.
const QString ten = QStringLiteral("o ecrã desliga-se ao fim de 10 min sem atividade");
const QString sleepMinute = QStringLiteral("o computador adormece ao fim de 1 min sem atividade");
const QString saverFive = QStringLiteral("o protetor de ecrã começa ao fim de 5 min sem atividade");
const QString onBattery = QStringLiteral("está a trabalhar com a bateria (o carregador não está ligado)");

} // namespace

class PowerCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is a whole machine: the desktop's name, whether it runs X11, the tools' answers,
    // the power-supply folders and KDE's file. The expected record uses seconds, where null means
    // "could not be found out" and 0 means "never". Only a time above zero, or battery power,
    // becomes a finding.
    void linuxDesktop_data()
    {
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<Outputs>("outputs");
        QTest::addColumn<QStringList>("supplies"); // "missing": no sysfs folder at all
        QTest::addColumn<QString>("kde");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("findings");

        // A laptop on its charger. The battery's scope is System, so it is the machine's own,
        // unlike the mouse's battery in a later row.
        const QStringList mains{QStringLiteral("AC type=Mains online=1"),
                                QStringLiteral("BAT0 type=Battery status=Charging scope=System")};
        const QStringList unplugged{QStringLiteral("AC type=Mains online=0"),
                                    QStringLiteral("BAT0 type=Battery status=Discharging")};

        // Stages 900, 0 and 600 give 600, with the unused one skipped. X says nothing about
        // suspending, so sleep stays null.
        QTest::newRow("X with DPMS on: the earliest DPMS stage and the saver")
            << QString() << true << Outputs{{QStringLiteral("xset q"), xset(300, dpmsOn)}} << mains << QString()
            << R"({"display":600,"sleep":null,"saver":300,"battery":false})" << QStringList{ten, saverFive};
        // Same stage times as numbers, but switched off: display becomes 0, a known "never", and
        // drops out of the findings.
        QTest::newRow("X with DPMS off: the display never sleeps")
            << QString() << true << Outputs{{QStringLiteral("xset q"), xset(300, dpmsOff)}} << mains << QString()
            << R"({"display":0,"sleep":null,"saver":300,"battery":false})" << QStringList{saverFive};
        // The display time comes from GNOME's idle delay, as X has no DPMS. Sleep follows the
        // battery keys, 'suspend' after 60 s, and not the mains key, which says 'nothing'. The
        // values keep the tool's own dress: a type word before the number, quotes around the text.
        QTest::newRow("GNOME on battery: the four findings")
            << QStringLiteral("ubuntu:GNOME") << true
            << Outputs{{QStringLiteral("xset q"), xset(300, noDpms)},
                       {QString::fromLatin1(gnomeSession), QStringLiteral("uint32 600\n")},
                       {QString::fromLatin1(gnomeAcType), QStringLiteral("'nothing'\n")},
                       {QString::fromLatin1(gnomeBatteryType), QStringLiteral("'suspend'\n")},
                       {QString::fromLatin1(gnomeBatteryTimeout), QStringLiteral("60\n")}}
            << unplugged << QString() << R"({"display":600,"sleep":60,"saver":300,"battery":true})"
            << QStringList{ten, sleepMinute, saverFive, onBattery};
        // The action is 'suspend' but its timeout is 0, which means never. Both keys have to be
        // read before sleep is known.
        QTest::newRow("GNOME on mains with nothing set: no findings")
            << QStringLiteral("GNOME") << true
            << Outputs{{QStringLiteral("xset q"), xset(0, dpmsOff)},
                       {QString::fromLatin1(gnomeSession), QStringLiteral("uint32 0\n")},
                       {QString::fromLatin1(gnomeAcType), QStringLiteral("'suspend'\n")},
                       {QString::fromLatin1(gnomeAcTimeout), QStringLiteral("0\n")}}
            << mains << QString() << R"({"display":0,"sleep":0,"saver":0,"battery":false})" << QStringList();
        // DPMS would act at 600 s and GNOME at 300 s, and the sooner one is what the user will
        // see. With the action 'nothing', sleep is 0 although no timeout is given.
        QTest::newRow("GNOME idle delay sooner than DPMS wins")
            << QStringLiteral("GNOME") << true
            << Outputs{{QStringLiteral("xset q"), xset(0, dpmsOn)},
                       {QString::fromLatin1(gnomeSession), QStringLiteral("uint32 300\n")},
                       {QString::fromLatin1(gnomeAcType), QStringLiteral("'nothing'\n")}}
            << mains << QString() << R"({"display":300,"sleep":0,"saver":0,"battery":false})"
            << QStringList{QStringLiteral("o ecrã desliga-se ao fim de 5 min sem atividade")};
        // An answer of 60 s is ready, and would give a finding if it were used. The test also
        // checks that gsettings was never run.
        QTest::newRow("GNOME's keys mean nothing under another desktop")
            << QStringLiteral("XFCE") << true
            << Outputs{{QStringLiteral("xset q"), xset(0, dpmsOff)},
                       {QString::fromLatin1(gnomeSession), QStringLiteral("uint32 60\n")}}
            << mains << QString() << R"({"display":0,"sleep":null,"saver":0,"battery":false})" << QStringList();
        // X would answer 600 and 300 if asked. Instead the display takes GNOME's 900 s, and the
        // saver stays unknown because nothing else reports it.
        QTest::newRow("Wayland session: the X server is not asked")
            << QStringLiteral("GNOME") << false
            << Outputs{{QStringLiteral("xset q"), xset(300, dpmsOn)},
                       {QString::fromLatin1(gnomeSession), QStringLiteral("uint32 900\n")}}
            << mains << QString() << R"({"display":900,"sleep":null,"saver":null,"battery":false})"
            << QStringList{QStringLiteral("o ecrã desliga-se ao fim de 15 min sem atividade")};
        // 300 is used as it stands and 900000 is divided by 1000, giving 5 and 15 minutes. Mixing
        // up the units would be wrong by a factor of a thousand.
        QTest::newRow("KDE on mains: DPMS seconds, suspend milliseconds")
            << QStringLiteral("KDE") << false << Outputs() << mains << kdeProfiles
            << R"({"display":300,"sleep":900,"saver":null,"battery":false})"
            << QStringList{QStringLiteral("o ecrã desliga-se ao fim de 5 min sem atividade"),
                           QStringLiteral("o computador adormece ao fim de 15 min sem atividade")};
        // A profile that exists without a suspend section means that the machine never suspends,
        // so sleep is 0 and not null.
        QTest::newRow("KDE on battery: the battery profile has no suspend")
            << QStringLiteral("KDE") << false << Outputs() << unplugged << kdeProfiles
            << R"({"display":120,"sleep":0,"saver":null,"battery":true})"
            << QStringList{QStringLiteral("o ecrã desliga-se ao fim de 2 min sem atividade"), onBattery};
        // With no power-supply folder, battery is null too: unknown, which gives no finding.
        QTest::newRow("nothing readable")
            << QString() << true << Outputs() << QStringList{QStringLiteral("missing")} << QString()
            << R"({"display":null,"sleep":null,"saver":null,"battery":null})" << QStringList();
        // The folder exists but is empty. That is an answer, unlike a missing folder, so battery
        // is false.
        QTest::newRow("desktop machine without supplies runs on mains")
            << QString() << false << Outputs() << QStringList() << QString()
            << R"({"display":null,"sleep":null,"saver":null,"battery":false})" << QStringList();
        // It is discharging, but its scope is Device: it feeds the mouse and not the computer.
        QTest::newRow("a mouse's battery does not count")
            << QString() << false << Outputs()
            << QStringList{QStringLiteral("hidpp_battery_0 type=Battery status=Discharging scope=Device")} << QString()
            << R"({"display":null,"sleep":null,"saver":null,"battery":false})" << QStringList();
        // The battery's status decides nothing, so the offline charger does, and the machine
        // counts as running on battery.
        QTest::newRow("charger offline, battery says nothing")
            << QString() << false << Outputs()
            << QStringList{QStringLiteral("ADP1 type=Mains online=0"), QStringLiteral("BAT1 type=Battery status=Unknown")}
            << QString() << R"({"display":null,"sleep":null,"saver":null,"battery":true})" << QStringList{onBattery};
        // A charger that is online outweighs a battery reported as discharging, and type USB
        // counts as a charger just as Mains does.
        QTest::newRow("USB-C charger online")
            << QString() << false << Outputs()
            << QStringList{QStringLiteral("ucsi-source-psy-USBC000:001 type=USB online=1"),
                           QStringLiteral("BAT0 type=Battery status=Discharging")}
            << QString() << R"({"display":null,"sleep":null,"saver":null,"battery":false})" << QStringList();
    }

    void linuxDesktop()
    {
        QFETCH(QString, desktop);
        QFETCH(bool, x11);
        QFETCH(Outputs, outputs);
        QFETCH(QStringList, supplies);
        QFETCH(QString, kde);
        QFETCH(QString, record);
        QFETCH(QStringList, findings);

        QTemporaryDir dir;
        const QString sys = dir.filePath(QStringLiteral("power_supply"));
        // The folder is made even for an empty list. Only "missing" leaves it out, which keeps "no
        // supplies" and "cannot tell" apart.
        if (supplies != QStringList{QStringLiteral("missing")}) {
            QDir().mkpath(sys);
            makeSupplies(sys, supplies);
        }
        // Stays empty when the row has no KDE text, so the check gets no file to read.
        QString kdeFile;
        if (!kde.isEmpty()) {
            kdeFile = dir.filePath(QStringLiteral("powermanagementprofilesrc"));
            // The file closes at the end of this block, so its text is on disk before the check
            // reads it.
            QFile f(kdeFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kde.toUtf8());
        }
        Tools tools{outputs, {}};
        LinuxPowerCheck check({tools.runner(), sys, kdeFile, desktop, x11});
        const Power power = check.read();
        // Compared as text, so the order of the fields is fixed along with their values.
        QCOMPARE(QString::fromStdString(powerToJson(power).dump()), record);
        QCOMPARE(powerFindings(power), findings);
        // Reading the record back must restore the same Power, with null and 0 still distinct.
        QCOMPARE(powerFromJson(powerToJson(power)), power);
        // A right result is not enough: on Wayland the X tool must not even be started, and
        // outside GNOME the same goes for gsettings.
        if (!x11)
            QVERIFY(!tools.asked.contains(QStringLiteral("xset q")));
        if (!desktop.contains(QLatin1String("GNOME")))
            for (const QString &line : tools.asked)
                QVERIFY2(!line.startsWith(QLatin1String("gsettings")), qPrintable(line));
    }

    void macOS_data()
    {
        QTest::addColumn<Outputs>("outputs");
        QTest::addColumn<QString>("record");

        // "disksleep" and "displaysleep" both end in "sleep" and must not be taken for it. The
        // sleep line also goes on after its number.
        const QString settings = QStringLiteral(
            "System-wide power settings:\n"
            "Currently in use:\n"
            " standby              1\n"
            " displaysleep         10\n"
            " sleep                1 (sleep prevented by coreaudiod, powerd)\n"
            " disksleep            10\n");
        // pmset counts in minutes, so 10 and 1 become 600 and 60, while the screen saver's
        // idleTime is already in seconds and stays 300.
        QTest::newRow("the four values, sleep with a reason after it")
            << Outputs{{QStringLiteral("pmset -g"), settings},
                       {QStringLiteral("defaults -currentHost read com.apple.screensaver idleTime"), QStringLiteral("300\n")},
                       {QStringLiteral("pmset -g ps"),
                        QStringLiteral("Now drawing from 'Battery Power'\n -InternalBattery-0 (id=1)\t95%; discharging\n")}}
            << R"({"display":600,"sleep":60,"saver":300,"battery":true})";
        // The first displaysleep has no number, so the search goes on to the second, which gives
        // 0. A plus sign is refused in pmset's values, leaving sleep null, but accepted in the
        // screen saver's time, where spaces around the number are dropped as well.
        QTest::newRow("unreadable words do not stop the search, CRLF lines")
            << Outputs{{QStringLiteral("pmset -g"), QStringLiteral(" displaysleep soon\r\n displaysleep 0\r\n sleep +5\r\n")},
                       {QStringLiteral("defaults -currentHost read com.apple.screensaver idleTime"), QStringLiteral("  +1200 \n")},
                       {QStringLiteral("pmset -g ps"), QStringLiteral("Now drawing from 'AC Power'\n")}}
            << R"({"display":0,"sleep":null,"saver":1200,"battery":false})";
        // Keys are compared as whole words, so "sleepy" and "displaysleeps" give nothing. The
        // battery is null because the third command has no answer.
        QTest::newRow("a word that only starts like the key")
            << Outputs{{QStringLiteral("pmset -g"), QStringLiteral(" sleepy 4\n displaysleeps 3\n")},
                       {QStringLiteral("defaults -currentHost read com.apple.screensaver idleTime"), QStringLiteral("ten\n")}}
            << R"({"display":null,"sleep":null,"saver":null,"battery":null})";
        QTest::newRow("no tool answers") << Outputs() << R"({"display":null,"sleep":null,"saver":null,"battery":null})";
    }

    void macOS()
    {
        QFETCH(Outputs, outputs);
        QFETCH(QString, record);
        Tools tools{outputs, {}};
        // The check is a temporary, but `tools`, which its runner points to, lives until the end
        // of the test.
        QCOMPARE(QString::fromStdString(powerToJson(MacPowerCheck(tools.runner()).read()).dump()), record);
    }

    void duration_data()
    {
        QTest::addColumn<quint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a minute") << quint64(45) << QStringLiteral("45 s");
        QTest::newRow("one minute") << quint64(60) << QStringLiteral("1 min");
        // 89 s is 1.48 minutes and gives 1; 90 s is exactly 1.5 and gives 2.
        QTest::newRow("rounded down") << quint64(89) << QStringLiteral("1 min");
        QTest::newRow("half rounds up") << quint64(90) << QStringLiteral("2 min");
        QTest::newRow("an hour") << quint64(3600) << QStringLiteral("1 h");
        // Hours are used only when they come out whole: 5400 s would be 1.5 h, so it is written as
        // 90 min, while 7200 s becomes 2 h.
        QTest::newRow("an hour and a half in minutes") << quint64(5400) << QStringLiteral("90 min");
        QTest::newRow("two hours") << quint64(7200) << QStringLiteral("2 h");
    }

    void duration()
    {
        QFETCH(quint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(powerDuration(seconds), text);
    }

    void question()
    {
        // Findings become bullets in the order given, and the second argument, the way to the
        // system's settings, closes the text.
        QCOMPARE(powerQuestion({ten, onBattery}, QStringLiteral("Aqui → Ali")),
                 QStringLiteral("Este computador pode apagar o ecrã a meio da récita:\n\n"
                                "• o ecrã desliga-se ao fim de 10 min sem atividade\n"
                                "• está a trabalhar com a bateria (o carregador não está ligado)\n\n"
                                "As teclas da apresentação contam como atividade, mas num intervalo ou numa passagem "
                                "longa sem legendas o tempo pode esgotar-se.\n\n"
                                "Para mudar: Aqui → Ali."));
    }

    void askedOncePerRun()
    {
        PowerFindingsShown shown;
        // An empty list is never a reason to ask.
        QVERIFY(!shown.firstTime({}));
        QVERIFY(shown.firstTime({ten, saverFive}));
        QVERIFY(!shown.firstTime({ten, saverFive}));
        QVERIFY(shown.firstTime({saverFive, ten}));   // another order is another list
        QVERIFY(shown.firstTime({ten}));
        // This list was shown two lists ago and is still remembered, so every list shown in the
        // run is kept, not just the latest.
        QVERIFY(!shown.firstTime({ten, saverFive}));
    }

    void recordWithWrongTypes()
    {
        // One fault per field: a negative number, a number inside a string, a fraction, and 1 in
        // place of true. Each is read as unknown and not converted, so the result equals an empty
        // Power, as it does for a null record.
        const Json odd = Json::parse(R"({"display":-5,"sleep":"60","saver":1.5,"battery":1})");
        QCOMPARE(powerFromJson(odd), Power());
        QCOMPARE(powerFromJson(Json(nullptr)), Power());
    }
};

// The tools are faked and the files temporary, so neither a display nor the machine's own power
// settings matter.
QTEST_GUILESS_MAIN(PowerCheckTest)
#include "tst_power_check.moc"
