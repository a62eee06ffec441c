// Opening any bytes never crashes or hangs; bytes that open as a script,
// saved and opened again, give back the same script, meta section and
// numbers: a saved script is never refused as binary.
#include "files/ScriptFile.h"
#include "script/Anchors.h"
#include "script/Numbering.h"
#include "script/Parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using namespace ombrel;

struct Opened {
    files::OpenedScript file;
    script::Blocks blocks;
};

std::optional<Opened> open(QByteArrayView bytes, script::AnchorStore &anchors)
{
    Result<files::OpenedScript> file = files::openScriptBytes(bytes, QStringLiteral("fuzz.ombrel"), anchors);
    if (!file)
        return std::nullopt;
    Opened o{std::move(file).value(), {}};
    o.blocks = script::parse(o.file.loaded.text);
    if (o.file.state.hasFocon)
        script::assignNumbers(anchors, o.blocks, script::NumSort::Focon);
    if (o.file.state.hasScore)
        script::assignNumbers(anchors, o.blocks, script::NumSort::Score);
    script::computeSeq(o.blocks, o.file.state.hasScore);
    return o;
}

QStringView withoutFinalLineFeeds(QStringView text)
{
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

void expect(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "round trip broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    script::LineAnchors anchors;
    const std::optional<Opened> opened = open(bytes, anchors);
    if (!opened)
        return 0; // not a script
    const Opened &first = *opened;

    const QByteArray saved =
        files::serialize(first.file.state, first.file.loaded.text, anchors).toUtf8();
    script::LineAnchors anchorsAgain;
    const std::optional<Opened> reopened = open(saved, anchorsAgain);
    expect(reopened.has_value(), "saved script opens again");
    const Opened &again = *reopened;

    expect(withoutFinalLineFeeds(again.file.loaded.text)
               == withoutFinalLineFeeds(first.file.loaded.text),
           "script text");
    expect(again.file.state.meta == first.file.state.meta, "meta properties");
    // Only a script of nothing but line ends gives up the blank line after
    // the meta lines, with the other final line ends.
    if (!withoutFinalLineFeeds(first.file.loaded.text).isEmpty())
        expect(again.file.state.metaRaw == first.file.state.metaRaw, "meta section");
    expect(again.file.state.eol == first.file.state.eol, "line end");
    expect(again.file.state.bom == first.file.state.bom, "byte-order mark");
    expect(again.file.decoded.status.isEmpty(), "saved file is UTF-8");
    expect(again.blocks.size() == first.blocks.size(), "block count");
    for (qsizetype i = 0; i < first.blocks.size(); ++i) {
        const script::Block &a = first.blocks[i];
        const script::Block &b = again.blocks[i];
        expect(a.start == b.start && a.end == b.end && a.kind == b.kind, "block");
        if (!a.numbered())
            continue;
        if (first.file.state.hasFocon)
            expect(a.code == b.code, "FOCON number");
        if (first.file.state.hasScore)
            expect(a.score == b.score, "recorded number");
        expect(a.seq == b.seq, "5-by-5 number");
    }
    return 0;
}
