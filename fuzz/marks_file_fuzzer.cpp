// libFuzzer target: a marks file beside a script, read, walked as the review
// panel walks it, marked and written back. What is written opens again, and
// a mark adds no more than itself to the written file.
#include "files/MarkLocate.h"
#include "files/MarksFile.h"

#include <QByteArray>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

using namespace ombrel;

void expect(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "marks file: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    Result<Json> read = files::parseMarks(QStringLiteral("fuzz.marcas"), bytes);
    if (!read)
        return 0;
    Json record = std::move(read).value();
    (void)files::countMarks(record);
    qint64 from = 0;
    for (const Json &s : record["sessions"]) {
        from = files::numberOf(s, "from", from);
        (void)files::numberOf(s, "to", from);
        if (s.is_object() && s.contains("marks") && s["marks"].is_array())
            for (const Json &m : s["marks"]) {
                (void)files::soughtOf(m);
                (void)files::numberOf(m, "at");
                (void)files::markById(record, files::textOf(m, "id"));
            }
    }
    const Json pending = record;
    files::mergeMarks(record, pending);

    const QByteArray before = files::marksBytes(record);
    expect(files::parseMarks(QStringLiteral("fuzz.marcas"), before).ok(), "the written file opens again");

    files::MarkPut mark;
    mark.type = QStringLiteral("split");
    mark.at = from;
    mark.step = 3;
    mark.num = QStringLiteral("15");
    mark.seq = 15;
    mark.text = {QStringLiteral("Uma linha")};
    files::putMark(record, from, QStringLiteral("focon"), mark);
    (void)files::setMarkState(record, QStringLiteral("%1-split").arg(from), QStringLiteral("done"), from);
    (void)files::closeSession(record, from, from);
    const QByteArray after = files::marksBytes(record);
    expect(files::parseMarks(QStringLiteral("fuzz.marcas"), after).ok(), "the marked file opens again");
    // A new session with one mark is a few hundred bytes; a rewrite that grows
    // by more is rewriting what was there.
    expect(after.size() <= before.size() + 1024, "a mark grows the file by itself only");
    (void)files::removeSession(record, files::sessionId(from));
    return 0;
}
