// The settings pages' values as the operator types them: what is refused
// and why, and what is stored from what is accepted (the passcode never
// shown back, kept unless replaced or taken away).
#include "remote/control/ShowControlForm.h"
#include "remote/network/NetworkSettings.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::remote;

namespace {

// Keeps the order of the list, so a comparison also checks the order of the problems. An empty
// result means the form was accepted.
QString problemsOf(const QList<FormProblem> &problems)
{
    QStringList out;
    for (const FormProblem &p : problems)
        out << p.field + u": " + p.reason;
    return out.join(u" | ");
}

// field=value edits of the form shown for the defaults.
ShowControlForm edited(const QStringList &edits, const RemoteSettings &stored = {})
{
    // Starts from what the page shows for the stored settings, so a field without an edit keeps
    // its shown value.
    ShowControlForm f = ShowControlForm::of(stored);
    for (const QString &e : edits) {
        // Splits at the first "=" and keeps any later one in the value. An edit without "=", such
        // as "clear", gets an empty value.
        const QString field = e.section(u'=', 0, 0), value = e.section(u'=', 1);
        // A field name that matches nothing ends in qFatal, so a misspelt row stops the run
        // instead of passing as a form left unedited.
        if (field == u"address") f.address = value;
        else if (field == u"port") f.port = value;
        else if (field == u"allowed") f.allowed = value;
        else if (field == u"minGo") f.minGo = value;
        else if (field == u"device") f.device = value;
        else if (field == u"passcode") f.newPasscode = value;
        else if (field == u"clear") f.clearPasscode = true;
        else if (field == u"osc") f.oscOn = value == u"on";
        else if (field == u"midiPort") f.midiPort = value;
        else qFatal("unknown field");
    }
    return f;
}

} // namespace

class SettingsFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownFromDefaults()
    {
        const ShowControlForm f = ShowControlForm::of({});
        QCOMPARE(f.oscOn, false);
        QCOMPARE(f.address, QStringLiteral("127.0.0.1"));
        QCOMPARE(f.port, QStringLiteral("53100"));
        // Stored as 300 ms but shown in seconds, with a decimal comma.
        QCOMPARE(f.minGo, QStringLiteral("0,3"));
        QCOMPARE(f.device, QStringLiteral("7F"));
        QVERIFY(f.newPasscode.isEmpty());
        // The defaults must pass their own checks, or a page saved untouched would be refused.
        QVERIFY(f.problems().isEmpty());
    }

    void problems_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("problems");
        QTest::newRow("the defaults") << QStringList{} << "";
        QTest::newRow("a port past 65535") << QStringList{"port=70000"} << "cOscPort: A porta é um número de 1 a 65535";
        QTest::newRow("a port in words") << QStringList{"port=muitas"} << "cOscPort: A porta é um número de 1 a 65535";
        QTest::newRow("an address that is none") << QStringList{"address=sala"} << "cOscAddress: «sala» não é um endereço IP";
        // Just the wrong entry is named; the good one beside it is not reported.
        QTest::newRow("allowed senders, one wrong")
            << QStringList{"allowed=10.0.0.5, régie"} << "cOscAllowed: «régie» não é um endereço IP";
        // Some address parsers take three parts as a short form of IPv4; here all four are
        // required.
        QTest::newRow("an address cut short") << QStringList{"allowed=10.0.0"} << "cOscAllowed: «10.0.0» não é um endereço IP";
        // Line breaks and semicolons separate entries, as do the comma above and the space in the
        // stored rows. The colons of an IPv6 address do not.
        QTest::newRow("allowed senders on lines and IPv6") << QStringList{"allowed=10.0.0.5\n::1;10.0.0.6"} << "";
        // Both decimal marks are taken: the point here, the comma in the shown default.
        QTest::newRow("a GO interval with a point") << QStringList{"minGo=0.5"} << "";
        QTest::newRow("a GO interval with its unit") << QStringList{"minGo=1 s"} << "";
        QTest::newRow("no GO interval: 0") << QStringList{"minGo=0"} << "";
        QTest::newRow("a GO interval past 10 s") << QStringList{"minGo=11"}
                                                 << "cMinGo: O tempo entre dois GO é de 0 a 10 segundos";
        QTest::newRow("a negative GO interval") << QStringList{"minGo=-1"}
                                                << "cMinGo: O tempo entre dois GO é de 0 a 10 segundos";
        // Empty is not read as 0, which would switch the interval off without the operator asking
        // for it.
        QTest::newRow("an empty GO interval") << QStringList{"minGo="} << "cMinGo: O tempo entre dois GO é de 0 a 10 segundos";
        QTest::newRow("a device in lower case") << QStringList{"device=0a"} << "";
        // Read as hexadecimal, 80 is 128, one past the largest device 7F, which is 127.
        QTest::newRow("a device past 7F") << QStringList{"device=80"}
                                          << "cMidiDevice: O número do aparelho MSC vai de 00 a 7F (7F: todos)";
        // The edits set the device before the port, but the port's problem comes first: the order
        // is the page's, not that of typing.
        QTest::newRow("two wrong, in the page's order") << QStringList{"device=zz", "port=-1"}
                                                        << "cOscPort: A porta é um número de 1 a 65535 | "
                                                           "cMidiDevice: O número do aparelho MSC vai de 00 a 7F (7F: todos)";
    }
    void problems()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, problems);
        QCOMPARE(problemsOf(edited(edits).problems()), problems);
    }

    void stored_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("record");
        // The record is compared as text, so the order of the keys and the lack of spaces count as
        // well as the values.
        QTest::newRow("nothing changed")
            << QStringList{}
            << R"({"osc":{"on":false,"address":"127.0.0.1","port":53100,"passcode":null,"allowed":[]},)"
               R"("midi":{"on":false,"port":"","device":127,"jack":false,"map":{}},"goMinMs":300})";
        // "0,25" seconds becomes 250 ms and the device "01" becomes the number 1. Naming a MIDI
        // port leaves "on" false, unlike the --midi-port start flag.
        QTest::newRow("all changed")
            << QStringList{"osc=on", "address=0.0.0.0", "port=9000", "allowed=10.0.0.5 10.0.0.6", "minGo=0,25",
                           "device=01", "midiPort=Desk"}
            << R"({"osc":{"on":true,"address":"0.0.0.0","port":9000,"passcode":null,"allowed":["10.0.0.5","10.0.0.6"]},)"
               R"("midi":{"on":false,"port":"Desk","device":1,"jack":false,"map":{}},"goMinMs":250})";
        // 0 is a value of its own and must not be replaced by the default 300.
        QTest::newRow("an interval of 0 switches it off")
            << QStringList{"minGo=0"}
            << R"({"osc":{"on":false,"address":"127.0.0.1","port":53100,"passcode":null,"allowed":[]},)"
               R"("midi":{"on":false,"port":"","device":127,"jack":false,"map":{}},"goMinMs":0})";
    }
    void stored()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, record);
        Json out = Json::object();
        // The same three steps as saving the page: edit the form, lay it over the stored settings
        // (here the defaults), write the result into the record.
        storeRemoteSettings(out, edited(edits).applied({}));
        QCOMPARE(QString::fromStdString(out.dump()), record);
        // Read back, the form shows what was typed.
        QVERIFY(remoteSettings(out) == edited(edits).applied({}));
    }

    void passcode_data()
    {
        QTest::addColumn<QString>("before");   // "" none
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("opens");    // the code that opens after; "" anyone
        QTest::newRow("kept when nothing is typed") << "velho" << QStringList{} << "velho";
        QTest::newRow("replaced by a new one") << "velho" << QStringList{"passcode=novo"} << "novo";
        QTest::newRow("taken away") << "velho" << QStringList{"clear"} << "";
        // A typed passcode wins over the clear mark, so both together mean replace.
        QTest::newRow("taken away, then a new one typed") << "velho" << QStringList{"clear", "passcode=novo"} << "novo";
        QTest::newRow("none, and one set") << "" << QStringList{"passcode=novo"} << "novo";
    }
    void passcode()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, edits);
        QFETCH(QString, opens);
        RemoteSettings stored;
        // Passcode::of gives none for empty text, which is how the row with "" starts without a
        // passcode.
        stored.osc.passcode = Passcode::of(before);
        QVERIFY(ShowControlForm::of(stored).newPasscode.isEmpty());
        Json record = Json::object();
        // The form never holds the old passcode, so applied needs the stored settings to keep it
        // when nothing is typed.
        storeRemoteSettings(record, edited(edits, stored).applied(stored));
        // Looks for both the old and the new word, since either could end up in the record
        // depending on the row.
        QVERIFY2(!QString::fromStdString(record.dump()).contains(QStringLiteral("velho"))
                     && !QString::fromStdString(record.dump()).contains(QStringLiteral("novo")),
                 "a passcode in clear");
        // Read back from the record rather than taken from applied, so the hash is shown to
        // survive storing.
        const Passcode after = remoteSettings(record).osc.passcode;
        QCOMPARE(after.none(), opens.isEmpty());
        if (!opens.isEmpty()) {
            QVERIFY(after.matches(opens));
            // The right code with one more letter must fail: a matching beginning is not enough.
            QVERIFY(!after.matches(opens + u'x'));
        }
    }

    void network_data()
    {
        // An empty address or port means that field is left as shown, so no row can stand for a
        // field the operator emptied.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("result");   // the record's "network", or the problems
        QTest::newRow("nothing stored: off on the loopback")
            << "{}" << "" << "" << R"({"on":false,"address":"127.0.0.1","port":8765,"keepCodes":false})";
        QTest::newRow("stored, shown and stored again")
            << R"({"network":{"on":true,"address":"10.0.0.2","port":9000,"keepCodes":true}})" << "" << ""
            << R"({"on":true,"address":"10.0.0.2","port":9000,"keepCodes":true})";
        // A stored 0 is quietly replaced by the default, while a 0 typed in the form is refused
        // further down.
        QTest::newRow("a stored port 0 is the default")
            << R"({"network":{"port":0}})" << "" << "" << R"({"on":false,"address":"127.0.0.1","port":8765,"keepCodes":false})";
        QTest::newRow("a stored address that is none")
            << R"({"network":{"address":"sala"}})" << "" << ""
            << R"({"on":false,"address":"127.0.0.1","port":8765,"keepCodes":false})";
        QTest::newRow("port 0 typed") << "{}" << "" << "0" << "nPort: A porta é um número de 1 a 65535";
        QTest::newRow("a port in words") << "{}" << "" << "oito" << "nPort: A porta é um número de 1 a 65535";
        QTest::newRow("an address typed wrong") << "{}" << "10.0.0" << "" << "nAddress: «10.0.0» não é um endereço IP";
    }
    void network()
    {
        QFETCH(QString, stored);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, result);
        NetworkForm f = NetworkForm::of(networkSettings(Json::parse(stored.toStdString())));
        if (!address.isEmpty())
            f.address = address;
        if (!port.isEmpty())
            f.port = port;
        // A form with problems is never applied. A row that expects a record but meets a problem
        // fails here, as its result does not match the problem text.
        if (!f.problems().isEmpty()) {
            QCOMPARE(problemsOf(f.problems()), result);
            return;
        }
        Json record = Json::object();
        storeNetworkSettings(record, f.applied());
        // Compares the "network" part alone, again as text with its keys in order.
        QCOMPARE(QString::fromStdString(record["network"].dump()), result);
    }

    void networkStartFollowsOn()
    {
        NetworkSettings s;
        // While off there is nothing to start, and the empty optional says so.
        QVERIFY(!networkStart(s));
        s.on = true;
        s.address = QStringLiteral("10.0.0.2");
        s.port = 9000;
        const std::optional<NetworkStart> start = networkStart(s);
        // Checked before the lines below read through start, which must not be done on an empty
        // optional.
        QVERIFY(start);
        QCOMPARE(start->address, QHostAddress(QStringLiteral("10.0.0.2")));
        // The cast gives both sides the same type, as QCOMPARE needs.
        QCOMPARE(start->port, quint16(9000));
    }
};

QTEST_GUILESS_MAIN(SettingsFormsTest)
#include "tst_settings_forms.moc"
