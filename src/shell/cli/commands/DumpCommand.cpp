// `ombrel dump FILE`: what the program makes of a script file, as JSON.
#include "services/Json.h"
#include "files/FS.h"
#include "files/ScriptFile.h"
#include "script/Anchors.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "shell/cli/Cli.h"

#include <nlohmann/json.hpp>

namespace {

using ombrel::Json;
namespace script = ombrel::script;

// The JSON library expects UTF-8 in std::string, while QString holds UTF-16; text going into the
// dump passes through here.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

Json strings(const QStringList &list)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const QString &s : list)
        out.push_back(utf8(s));
    return out;
}

// A missing number becomes null, so a reader can tell it from a real 0.
Json number(const std::optional<int> &n)
{
    return n ? Json(*n) : Json(nullptr);
}

Json blockJson(const script::Block &block)
{
    // Stays null for a block without a head, while a head without entries gives {}.
    Json head = nullptr;
    if (block.head) {
        head = Json::object();
        for (const auto &[key, value] : block.head->items())
            head[utf8(key)] = utf8(value);
    }
    // The library turns a braced list of pairs that start with a string into an object, so each
    // row here becomes one named member.
    return Json{
        {"kind", utf8(script::kindName(block.kind))},
        {"start", block.start},
        {"end", block.end},
        {"raw", strings(block.raw)},
        {"text", strings(block.text)},
        {"notes", strings(block.notes)},
        {"hid", strings(block.hid)},
        {"head", head},
        {"err", strings(block.err)},
        {"warn", strings(block.warn)},
        {"code", number(block.code)},
        {"score", number(block.score)},
        {"seq", number(block.seq)},
    };
}

int run(const QStringList &args, ombrel::cli::Io &io)
{
    using namespace ombrel::cli;
    if (args.size() != 1 || args[0].startsWith(u'-'))
        return report(io, Usage, QStringLiteral("uso: ombrel dump FICHEIRO"));

    const QString path = args[0];
    const auto read = ombrel::files::FS::read(path);
    if (!read)
        return report(io, Failed, QStringLiteral("Não foi possível abrir: ") + read.error());

    script::LineAnchors anchors;
    const auto file = ombrel::files::openScriptBytes(read->bytes, ombrel::files::FS::name(path), anchors);
    if (!file)
        return report(io, Failed, QStringLiteral("Não foi possível abrir: ")
                                      + ombrel::files::refusedFileText(path, file.error()));
    const ombrel::files::OpenedScript &opened = file.value();
    // Both notices go to the error stream through report, so standard output holds nothing but the
    // JSON and can be piped into another program.
    for (const QString &message : {opened.decoded.status, opened.upgradeMessage}) {
        if (!message.isEmpty())
            report(io, Ok, message);
    }

    // No fit check is passed, so unlike the check command this one needs no profile and measures
    // no text.
    script::Blocks blocks = script::parse(opened.loaded.text);
    // Each sort of number is laid on the blocks only when the file carries it; otherwise those
    // fields stay as the parser left them. computeSeq runs after both, once the blocks have their
    // numbers.
    if (opened.state.hasFocon)
        script::assignNumbers(anchors, blocks, script::NumSort::Focon);
    if (opened.state.hasScore)
        script::assignNumbers(anchors, blocks, script::NumSort::Score);
    script::computeSeq(blocks, opened.state.hasScore);

    Json meta = nullptr;
    if (opened.loaded.meta) {
        // Pairs in an array keep the order of the meta entries and any repeated key, which an
        // object could lose. Without a meta section the value is null, and with an empty one it is
        // [].
        meta = Json::array();
        for (const auto &[key, value] : *opened.loaded.meta)
            meta.push_back(Json::array({utf8(key), utf8(value)}));
    }
    Json blockList = Json::array();
    for (const script::Block &block : blocks)
        blockList.push_back(blockJson(block));

    const Json dump{
        {"eol", utf8(opened.decoded.eol)},
        {"bom", opened.decoded.bom},
        {"focon", opened.decoded.focon},
        {"meta", meta},
        {"hasFocon", opened.state.hasFocon},
        {"hasScore", opened.state.hasScore},
        {"numbering", script::numberingInUse(opened.state) == script::NumMode::Focon ? "focon"
                                                                                      : "seq"},
        {"blocks", blockList},
    };
    // Two spaces of indent, and accented letters are written as they are. With replace, bytes that
    // are not valid UTF-8 become the replacement character, where the library's default would
    // throw.
    io.out << QString::fromStdString(dump.dump(2, ' ', false, Json::error_handler_t::replace))
           << '\n';
    return Ok;
}

const bool registered = ombrel::cli::registerSubCommand(
    {QStringLiteral("dump"), QStringLiteral("dump FICHEIRO"),
     QStringLiteral("mostra em JSON o que o programa lê de um guião (blocos e números)"), run});

} // namespace
