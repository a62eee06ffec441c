// The rehearsal marks file: its name beside the script, reading what is
// there, a mark put on and taken off, the session closed, pending marks merged.
#include "files/MarksFile.h"

#include <QTest>
#include <nlohmann/json.hpp>

using namespace ombrel;
using namespace ombrel::files;

namespace {

// Number and text follow from the step: step 3 gives num "15" and seq 15, with the same two lines
// of text each time. Pass on = false for the second key press that takes a mark off again.
MarkPut mark(const char *type, qint64 at, int step, bool on = true)
{
    MarkPut m;
    m.type = QString::fromLatin1(type);
    m.at = at;
    m.on = on;
    m.step = step;
    m.num = QString::number(step * 5);
    m.seq = step * 5;
    m.text = {QStringLiteral("Linha um"), QStringLiteral("*dois*")};
    return m;
}

// The presentation's start in milliseconds since 1970, which is also what identifies its session:
// sessionId() is made from it, and putMark() calls with the same start land in the same session.
constexpr qint64 start = 1793129405123;

} // namespace

class TestMarksFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("marks");
        QTest::newRow("ombrel") << "Carmen.ombrel" << "Carmen.marcas";
        // The extension is recognised whatever its case, and replaced.
        QTest::newRow("upper-case TXT") << "Carmen.TXT" << "Carmen.marcas";
        // An extension that isn't a script's own is kept and the new one added behind it, so
        // Carmen.pptx and Carmen.ombrel don't share one marks file.
        QTest::newRow("another extension stays") << "Carmen.pptx" << "Carmen.pptx.marcas";
    }
    void names()
    {
        QFETCH(QString, script);
        QFETCH(QString, marks);
        QCOMPARE(marksFileName(script), marks);
    }

    void unreadable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty object") << QByteArray("{}") << "\"A.marcas\" não se consegue ler (não é um ficheiro de marcas)";
        QTest::newRow("an array") << QByteArray("[]") << "\"A.marcas\" não se consegue ler (não é um ficheiro de marcas)";
        // Only the start of the message is given, since what follows in the brackets is the detail
        // for this particular failure. That is why unreadable() compares with startsWith().
        QTest::newRow("not JSON") << QByteArray("marcas") << "\"A.marcas\" não se consegue ler (";
        // 200 KB of brackets ran the stack out when the record was copied;
        // 20 KB was written back indented as 100 MB at the first mark.
        const auto nested = [](int levels) -> QByteArray {
            return "{\"sessions\": [], \"x\": " + QByteArray(levels, '[') + QByteArray(levels, ']') + "}";
        };
        const QString tooDeep = QStringLiteral("\"A.marcas\" não se consegue ler (encaixado em mais de 64 níveis)");
        QTest::newRow("nested 100 000 levels deep") << nested(100000) << tooDeep;
        QTest::newRow("nested 10 000 levels deep") << nested(10000) << tooDeep;
        // The surrounding object is itself a level, so 64 brackets make 65 levels, one more than
        // the 64 allowed.
        QTest::newRow("nested one past the limit") << nested(64) << tooDeep;
    }
    void unreadable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const Result<Json> read = parseMarks(QStringLiteral("A.marcas"), bytes);
        QVERIFY(!read);
        QVERIFY2(read.error().startsWith(error), qPrintable(read.error()));
    }

    void nestedToTheLimitIsRead()
    {
        // 63 brackets and the surrounding object make exactly 64 levels. Together with the row of
        // 64 brackets above, this pins the limit from both sides.
        const QByteArray bytes = "{\"sessions\": [], \"x\": " + QByteArray(63, '[') + QByteArray(63, ']') + "}";
        QVERIFY(parseMarks(QStringLiteral("A.marcas"), bytes));
    }

    void readKeepsUnknownKeysAndDefaultsTheVersion()
    {
        // The bytes carry no "v", so the 1 read below is the default. "extra" must survive both
        // reading and writing, or saving a mark would drop what someone else put in the file.
        const Result<Json> read = parseMarks(QStringLiteral("A.marcas"), R"({"sessions": [], "extra": {"x": 1}})");
        QVERIFY(read);
        QCOMPARE(read.value()["v"].get<int>(), 1);
        QVERIFY(marksBytes(read.value()).contains("\"extra\""));
    }

    void markOnOffAndTheSession()
    {
        Json record = emptyMarks(QStringLiteral("Tosca.ombrel"));
        // The first call creates the session for this start; the second finds it again, so the
        // record still holds one session with two marks.
        putMark(record, start, QStringLiteral("focon"), mark("split", start + 1000, 3));
        putMark(record, start, QStringLiteral("focon"), mark("tira+", start + 2000, 4));
        QCOMPARE(record["sessions"].size(), std::size_t(1));
        // This reference, like the one to the first mark, points into the record. After the next
        // putMark() changes the list, the checks go through the record again instead of using
        // them.
        const Json &session = record["sessions"][0];
        QCOMPARE(QString::fromStdString(session["id"].get<std::string>()), QStringLiteral("2026-10-27T19:30:05.123Z"));
        QCOMPARE(session["mode"].get<std::string>(), std::string("focon"));
        QCOMPARE(session["marks"].size(), std::size_t(2));
        const Json &first = session["marks"][0];
        // The id is the mark's own time and its type: 1793129405123 + 1000 gives 1793129406123,
        // then "-split".
        QCOMPARE(first["id"].get<std::string>(), std::string("1793129406123-split"));
        QCOMPARE(first["state"].get<std::string>(), std::string("open"));
        // An open mark has no time of being dealt with, and mark() sets no FOCON number. Both keys
        // are still written, as null.
        QVERIFY(first["when"].is_null());
        QVERIFY(first["focon"].is_null());
        QCOMPARE(first["text"][1].get<std::string>(), std::string("*dois*"));
        // The same key again on the same step takes the mark off.
        putMark(record, start, {}, mark("split", start + 3000, 3, false));
        QCOMPARE(record["sessions"][0]["marks"].size(), std::size_t(1));
        // Taking a mark off counts as activity too: the session's end moves to the time of the
        // removal.
        QCOMPARE(record["sessions"][0]["to"].get<qint64>(), start + 3000);
        // The result is the number of marks left in the session: the "tira+" here, and none in the
        // next test. Closing also moves the session's end to the time given.
        QCOMPARE(closeSession(record, start, start + 9000), 1);
        QCOMPARE(record["sessions"][0]["to"].get<qint64>(), start + 9000);
    }

    void aSessionWithNoMarksLeftGoes()
    {
        Json record = emptyMarks(QStringLiteral("Tosca.ombrel"));
        putMark(record, start, {}, mark("delete", start + 10, 2));
        putMark(record, start, {}, mark("delete", start + 20, 2, false));
        // With its only mark taken off again, the closed session leaves no empty entry behind in
        // the record.
        QCOMPARE(closeSession(record, start, start + 30), 0);
        QVERIFY(record["sessions"].empty());
    }

    void pendingSessionsMergeById()
    {
        Json onDisk = emptyMarks(QStringLiteral("Tosca.ombrel"));
        // The later session is put in first, so finding the earlier one at index 0 after the merge
        // shows that sessions are ordered by their start and not by arrival.
        putMark(onDisk, start + 100, {}, mark("text", start + 101, 1));
        putMark(onDisk, start, {}, mark("text", start + 1, 1));
        Json pending = emptyMarks(QStringLiteral("Tosca.ombrel"));
        // Same start as one session on disk, hence the same id. The merge must not double it: two
        // sessions stay two, and the shared one now begins with the pending "split" where the disk
        // had "text".
        putMark(pending, start, {}, mark("split", start + 2, 2));
        mergeMarks(onDisk, pending);
        QCOMPARE(onDisk["sessions"].size(), std::size_t(2));
        QCOMPARE(onDisk["sessions"][0]["from"].get<qint64>(), start);
        QCOMPARE(onDisk["sessions"][0]["marks"][0]["type"].get<std::string>(), std::string("split"));
    }

    void statesAndTheirTimes()
    {
        Json record = emptyMarks(QStringLiteral("Tosca.ombrel"));
        putMark(record, start, {}, mark("split", start + 10, 1));
        putMark(record, start, {}, mark("text", start + 20, 2));
        // Builds the id the way the record does, from the time and the type, since setMarkState()
        // and markById() look marks up by id.
        const QString first = QStringLiteral("%1-split").arg(start + 10);
        QCOMPARE(countMarks(record).open, 2);

        // Leaving "open" stores the given time in "when". The mark stays in the record, so the
        // open count falls from 2 to 1 while the total stays 2.
        QVERIFY(setMarkState(record, first, QStringLiteral("done"), start + 500));
        const Json *m = markById(record, first);
        QVERIFY(m);
        QCOMPARE((*m)["state"].get<std::string>(), std::string("done"));
        QCOMPARE((*m)["when"].get<qint64>(), start + 500);
        QCOMPARE(countMarks(record).open, 1);
        QCOMPARE(countMarks(record).total, 2);

        // Going back to "open" clears the time to null again; start + 600 is not kept. An id that
        // matches no mark gives false.
        QVERIFY(setMarkState(record, first, QStringLiteral("open"), start + 600));
        QVERIFY((*markById(record, first))["when"].is_null());
        QVERIFY(!setMarkState(record, QStringLiteral("nenhuma"), QStringLiteral("done"), 0));

        // The session takes both its marks with it. A second removal finds nothing and says so
        // with false.
        QVERIFY(removeSession(record, sessionId(start)));
        QCOMPARE(countMarks(record).total, 0);
        QVERIFY(!removeSession(record, sessionId(start)));
    }

    void oddRecordsAreWalkedSafely()
    {
        // Written by hand or by a later version: nothing here may throw.
        Json record = Json::parse(R"({"sessions": [1, {"id": 5, "marks": "x"}, {"marks": [null, {"id": "a", "state": 3}]}]})");
        // Of the three sessions, the first is a bare number and the second has text for its marks.
        // The third holds a null and one object, the only mark counted. Its state 3 isn't text, so
        // it counts as open.
        QCOMPARE(countMarks(record).total, 1);
        QCOMPARE(countMarks(record).open, 1);
        QVERIFY(setMarkState(record, QStringLiteral("a"), QStringLiteral("same"), 7));
        Json pending = Json::parse(R"({"sessions": {"id": "x"}})");
        // The pending "sessions" is an object and not a list, so nothing is merged and the three
        // odd entries on disk stay as they are.
        mergeMarks(record, pending);
        QCOMPARE(record["sessions"].size(), std::size_t(3));
    }

    void numbersOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("session");
        QTest::addColumn<qint64>("from");
        QTest::newRow("whole") << QByteArray(R"({"from": 1793129405123})") << qint64(1793129405123);
        QTest::newRow("fraction cut") << QByteArray(R"({"from": 12.9})") << qint64(12);
        QTest::newRow("1e300") << QByteArray(R"({"from": 1e300})") << qint64(-7);
        QTest::newRow("-1e300") << QByteArray(R"({"from": -1e300})") << qint64(-7);
        // 2^63 is exactly one more than the largest qint64, yet a double holds it exactly, so a
        // range check that let the limit itself through would fail here.
        QTest::newRow("2^63 as a float") << QByteArray(R"({"from": 9223372036854775808.0})") << qint64(-7);
        QTest::newRow("above the largest signed") << QByteArray(R"({"from": 18446744073709551615})") << qint64(-7);
        // Digits inside text are not converted; the fallback is used.
        QTest::newRow("text") << QByteArray(R"({"from": "12"})") << qint64(-7);
    }
    void numbersOutOfRange()
    {
        QFETCH(QByteArray, session);
        QFETCH(qint64, from);
        // -7 is the fallback passed in. No row holds it as a real value, so getting it back means
        // the number was refused.
        QCOMPARE(numberOf(Json::parse(session.toStdString()), "from", -7), from);
    }

    void marksThatAreNotAListAreReplaced_data()
    {
        QTest::addColumn<QByteArray>("marks");
        QTest::newRow("text") << QByteArray(R"("x")");
        QTest::newRow("object") << QByteArray(R"({"a": 1})");
        QTest::newRow("number") << QByteArray("7");
    }
    void marksThatAreNotAListAreReplaced()
    {
        QFETCH(QByteArray, marks);
        // The file already holds this presentation's session, written by hand.
        Json record = emptyMarks(QStringLiteral("Tosca.ombrel"));
        // The id is made with sessionId(start) so that putMark() finds this session and has to
        // deal with its odd "marks"; with another id it would simply add a session beside it.
        record["sessions"].push_back(Json::parse("{\"id\": \"" + sessionId(start).toStdString()
                                                 + "\", \"marks\": " + marks.toStdString() + "}"));
        putMark(record, start, {}, mark("split", start + 10, 1));
        QCOMPARE(record["sessions"][0]["marks"].size(), std::size_t(1));
        // The replaced list must work like any other: the mark comes off again and closing finds
        // none left.
        putMark(record, start, {}, mark("split", start + 20, 1, false));
        QCOMPARE(closeSession(record, start, start + 30), 0);
    }

    void writtenForm()
    {
        const QByteArray bytes = marksBytes(emptyMarks(QStringLiteral("Tosca.ombrel")));
        // Each level is indented by one space and the file ends in a line break. "v" follows "app"
        // directly, so the keys keep their own order instead of being sorted.
        QVERIFY(bytes.endsWith("]\n}\n"));
        QVERIFY(bytes.startsWith("{\n \"app\": \"Ombrel Vadoduzi\",\n \"v\": 1,"));
    }
};

QTEST_GUILESS_MAIN(TestMarksFile)
#include "tst_marks_file.moc"
