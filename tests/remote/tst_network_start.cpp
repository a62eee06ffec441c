// The command-line flags that switch the network on, and the codes file
// they ask for.
#include "remote/network/NetworkServer.h"
#include "remote/network/NetworkStart.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace ombrel::remote;

// Checks what starting with the network depends on: how the arguments are read, with no server at
// all, and the codes file, written from a server that really listens.
class NetworkStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void flags_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");   // "port address file", "off" or "error: …"
        QTest::newRow("nothing") << QStringList{} << "off";
        QTest::newRow("a file only") << QStringList{"peça.ombrel"} << "off";
        // With no address given the server listens on all IPv4 interfaces. The expected text ends
        // in a space because the codes file, the last of the three parts, is empty.
        QTest::newRow("a port") << QStringList{"--network", "9000"} << "9000 0.0.0.0 ";
        QTest::newRow("every flag, the file first") << QStringList{"peça.ombrel", "--codes", "/tmp/c.json", "--network-address", "127.0.0.1", "--network", "8765"}
                                                    << "8765 127.0.0.1 /tmp/c.json";
        QTest::newRow("an IPv6 address") << QStringList{"--network", "8765", "--network-address", "::1"} << "8765 ::1 ";
        QTest::newRow("no port") << QStringList{"--network"} << "error: --network precisa de um valor";
        // The error repeats the value as it was typed, so the message alone shows what to correct.
        QTest::newRow("a port that is no number") << QStringList{"--network", "oito"} << "error: --network: a porta «oito» não é um número de 1 a 65535";
        QTest::newRow("a port too large") << QStringList{"--network", "70000"} << "error: --network: a porta «70000» não é um número de 1 a 65535";
        QTest::newRow("port zero") << QStringList{"--network", "0"} << "error: --network: a porta «0» não é um número de 1 a 65535";
        QTest::newRow("a host name") << QStringList{"--network", "1", "--network-address", "teatro.local"}
                                     << "error: --network-address: «teatro.local» não é um endereço IP";
        QTest::newRow("codes without the network") << QStringList{"--codes", "c.json"}
                                                   << "error: --network-address e --codes só valem com --network PORTA";
    }

    // Puts the outcome into one line of text, so that one column can hold all three kinds. An
    // error is looked at first, since a bad flag must not pass for the network being off.
    void flags()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        // The program's name goes first, as in the list QCoreApplication::arguments() gives.
        args.prepend(QStringLiteral("ombrel-vadoduzi"));
        const NetworkFlags flags = networkFlags(args);
        QString got;
        if (!flags.error.isEmpty())
            got = QStringLiteral("error: ") + flags.error;
        else if (!flags.start)
            got = QStringLiteral("off");
        else
            got = QStringLiteral("%1 %2 %3").arg(flags.start->port).arg(flags.start->address.toString(), flags.start->codesFile);
        QCOMPARE(got, expected);
    }

    // The file holds the codes and the pages' addresses, for its owner's eyes only.
    void codesFile()
    {
        QTemporaryDir dir;
        NetworkServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        NetworkServer server(options);
        // The server has to be listening before the codes are written, because the addresses in
        // the file need the port the system chose.
        QCOMPARE(server.start(), std::nullopt);
        const QString file = dir.filePath(QStringLiteral("codigos.json"));
        QCOMPARE(writeCodes(server, file), std::nullopt);
        // Keeps just the two read bits for the group and for others; both must be off, whatever
        // the owner may do.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(in.readAll()).object();
        QCOMPARE(o.value(QStringLiteral("viewer")).toString(), server.codes().viewer());
        QCOMPARE(o.value(QStringLiteral("stage")).toString(), server.codes().stage());
        QCOMPARE(o.value(QStringLiteral("port")).toInt(), int(server.port()));
        const QJsonObject addresses = o.value(QStringLiteral("addresses")).toObject();
        // Listening on the loopback alone gives exactly one address per page. The code stands
        // after the "#", a part of the address that browsers do not send in the request.
        QCOMPARE(addresses.value(QStringLiteral("vista")).toArray(),
                 QJsonArray{QStringLiteral("http://127.0.0.1:%1/vista#c=%2").arg(server.port()).arg(server.codes().viewer())});
        QCOMPARE(addresses.value(QStringLiteral("palco")).toArray(),
                 QJsonArray{QStringLiteral("http://127.0.0.1:%1/palco#c=%2").arg(server.port()).arg(server.codes().stage())});

        // The folder "falta" does not exist in the new temporary directory, and writeCodes reports
        // that as an error instead of creating it.
        QCOMPARE(writeCodes(server, dir.filePath(QStringLiteral("falta/codigos.json"))).has_value(), true);
    }
};

QTEST_GUILESS_MAIN(NetworkStartTest)
#include "tst_network_start.moc"
