// Notes and controllers taught to the show's commands: which bytes are a
// press, what the settings show of them, what one button may stand for, and
// what survives the settings record.
#include "remote/control/midi/MidiMapping.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::remote::midi;

using Bytes = std::vector<unsigned char>;
// Makes the byte vector a type Qt's meta-type system knows, which a data column and QFETCH need;
// the macro has to stand at global scope.
Q_DECLARE_METATYPE(Bytes)

class MidiMappingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trigger_data()
    {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<QString>("heard");
        QTest::newRow("note-on, channel 1") << Bytes{0x90, 60, 100} << "Nota 60, canal 1";
        // The low half of the status byte counts channels from 0 and the text counts from 1: 0x9F
        // gives 15 + 1 = 16, and 0xB9 below gives channel 10.
        QTest::newRow("note-on, channel 16") << Bytes{0x9F, 0, 1} << "Nota 0, canal 16";
        // MIDI lets a note-on with velocity 0 stand for a release. Read as a press, one tap on
        // such a keyboard would run its command twice.
        QTest::newRow("note-on at velocity 0 is a note-off") << Bytes{0x90, 60, 0} << "—";
        QTest::newRow("note-off") << Bytes{0x80, 60, 64} << "—";
        QTest::newRow("controller pressed") << Bytes{0xB9, 7, 127} << "Controlador 7, canal 10";
        // A button sending a controller gives a value when pressed and 0 when let go, so value 0
        // must not fire the command again.
        QTest::newRow("controller let go") << Bytes{0xB0, 7, 0} << "—";
        QTest::newRow("program change") << Bytes{0xC0, 5} << "—";
        QTest::newRow("MSC GO") << Bytes{0xF0, 0x7F, 0x7F, 0x02, 0x01, 0x01, 0xF7} << "—";
        // Data bytes have seven bits; 0x80 has the top bit set and would be a status byte, so it
        // cannot be a note number.
        QTest::newRow("a data byte past 7F") << Bytes{0x90, 0x80, 100} << "—";
        QTest::newRow("cut short") << Bytes{0x90, 60} << "—";
        QTest::newRow("nothing") << Bytes{} << "—";
    }
    void trigger()
    {
        QFETCH(Bytes, bytes);
        QFETCH(QString, heard);
        const std::optional<MidiTrigger> t = triggerOf(bytes);
        // A message that is no press gives an empty optional, turned here into the dash the rows
        // expect, so both outcomes compare as text.
        QCOMPARE(t ? triggerText(*t) : QStringLiteral("—"), heard);
    }

    // Each step teaches ("go=n60/1") or forgets ("-go"); then what each
    // message does.
    void mapping_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("result");
        QTest::newRow("taught") << QStringList{"go=n60/1", "blackout=c7/1"} << "n60/1:go n61/1:- c7/1:blackout n60/2:-";
        QTest::newRow("the same note on another channel is another button")
            << QStringList{"go=n60/1"} << "n60/1:go n61/1:- c7/1:- n60/2:-";
        // A command holds one button at a time: teaching go the note 61 must release 60, or the
        // old note would still run it.
        QTest::newRow("taught again, the old note is free")
            << QStringList{"go=n60/1", "go=n61/1"} << "n60/1:- n61/1:go c7/1:- n60/2:-";
        // The other direction of the same rule: a button runs one command, so teaching it to back
        // takes it from go.
        QTest::newRow("a button taught to another command leaves the first")
            << QStringList{"go=n60/1", "back=n60/1"} << "n60/1:back n61/1:- c7/1:- n60/2:-";
        QTest::newRow("forgotten") << QStringList{"go=n60/1", "back=n61/1", "-go"} << "n60/1:- n61/1:back c7/1:- n60/2:-";
        QTest::newRow("a controller and a note of one number differ")
            << QStringList{"go=n7/1", "back=c7/1"} << "n60/1:- n61/1:- c7/1:back n60/2:-";
    }
    void mapping()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, result);
        MidiMapping m;
        // Reads the short form of the rows: "c7/1" becomes controller 7 on channel 1. A first
        // letter other than n means a controller, and nothing else is checked, so a mistyped row
        // gives a wrong trigger instead of an error.
        const auto parse = [](const QString &t) {
            MidiTrigger out{t[0] == u'n' ? MidiTrigger::Kind::Note : MidiTrigger::Kind::Control,
                            t.mid(1).section(u'/', 0, 0).toInt(), t.section(u'/', 1).toInt()};
            return out;
        };
        // Steps run in the order written, which matters because a later one can take a button or a
        // command away from an earlier one.
        for (const QString &s : steps) {
            if (s.startsWith(u'-'))
                m.clear(s.mid(1));
            else
                m.set(s.section(u'=', 0, 0), parse(s.section(u'=', 1)));
        }
        QStringList out;
        // The expected strings list these four probes in this order; adding or moving one means
        // rewriting every row.
        for (const QString &probe : {QStringLiteral("n60/1"), QStringLiteral("n61/1"), QStringLiteral("c7/1"), QStringLiteral("n60/2")}) {
            const MidiTrigger t = parse(probe);
            // Builds the message a desk would send, taking the channel back to its count from 0:
            // n60/2 becomes 0x91, 60, 100. The last byte must not be 0, or the probe would be a
            // release and find no command.
            const Bytes bytes{static_cast<unsigned char>((t.kind == MidiTrigger::Kind::Note ? 0x90 : 0xB0) | (t.channel - 1)),
                              static_cast<unsigned char>(t.number), 100};
            out << probe + u':' + m.keyFor(bytes).value_or(QStringLiteral("-"));
        }
        QCOMPARE(out.join(u' '), result);
        // What is stored is read back the same.
        QVERIFY(MidiMapping::fromJson(Json::parse(m.toJson().dump())) == m);
    }

    void record_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("read");
        // "go" comes before "back" here though it sorts after it, so the row also fails if the
        // record is put in alphabetical order.
        QTest::newRow("two commands") << R"({"go":{"type":"note","number":60,"channel":1},"back":{"type":"control","number":20,"channel":3}})"
                                      << "go=Nota 60, canal 1;back=Controlador 20, canal 3";
        QTest::newRow("an unknown command is dropped") << R"({"fire":{"type":"note","number":60,"channel":1}})" << "";
        QTest::newRow("a channel 0 is dropped") << R"({"go":{"type":"note","number":60,"channel":0}})" << "";
        QTest::newRow("a number past 127 is dropped") << R"({"go":{"type":"note","number":128,"channel":1}})" << "";
        QTest::newRow("an unknown type is dropped") << R"({"go":{"type":"pitch","number":1,"channel":1}})" << "";
        // The JSON library throws when a string is asked for as a number, so the type has to be
        // checked first for a damaged record to lose just that entry.
        QTest::newRow("a number given as text is dropped") << R"({"go":{"type":"note","number":"60","channel":1}})" << "";
        // Entries are taken in stored order under the same rule as teaching: back claims note 60
        // after go, and go is left with no button.
        QTest::newRow("one button stored twice goes to the last")
            << R"({"go":{"type":"note","number":60,"channel":1},"back":{"type":"note","number":60,"channel":1}})"
            << "back=Nota 60, canal 1";
        QTest::newRow("not an object") << R"([1,2])" << "";
    }
    void record()
    {
        QFETCH(QString, stored);
        QFETCH(QString, read);
        const MidiMapping m = MidiMapping::fromJson(Json::parse(stored.toStdString()));
        QStringList out;
        // Asks for each known command's trigger by key, so the list comes out in the settings'
        // order, with untaught commands left out.
        for (const MappableCommand &c : mappableCommands())
            if (const auto t = m.trigger(QLatin1String(c.key)))
                out << QLatin1String(c.key) + u'=' + triggerText(*t);
        // The settings list them in their own order; the record's order is kept.
        QStringList inRecord;
        const Json j = m.toJson();
        // Puts those texts into the record's order by looking up each stored key. The "=" in the
        // filter keeps a longer key that merely begins the same from matching.
        for (auto it = j.begin(); it != j.end(); ++it)
            inRecord << out.filter(QString::fromStdString(it.key()) + u'=').value(0);
        QCOMPARE(inRecord.join(u';'), read);
    }
};

QTEST_GUILESS_MAIN(MidiMappingTest)
#include "tst_midi_mapping.moc"
