/*
 * Checks the steps that turn a flat list of log entries into sessions and a readable report.
 * Entries are recognised as session markers, given a channel when theirs is unknown, grouped by
 * session, and finally printed under day labels. Older entries lack the fields newer ones carry,
 * so several tables check what is worked out from the message text alone. Nothing here reads the
 * clock: times are built by at(), and "now" is an argument.
 */
#include "services/log/LogSessions.h"

#include <QDateTime>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel::app;

Q_DECLARE_METATYPE(ombrel::app::LogChannel)

namespace {

// Local time on purpose: day labels and report hours are local too, so the expected texts hold in
// any time zone.
qint64 at(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toMSecsSinceEpoch();
}

LogEntry make(qint64 s, qint64 t, const QString &m, LogLevel k = LogLevel::Info, LogChannel c = LogChannel::App)
{
    LogEntry e;
    e.s = s;
    e.t = t;
    e.m = m;
    e.k = k;
    e.c = c;
    return e;
}

// An entry with its role in `x` ("start" or "end" in these tests) and, optionally, its version
// text. Entries from make() leave both empty and can be recognised only by their wording.
LogEntry marker(qint64 s, qint64 t, const QString &m, const QString &x, const QString &ver = {})
{
    LogEntry e = make(s, t, m);
    e.x = x;
    e.ver = ver;
    return e;
}

} // namespace

class LogSessionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void markers_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<LogChannel>("channel");
        QTest::addColumn<bool>("isMarker");
        // make() sets no role, so these rows depend on the channel and the text alone.
        QTest::newRow("old opening entry") << "Ombrel Vadoduzi 0.9.1 aberto (Mac)" << LogChannel::App << true;
        QTest::newRow("old closing entry") << "Ombrel Vadoduzi fechado" << LogChannel::App << true;
        QTest::newRow("old opening without platform") << "Ombrel Vadoduzi 0.8.0 aberto" << LogChannel::App << true;
        // The wording counts only on the app channel; the same sentence about a file is an
        // ordinary entry.
        QTest::newRow("on another channel") << "Ombrel Vadoduzi 0.9.1 aberto" << LogChannel::File << false;
        QTest::newRow("file opened") << "Aberto: ato1.ombrel" << LogChannel::App << false;
        // The text has to end after the bracket, so a message that merely begins like a marker is
        // kept as an entry.
        QTest::newRow("text after the bracket") << "Ombrel Vadoduzi aberto (Mac) de novo" << LogChannel::App << false;
    }
    void markers()
    {
        QFETCH(QString, message);
        QFETCH(LogChannel, channel);
        QFETCH(bool, isMarker);
        QCOMPARE(isSessionMarker(make(1, 1, message, LogLevel::Info, channel)), isMarker);
    }

    void channelsOfOldEntries_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<LogChannel>("channel");
        QTest::newRow("opened") << "Aberto: a.ombrel" << LogChannel::File;
        QTest::newRow("not saved") << "Não foi possível guardar: x" << LogChannel::File;
        QTest::newRow("FOCON") << "Ficheiro FOCON convertido" << LogChannel::File;
        QTest::newRow("presentation") << "Apresentação iniciada" << LogChannel::Pres;
        QTest::newRow("mode") << "Modo da apresentação: ppt" << LogChannel::Pres;
        // The word for the projection window stands inside the sentence, so looking only at how a
        // message begins would miss it.
        QTest::newRow("screen inside") << "Janela de projeção fechada" << LogChannel::Screen;
        QTest::newRow("screen word") << "Ecrã ligado" << LogChannel::Screen;
        QTest::newRow("update") << "Há uma versão nova: 0.12" << LogChannel::Update;
        QTest::newRow("anything else") << "Registo apagado" << LogChannel::App;
    }
    void channelsOfOldEntries()
    {
        QFETCH(QString, message);
        QFETCH(LogChannel, channel);
        QCOMPARE(channelFromMessage(message), channel);
        // "outro" is not a known channel, so reading the entry falls back to the same guess from
        // the message. A stored entry with an odd channel is kept and not dropped.
        QCOMPARE(LogEntry::fromJson(ombrel::Json{{"m", message.toStdString()}, {"c", "outro"}})->c, channel);
    }

    void grouping()
    {
        const qint64 s1 = at(2026, 12, 10, 9, 0), s2 = at(2026, 12, 14, 20, 0);
        // The first session has explicit markers and the second an old-style opening, known only
        // by its words. The last two entries are out of time order, to show that grouping sorts
        // them.
        std::vector<LogEntry> all = {
            marker(s1, s1, "Ombrel Vadoduzi 0.10.0 aberto (Linux)", "start", "0.10.0 · Linux"),
            marker(s1, s1 + 60'000, "Ombrel Vadoduzi fechado", "end"),
            make(s2, s2, "Ombrel Vadoduzi 0.9.0 aberto (Mac)"),
            make(s2, s2 + 2000, "depois", LogLevel::Error),
            make(s2, s2 + 1000, "antes", LogLevel::Warn),
        };
        const auto sessions = groupSessions(all);
        QCOMPARE(sessions.size(), std::size_t(2));
        QCOMPARE(sessions[0].id, s2); // newest first
        QCOMPARE(sessions[0].version, QStringLiteral("0.9.0 · Mac"));
        // The opening entry is left out and only gives the version: three entries went in, two
        // remain.
        QCOMPARE(sessions[0].entries.size(), std::size_t(2));
        QCOMPARE(sessions[0].entries[0].m, QStringLiteral("antes")); // time order
        QCOMPARE(sessions[0].warnings, 1);
        QCOMPARE(sessions[0].errors, 1);
        QCOMPARE(sessions[1].version, QStringLiteral("0.10.0 · Linux"));
        QVERIFY(sessions[1].entries.empty()); // only its markers: nothing to report
        // Markers are not listed, but they still set the start and end of a session, one minute
        // apart here.
        QCOMPARE(sessions[1].to - sessions[1].from, qint64(60'000));
    }

    void versionTextOfASession_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("ver");
        QTest::addColumn<QString>("version");
        QTest::newRow("version and platform") << "Ombrel Vadoduzi 0.9.0 aberto (Mac)" << "" << "0.9.0 · Mac";
        QTest::newRow("version without platform") << "Ombrel Vadoduzi 0.8.0 aberto" << "" << "0.8.0";
        QTest::newRow("platform without version") << "Ombrel Vadoduzi aberto (Mac)" << "" << "Mac";
        QTest::newRow("neither") << "Ombrel Vadoduzi aberto" << "" << "";
        // The stored text also says "portátil", which the message does not, so rebuilding it from
        // the message would lose that part.
        QTest::newRow("stored version wins") << "Ombrel Vadoduzi 0.11.0 aberto (Linux)" << "0.11.0 · Linux · portátil"
                                             << "0.11.0 · Linux · portátil";
    }
    void versionTextOfASession()
    {
        QFETCH(QString, message);
        QFETCH(QString, ver);
        QFETCH(QString, version);
        const qint64 s = at(2026, 12, 14, 20, 0);
        // Without a stored version the role is left out too, which makes the entry an old one that
        // must be read from its words.
        const auto sessions = groupSessions({marker(s, s, message, ver.isEmpty() ? QString() : "start", ver)});
        QCOMPARE(sessions.size(), std::size_t(1));
        QCOMPARE(sessions[0].version, version);
    }

    void dayLabels_data()
    {
        QTest::addColumn<qint64>("t");
        QTest::addColumn<QString>("label");
        const qint64 now = at(2026, 12, 15, 10, 0);
        Q_UNUSED(now);
        // Just after midnight still belongs to the same calendar day.
        QTest::newRow("today, early") << at(2026, 12, 15, 0, 1) << "Hoje";
        // Only 10 hours and 1 minute before "now" at 10:00, yet it is yesterday: calendar dates
        // decide, not spans of 24 hours.
        QTest::newRow("yesterday, late") << at(2026, 12, 14, 23, 59) << "Ontem";
        // From two days back the label is the weekday and date, with a capital first letter and a
        // small one for the month.
        QTest::newRow("two days ago") << at(2026, 12, 13, 12, 0) << "Domingo, 13 de dezembro";
        QTest::newRow("weekday with hyphen") << at(2026, 12, 10, 12, 0) << "Quinta-feira, 10 de dezembro";
        QTest::newRow("March, accented") << at(2026, 3, 3, 12, 0) << "Terça-feira, 3 de março";
    }
    void dayLabels()
    {
        QFETCH(qint64, t);
        QFETCH(QString, label);
        QCOMPARE(dayLabel(t, at(2026, 12, 15, 10, 0)), label);
    }

    void report()
    {
        const qint64 s = at(2026, 12, 15, 9, 5);
        // Offsets from 09:05:00: 61 s gives 09:06:01, 62 s gives 09:06:02 and 125 s gives
        // 09:07:05. The session heading shows only hours and minutes, hence 09:05–09:07.
        std::vector<LogEntry> all = {
            marker(s, s, "Ombrel Vadoduzi 0.11.0 aberto (Linux)", "start", "0.11.0 · Linux"),
            make(s, s + 61'000, "Aberto: ato1.ombrel", LogLevel::Info, LogChannel::File),
            make(s, s + 62'000, "Ecrã desligado", LogLevel::Warn, LogChannel::Screen),
            make(s, s + 125'000, "Não foi possível guardar: disco cheio", LogLevel::Error, LogChannel::File),
        };
        // A source is printed in brackets before the message, and each line of a detail goes on
        // its own line, indented by six spaces.
        all[2].src = QStringLiteral("Projeção");
        all[3].d = QStringLiteral("linha 1\nlinha 2");
        const QString text = reportText(groupSessions(all), "Ombrel Vadoduzi 0.11.0 · Linux · Qt", at(2026, 12, 15, 12, 0));
        // The opening marker has no line of its own; its version goes to the heading, next to the
        // counts. The sign after the time gives the level: a dot, ⚠ or ✖.
        const QString expected = QStringLiteral(
            "Ombrel Vadoduzi 0.11.0 · Linux · Qt\n"
            "\n"
            "== Hoje 09:05–09:07 · 0.11.0 · Linux · 1 aviso(s) · 1 erro(s)\n"
            "09:06:01 · Ficheiros: Aberto: ato1.ombrel\n"
            "09:06:02 ⚠ Ecrãs: [Projeção] Ecrã desligado\n"
            "09:07:05 ✖ Ficheiros: Não foi possível guardar: disco cheio\n"
            "      linha 1\n"
            "      linha 2\n");
        QCOMPARE(text, expected);
    }
};

// Works on plain data and dates, so no display is needed.
QTEST_GUILESS_MAIN(LogSessionsTest)
#include "tst_log_sessions.moc"
