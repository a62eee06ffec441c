// The settings record's fields for driving the show from outside, read
// whatever is stored, and the start flags that override them for one run.
#include "remote/control/RemoteSettings.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::remote;

namespace {

// "on 127.0.0.1:53100 code allowed=a,b go=300"
QString summary(const RemoteSettings &s)
{
    QString midi;
    // Left out while all four fields hold their defaults, so rows about OSC need not spell MIDI
    // out. One field off its default prints them all. The device is in base 16, padded to two
    // places with a space: 5 gives " 5", 127 gives "7f".
    if (s.midi.on || !s.midi.port.isEmpty() || s.midi.device != 0x7F || s.midi.jack)
        midi = QStringLiteral(" midi %1 «%2» %3%4")
                   .arg(s.midi.on ? QStringLiteral("on") : QStringLiteral("off"), s.midi.port)
                   .arg(s.midi.device, 2, 16)
                   .arg(s.midi.jack ? QStringLiteral(" jack") : QString());
    return QStringLiteral("%1 %2:%3 %4 allowed=%5 go=%6")
        .arg(s.osc.on ? QStringLiteral("on") : QStringLiteral("off"), s.osc.address)
        .arg(s.osc.port)
        .arg(s.osc.passcode.none() ? QStringLiteral("open") : QStringLiteral("code"))
        .arg(s.osc.allowed.join(QLatin1Char(',')))
        .arg(s.minGoMs) + midi;
}

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data; a slot
// without one runs once.
class RemoteSettingsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void record_data()
    {
        // The second column is a whole summary, so a row also checks the fields its record leaves
        // out.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("read");
        QTest::newRow("nothing stored: off on the loopback") << "{}" << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("all given")
            << R"({"osc":{"on":true,"address":"0.0.0.0","port":9000,"allowed":["10.0.0.5","10.0.0.6"]},"goMinMs":0})"
            << "on 0.0.0.0:9000 open allowed=10.0.0.5,10.0.0.6 go=0";
        // Reading a wrong type must neither throw nor switch OSC on: "yes" is text, not true.
        QTest::newRow("wrong kinds give the defaults")
            << R"({"osc":{"on":"yes","address":5,"port":"53100","allowed":"all"},"goMinMs":"fast"})"
            << "off 127.0.0.1:53100 open allowed= go=300";
        // Cut to 16 bits, 70000 would read as 4464; the default port shows that it is refused
        // instead.
        QTest::newRow("a port out of range") << R"({"osc":{"port":70000}})" << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("osc not an object") << R"({"osc":true})" << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("a negative interval") << R"({"goMinMs":-5})" << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("MIDI given") << R"({"midi":{"on":true,"port":"Desk","device":5,"jack":true}})"
                                    << "off 127.0.0.1:53100 open allowed= go=300 midi on «Desk»  5 jack";
        // 200 is above 0x7F, so the device goes back to 7F and the summary drops its MIDI part.
        QTest::newRow("a MIDI device past 7F") << R"({"midi":{"device":200}})" << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("a broken passcode record is none") << R"({"osc":{"passcode":{"salt":"00","hash":"zz"}}})"
                                                          << "off 127.0.0.1:53100 open allowed= go=300";
    }

    void record()
    {
        QFETCH(QString, record);
        QFETCH(QString, read);
        // Json::parse throws on malformed text, so a row has to be valid JSON however wrong its
        // values are.
        QCOMPARE(summary(remoteSettings(Json::parse(record.toStdString()))), read);
    }

    // Kept only as a salted hash that still checks, and differs from one
    // keeping to the next.
    void passcodeKeptAsAHash()
    {
        OscSettings osc;
        osc.passcode = Passcode::of(QStringLiteral("segredo"));
        // Wrapped under "osc" by hand, because oscJson gives the inner object while remoteSettings
        // reads the whole record.
        const Json record{{"osc", oscJson(osc)}};
        QVERIFY(record.dump().find("segredo") == std::string::npos);
        const Passcode read = remoteSettings(record).osc.passcode;
        QVERIFY(!read.none());
        QVERIFY(read.matches(QStringLiteral("segredo")));
        QVERIFY(!read.matches(QStringLiteral("Segredo")));
        QVERIFY(!read.matches(QString()));
        // The same word gives a different record each time, so passcodes are checked with matches,
        // not by comparing their JSON.
        QVERIFY(Passcode::of(QStringLiteral("segredo")).toJson() != osc.passcode.toJson());
        QVERIFY(Passcode::of(QString()).none());
    }

    void flags_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("result");   // the settings over the defaults, or the error
        QTest::newRow("none") << QStringList{"prog", "Tosca.ombrel"} << "off 127.0.0.1:53100 open allowed= go=300";
        QTest::newRow("--osc turns it on") << QStringList{"prog", "--osc", "9000", "Tosca.ombrel"}
                                           << "on 127.0.0.1:9000 open allowed= go=300";
        QTest::newRow("all of them")
            << QStringList{"prog", "--osc", "9000", "--osc-address", "0.0.0.0", "--osc-passcode", "x", "--present", "T"}
            << "on 0.0.0.0:9000 code allowed= go=300";
        QTest::newRow("--midi-port turns MIDI on") << QStringList{"prog", "--midi-port", "Desk"}
                                                   << "off 127.0.0.1:53100 open allowed= go=300 midi on «Desk» 7f";
        // The address is taken, yet OSC stays off: --osc is what turns it on.
        QTest::newRow("an address alone leaves it off") << QStringList{"prog", "--osc-address", "0.0.0.0"}
                                                        << "off 0.0.0.0:53100 open allowed= go=300";
        QTest::newRow("a port that is no number") << QStringList{"prog", "--osc", "abc"}
                                                  << "--osc leva um número de porta, não «abc»";
        // One past the largest port; in 16 bits it would wrap to 0.
        QTest::newRow("a port too large") << QStringList{"prog", "--osc", "65536"}
                                          << "--osc leva um número de porta, não «65536»";
        QTest::newRow("a flag without its value") << QStringList{"prog", "--osc-passcode"} << "falta o valor de --osc-passcode";
    }

    void flags()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, result);
        const ParsedFlags parsed = parseRemoteFlags(arguments);
        // An error takes the place of the settings in the comparison; without one, the flags are
        // laid over default settings.
        QCOMPARE(parsed.error.isEmpty() ? summary(withFlags({}, parsed.flags)) : parsed.error, result);
        // Checked in the error rows too, where present must be false because the flag is not
        // given.
        QCOMPARE(parsed.flags.present, arguments.contains(QStringLiteral("--present")));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(RemoteSettingsTest)
#include "tst_remote_settings.moc"
