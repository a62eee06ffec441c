// ombrel subtitles REGISTO -o FICHEIRO.srt|.vtt: a recorded show as timed
// subtitles for the video of that performance.
#include "exchange/subtitles/TimedSubtitles.h"
#include "exchange/text/ExportSource.h"
#include "files/ScriptDecoding.h"
#include "script/Translations.h"
#include "files/FS.h"
#include "files/ShowRecordFile.h"
#include "shell/cli/Cli.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

using namespace ombrel;
using ombrel::cli::Io;

// Filled by readArguments. The show number is only checked against the record in run, once the
// record has been read.
struct Options {
    QString input;
    QString output;
    exchange::SubtitleTiming timing;
    int show = 0;      // from 1; 0: the newest
    QString language;  // --lingua: the translation of the script's surtitles
    QString script;    // --guiao; none: the record's script beside it
};

// Seconds as typed, "+2.5", "-1", "0,5": milliseconds.
std::optional<qint64> seconds(QString text)
{
    // A decimal comma is accepted as a point. Thousands separators are not: "1,000.5" becomes
    // "1.000.5", which fails to parse.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || !std::isfinite(s) || std::abs(s) > 360000)
        return std::nullopt;
    // Rounded rather than cut, so that a product falling just under a whole millisecond is not
    // lost: "0,5" gives 500 and "-1" gives -1000.
    return qint64(std::llround(s * 1000));
}

// Returns an empty string on success, otherwise the message for the user.
QString readArguments(const QStringList &args, Options &o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Options that take a value are checked here in one place, so each branch below may step
        // to the next argument without testing the range again. An option added with a value must
        // be listed here too.
        const bool valued =
            a == u"-o" || a == u"--offset" || a == u"--start" || a == u"--show" || a == u"--lingua" || a == u"--guiao";
        if (valued && i + 1 >= args.size())
            return a + QStringLiteral(" precisa de um valor");
        if (a == u"-o") {
            o.output = args[++i];
        } else if (a == u"--lingua") {
            o.language = script::normalLanguage(args[++i]);
            if (o.language.isEmpty())
                return QStringLiteral("--lingua precisa do código de uma língua (pt, en, fr…): ") + args[i];
        } else if (a == u"--guiao") {
            o.script = args[++i];
        } else if (a == u"--offset" || a == u"--start") {
            // The value may begin with a minus sign, since it is taken without being looked at as
            // an option. Only --offset may be negative. The reference a still names the option
            // after the index has moved to the value.
            const auto ms = seconds(args[++i]);
            if (!ms || (a == u"--start" && *ms < 0))
                return a + QStringLiteral(" precisa de um número de segundos: ") + args[i];
            if (a == u"--offset")
                o.timing.offset = *ms;
            else
                o.timing.startMark = *ms;
        } else if (a == u"--show") {
            bool ok = false;
            o.show = args[++i].toInt(&ok);
            // Refusing numbers below 1 keeps 0 free to mean that no show was asked for.
            if (!ok || o.show < 1)
                return QStringLiteral("--show precisa do número de uma apresentação (1, 2, …)");
        } else if ((a.startsWith(u'-') && a.size() > 1) || !o.input.isEmpty()) {
            // A lone "-" does not count as an option and is taken as the input name.
            return QStringLiteral("argumento inesperado: ") + a;
        } else {
            o.input = a;
        }
    }
    if (o.input.isEmpty() || o.output.isEmpty())
        return QStringLiteral("uso: ombrel subtitles REGISTO -o FICHEIRO.srt|.vtt [--offset ±S] [--start S] [--show N]"
                              " [--lingua L [--guiao GUIÃO]]");
    return {};
}

// Picks one show from the record, swaps its text for a translation if one is asked for, then times
// it and writes the cues in the format given by the output's name.
int run(const QStringList &args, Io &io)
{
    Options o;
    if (const QString wrong = readArguments(args, o); !wrong.isEmpty())
        return cli::report(io, cli::Usage, wrong);
    // Settled before any file is read, so a wrong ending is reported at once.
    const auto format = exchange::subtitleFormatFor(o.output);
    if (!format)
        return cli::report(io, cli::Usage, QStringLiteral("o ficheiro de saída deve terminar em .srt ou .vtt: ") + o.output);
    const auto bytes = files::FS::read(o.input);
    if (!bytes)
        return cli::report(io, cli::Failed, o.input + QStringLiteral(": ") + bytes.error());
    const auto record = files::parseShowRecord(QFileInfo(o.input).fileName(), bytes->bytes);
    if (!record)
        return cli::report(io, cli::Failed, record.error());
    // Must come before the show is picked, because last() needs a list that is not empty.
    if (record->shows.isEmpty())
        return cli::report(io, cli::Failed, o.input + QStringLiteral(": o registo não tem apresentações"));
    if (o.show > record->shows.size())
        return cli::report(io, cli::Failed, QStringLiteral("o registo tem %1 apresentações").arg(record->shows.size()));
    // Shows are counted from 1: with three in the record, --show 3 takes index 2 and --show 4 has
    // been refused above. This is a copy, which the translation below may replace.
    files::RecordedShow show = o.show ? record->shows[o.show - 1] : record->shows.last();
    if (!o.language.isEmpty()) {
        // The record keeps what was projected: the translation comes from the script.
        const QString scriptPath = o.script.isEmpty() ? QFileInfo(o.input).dir().filePath(record->file) : o.script;
        // A record that names no script, with no --guiao given, becomes a failed result here, so
        // that it is reported by the same check as a file that cannot be read.
        const auto scriptBytes = record->file.isEmpty() && o.script.isEmpty()
                                     ? Result<files::FileBytes>(fail(QStringLiteral("o registo não diz de que guião é: use --guiao")))
                                     : files::FS::read(scriptPath);
        if (!scriptBytes)
            return cli::report(io, cli::Failed, scriptPath + QStringLiteral(": ") + scriptBytes.error());
        const Result<files::DecodedScript> decoded = files::decodeScriptBytes(scriptBytes->bytes);
        if (!decoded)
            return cli::report(io, cli::Failed, QStringLiteral("Não foi possível abrir: ")
                                                    + files::refusedFileText(scriptPath, decoded.error()));
        const exchange::ExportSource source =
            exchange::exportSource(decoded->text, QFileInfo(scriptPath).fileName(), decoded->eol, decoded->bom);
        const script::ScriptLanguages languages = script::scriptLanguages(source.blocks);
        // Tested against all the script's languages before the show is changed, so a missing one
        // ends the command with nothing written.
        if (!languages.all.contains(o.language))
            return cli::report(io, cli::Usage, QStringLiteral("o guião não tem a língua ") + o.language);
        show = exchange::showInLanguage(show, source.blocks, o.language);
    }
    // Timing is applied last, so the offset and start mark act the same on the projected text and
    // on a translation.
    const auto cues = exchange::timedCues(show, o.timing);
    if (const auto written = files::FS::writeBytes(o.output, exchange::subtitleBytes(cues, *format)); !written)
        return cli::report(io, cli::Failed, o.output + QStringLiteral(": ") + written.error());
    // Only a count of exactly one takes the singular; none at all reads "0 legendas".
    io.out << o.output << ": " << cues.size() << (cues.size() == 1 ? " legenda\n" : " legendas\n");
    io.out.flush();
    return cli::Ok;
}

// This name is what runCli looks up, and the synopsis is repeated in both help texts.
const bool registered = cli::registerSubCommand(
    {QStringLiteral("subtitles"), QStringLiteral("subtitles REGISTO -o FICHEIRO.srt|.vtt [--offset ±S] [--lingua L]"),
     QStringLiteral("legendas temporizadas (SubRip, WebVTT) de uma apresentação registada"), run});

} // namespace
