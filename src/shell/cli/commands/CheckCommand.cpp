// ombrel check FICHEIRO [--profile PERFIL.json]: the checks of every surtitle
// against a projection profile, so that the scripts of a production can be
// checked in batch against a venue.
#include "files/FS.h"
#include "files/ScriptDecoding.h"
#include "presentation/CarriedFonts.h"
#include "presentation/FitCheck.h"
#include "presentation/MeasuringBox.h"
#include "presentation/Profile.h"
#include "presentation/ProfileFile.h"
#include "script/BlockChecks.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"
#include "shell/cli/CheckRelay.h"
#include "shell/cli/Cli.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <nlohmann/json.hpp>

namespace ombrel::cli {

namespace {

// Script lines to file lines: the meta section and the number tags are not
// part of the script.
QList<int> fileLines(const QString &stored, const QString &metaRaw)
{
    const QStringList lines = stored.split(QLatin1Char('\n'));
    // Counts the lines the meta section takes up. "a\nb\n" has two line ends, so the script starts
    // at index 2; "a\nb" has only one, and the step below adds the unfinished last line to reach 2
    // as well.
    int fileLine = int(metaRaw.count(QLatin1Char('\n')));
    if (!metaRaw.isEmpty() && !metaRaw.endsWith(QLatin1Char('\n')))
        ++fileLine;
    // The index is the script line and the value the file line, both from zero. With two meta
    // lines, a number tag at index 2 and text at index 3, the first entry is 3.
    QList<int> map;
    for (; fileLine < lines.size(); ++fileLine) {
        const QString &line = lines[fileLine];
        if (!script::foconTag(line) && !script::scoreTag(line))
            map.append(fileLine);
    }
    return map;
}

// The editor's words point at what it draws (an asterisk underlined in red);
// a terminal draws nothing, so the message says what is wrong in words.
QString inTerminal(const QString &message)
{
    if (message == script::markupError())
        return QStringLiteral("negrito ou itálico sem fecho (há um asterisco sem par)");
    return message;
}

// The profile of a venue's file, with the values it had outside the panel's
// limits told on the error stream: the check still runs on the repaired ones.
Result<Json> profileFrom(const QString &path, Io &io)
{
    const auto bytes = files::FS::read(path);
    if (!bytes)
        return fail(bytes.error());
    const auto file = presentation::readProfileFile(bytes->bytes);
    if (!file)
        return fail(file.error());
    for (const QString &repair : file->repairs)
        io.err << path << QStringLiteral(": valor corrigido: ") << repair << '\n';
    io.err.flush();
    return presentation::completeProfile(presentation::upgradeProfile(*file->profile));
}

int run(const QStringList &args, Io &io)
{
    QString scriptPath, profilePath;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--profile")) {
            if (++i == args.size())
                return report(io, Usage, QStringLiteral("--profile precisa de um ficheiro"));
            profilePath = args[i];
        } else if (scriptPath.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            scriptPath = args[i];
        } else {
            return report(io, Usage, QStringLiteral("argumento a mais: ") + args[i]);
        }
    }
    if (scriptPath.isEmpty())
        return report(io, Usage, QStringLiteral("uso: ombrel check FICHEIRO [--profile PERFIL.json]"));
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return report(io, Failed, QStringLiteral("medir o texto precisa de uma aplicação gráfica"));

    Json profile = presentation::defaultProfile();
    if (!profilePath.isEmpty()) {
        auto read = profileFrom(profilePath, io);
        if (!read)
            return report(io, Failed, profilePath + QStringLiteral(": ") + read.error());
        profile = std::move(read).value();
    }
    const auto bytes = files::FS::read(scriptPath);
    if (!bytes)
        return report(io, Failed, scriptPath + QStringLiteral(": ") + bytes.error());

    const auto decoded = files::decodeScriptBytes(bytes->bytes);
    if (!decoded)
        return report(io, Failed, QStringLiteral("Não foi possível abrir: ")
                                      + files::refusedFileText(scriptPath, decoded.error()));
    presentation::ensureCarriedFonts();
    const QString &stored = decoded->text;
    const script::LoadedScript loaded = script::readScriptText(stored);
    script::FileState tab;
    tab.name = QFileInfo(scriptPath).fileName();
    script::adoptLoadedScript(tab, loaded, false, true);
    script::LineAnchors anchors;
    script::addTagAnchors(anchors, loaded);

    const presentation::FitCheck fit(presentation::measuringBox(),
                                     presentation::areaFrom(profile["area"]),
                                     presentation::letterFrom(profile["font"], profile["weight"]));
    script::Blocks blocks = script::parse(loaded.text, &fit);
    script::refreshNumbers(anchors, blocks, tab);
    const script::NumMode mode = script::numberingInUse(tab);
    const QList<int> lineMap = fileLines(stored, loaded.metaRaw);

    bool errors = false;
    for (const script::Block &block : std::as_const(blocks)) {
        errors = errors || !block.err.isEmpty();
        const int line = (block.start < lineMap.size() ? lineMap[block.start] : block.start) + 1;
        const QString number = block.kind == script::Kind::Note ? QStringLiteral("–")
                                                                 : script::displayNumber(block, mode);
        for (const QString &message : block.warn)
            io.out << scriptPath << ':' << line << ": " << number << ": " << inTerminal(message) << '\n';
    }
    io.out.flush();
    return errors ? Failed : Ok;
}

const bool registered = registerSubCommand(
    {QStringLiteral("check"), checkSynopsis(), checkSummary(), run});

} // namespace

} // namespace ombrel::cli
