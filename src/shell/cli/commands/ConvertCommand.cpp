// `ombrel convert FILE -o OUT`: a FOCON cue file, or any script, opened and
// saved as a stored script.
#include "files/FS.h"
#include "files/ScriptFile.h"
#include "script/Anchors.h"
#include "shell/cli/Cli.h"

namespace {

// Gives Usage for wrong arguments and Failed when reading, opening or writing fails. The output is
// written last, so a refused input leaves it untouched.
int run(const QStringList &args, ombrel::cli::Io &io)
{
    using namespace ombrel::cli;
    using ombrel::files::FS;
    const QString usage = QStringLiteral("uso: ombrel convert FICHEIRO -o SAÍDA");

    QString input, output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"-o" || args[i] == u"--output") {
            // Refuses an option without a value and a second output. The value is then taken as it
            // stands, even when it begins with a dash.
            if (i + 1 >= args.size() || !output.isEmpty())
                return report(io, Usage, usage);
            output = args[++i];
        } else if (args[i].startsWith(u'-') || !input.isEmpty()) {
            return report(io, Usage, usage);
        } else {
            input = args[i];
        }
    }
    if (input.isEmpty() || output.isEmpty())
        return report(io, Usage, usage);

    // The input is read whole before anything is written, so input and output may be the same
    // path.
    const auto read = FS::read(input);
    if (!read)
        return report(io, Failed, QStringLiteral("Não foi possível abrir: ") + read.error());

    // Opening the script fills the anchors, and serialize gets the same object back, so that the
    // numbers tied to lines are written with the text.
    ombrel::script::LineAnchors anchors;
    const auto file = ombrel::files::openScriptBytes(read->bytes, FS::name(input), anchors);
    if (!file)
        return report(io, Failed, QStringLiteral("Não foi possível abrir: ")
                                      + ombrel::files::refusedFileText(input, file.error()));
    // A status text is only a notice: it goes to the error stream, the code returned by report is
    // dropped and the conversion goes on.
    const ombrel::files::OpenedScript &opened = file.value();
    // The upgrade's "only kept when saved" is moot here: the file is saved.
    if (!opened.decoded.status.isEmpty())
        report(io, Ok, opened.decoded.status);

    const auto written =
        FS::write(output, ombrel::files::serialize(opened.state, opened.loaded.text, anchors));
    if (!written)
        return report(io, Failed, QStringLiteral("Não foi possível guardar: ") + written.error());
    return Ok;
}

const bool registered = ombrel::cli::registerSubCommand(
    {QStringLiteral("convert"), QStringLiteral("convert FICHEIRO -o SAÍDA"),
     QStringLiteral("converte um ficheiro FOCON (ou um guião) num guião gravado"), run});

} // namespace
