// The power check on a real X server: what `xset s` sets is what it finds.
// Runs under xvfb-run from ctest; skipped without a display.
#include "services/power/PowerCheck.h"
#include "services/power/PowerFindings.h"

#include <QProcess>
#include <QTest>

using namespace ombrel::app;

class PowerX11Test : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenSaverTimeout()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("no X display");
        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("300")}), 0);
        LinuxPowerSources sources = LinuxPowerSources::system();
        sources.x11 = true;
        sources.desktop.clear();   // only the X server's own settings
        const Power power = LinuxPowerCheck(sources).read();
        QCOMPARE(power.saver, std::optional<quint64>(300));
        QVERIFY(power.display.has_value());
        QVERIFY(powerFindings(power).contains(QStringLiteral("o protetor de ecrã começa ao fim de 5 min sem atividade")));

        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("off")}), 0);
        const Power off = LinuxPowerCheck(sources).read();
        QCOMPARE(off.saver, std::optional<quint64>(0));
    }
};

QTEST_GUILESS_MAIN(PowerX11Test)
#include "tst_power_x11.moc"
