// ombrel export: a script as PowerPoint, final text, numbered text or Word,
// with the bytes the application writes.
#include "exchange/pptx/PptxWriter.h"
#include "exchange/text/ExportSource.h"
#include "exchange/text/TextExports.h"
#include "files/ScriptDecoding.h"
#include "script/Translations.h"
#include "shell/cli/Cli.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace ombrel;
using namespace ombrel::exchange;
using ombrel::cli::Io;

// None means that no format option has been read yet; readArguments refuses to finish with it, so
// run gets one of the other four.
enum class Format { None, Pptx, Final, Numbered, Docx };

struct Options {
    Format format = Format::None;
    QString input;
    QString output;
    QString model;
    bool focon = false;
    bool hidden = false;
    bool foconNotes = false;
    bool withTira = false;
    QString language;  // --lingua: one of the script's languages
    bool stacked = false;
};

// Returns an empty string when the arguments are usable, otherwise the message to show. Options
// are filled in as they are read, so after a failure they may be half set and must not be used.
QString readArguments(const QStringList &args, Options &o)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Refuses a second format option even if it repeats the first, since it only looks at
        // whether one is already set.
        auto setFormat = [&](Format f) {
            if (o.format != Format::None)
                return false;
            o.format = f;
            return true;
        };
        if (a == u"--pptx" || a == u"--final" || a == u"--numbered" || a == u"--docx") {
            const Format f = a == u"--pptx" ? Format::Pptx : a == u"--final" ? Format::Final
                : a == u"--numbered" ? Format::Numbered : Format::Docx;
            if (!setFormat(f))
                return QStringLiteral("escolha um só formato");
        } else if (a == u"-o" || a == u"--model") {
            // The next argument is taken as the file name whatever it looks like, even with a
            // leading dash. If the option is repeated, the last value stands.
            if (i + 1 >= args.size())
                return a + QStringLiteral(" precisa de um ficheiro");
            (a == u"-o" ? o.output : o.model) = args[++i];
        } else if (a == u"--lingua") {
            // The code is looked at before the index moves on; an empty result from normalLanguage
            // counts as no language code, the same as a missing value.
            if (i + 1 >= args.size() || script::normalLanguage(args[i + 1]).isEmpty())
                return QStringLiteral("--lingua precisa do código de uma língua (pt, en, fr…)");
            o.language = script::normalLanguage(args[++i]);
        } else if (a == u"--empilhar") {
            o.stacked = true;
        } else if (a == u"--focon") {
            o.focon = true;
        } else if (a == u"--hidden") {
            o.hidden = true;
        } else if (a == u"--focon-notes") {
            o.foconNotes = true;
        } else if (a == u"--with-tira") {
            o.withTira = true;
        } else if (a.startsWith(u'-') || !o.input.isEmpty()) {
            // Catches unknown options as well as a second input file. An input name that begins
            // with a dash therefore has to be given with a path, such as ./-a.
            return QStringLiteral("argumento inesperado: ") + a;
        } else {
            o.input = a;
        }
    }
    // Combinations are checked only after the loop, because options may come in any order: --model
    // may stand before --pptx.
    if (o.format == Format::None || o.input.isEmpty() || o.output.isEmpty())
        return QStringLiteral("uso: ombrel export --pptx|--final|--numbered|--docx FICHEIRO -o SAÍDA");
    if (!o.model.isEmpty() && o.format != Format::Pptx)
        return QStringLiteral("--model só serve para --pptx");
    if (o.stacked && o.format != Format::Pptx)
        return QStringLiteral("--empilhar só serve para --pptx");
    if (o.stacked && !o.language.isEmpty())
        return QStringLiteral("escolha --lingua ou --empilhar");
    return {};
}

// The bytes go to a temporary file that commit puts in place of the target, so a failure at any
// step leaves an earlier file at that path as it was. The steps are chained so that the first
// failure stops the rest and its text goes into error.
bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

// Reads and decodes the script, checks the language options against what it contains, then builds
// the chosen format. Final, numbered and Word are built in memory and share the writing at the
// end; PowerPoint writes its own file and returns from inside the switch.
int run(const QStringList &args, Io &io)
{
    Options o;
    if (const QString problem = readArguments(args, o); !problem.isEmpty())
        return cli::report(io, cli::Usage, problem);

    QFile in(o.input);
    if (!in.open(QIODevice::ReadOnly))
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível abrir: ") + in.errorString());
    const Result<files::DecodedScript> read = files::decodeScriptBytes(in.readAll());
    if (!read)
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível abrir: ")
                                                + files::refusedFileText(o.input, read.error()));
    const files::DecodedScript &decoded = read.value();
    const QString name = QFileInfo(o.input).fileName();
    const ExportSource source = exportSource(decoded.text, name, decoded.eol, decoded.bom);
    const script::NumMode inUse = script::numberingInUse(source.tab);
    // Taken once, then used as the time given to the Word and PowerPoint writers.
    const QDateTime now = QDateTime::currentDateTime();
    const QStringList languages = exportLanguages(source.blocks);
    // A language is accepted if it is among the script's translations or is the script's own.
    // Without --lingua the test is skipped.
    if (!o.language.isEmpty() && !languages.contains(o.language) && o.language != script::scriptLanguages(source.blocks).own)
        return cli::report(io, cli::Usage, QStringLiteral("o guião não tem a língua ") + o.language);
    if (o.stacked && languages.isEmpty())
        return cli::report(io, cli::Usage, QStringLiteral("o guião não tem traduções"));
    // Only the text and Word formats use these blocks. The PowerPoint branch starts from
    // source.blocks and passes the wanted languages in its options instead.
    const script::Blocks blocks = blocksInLanguage(source.blocks, o.language);

    QByteArray bytes;
    QString done = QStringLiteral("Exportado: ") + QFileInfo(o.output).fileName();
    switch (o.format) {
    case Format::Final:
        bytes = textExportBytes(finalText(blocks), source.tab);
        break;
    case Format::Numbered:
        bytes = textExportBytes(numberedText(numberedItems(blocks, inUse, o.withTira)), source.tab);
        break;
    case Format::Docx:
        bytes = numberedDocx(numberedItems(blocks, inUse, o.withTira), withoutScriptExtension(name), now);
        break;
    case Format::Pptx: {
        // Asking for FOCON numbers in a script that has none is an error, whereas --focon-notes in
        // the same case is quietly dropped below.
        if (o.focon && !source.tab.hasFocon)
            return cli::report(io, cli::Usage, QStringLiteral("o guião não tem números FOCON"));
        // Declared outside the condition because options.model points to it, so it must live until
        // writePptx has returned.
        PptxModel model;
        if (!o.model.isEmpty()) {
            QFile modelFile(o.model);
            if (!modelFile.open(QIODevice::ReadOnly))
                return cli::report(io, cli::Failed, QStringLiteral("Não foi possível usar este PowerPoint como modelo: ")
                                                        + modelFile.errorString());
            Result<PptxModel> read = readModel(modelFile.readAll(), QFileInfo(o.model).fileName());
            if (!read)
                return cli::report(io, cli::Failed,
                                   QStringLiteral("Não foi possível usar este PowerPoint como modelo: ") + read.error());
            model = std::move(read).value();
        }
        const QStringList cover = coverLinesOf(source.blocks);
        PptxOptions options;
        options.numbering = o.focon ? script::NumMode::Focon : script::NumMode::Seq;
        // The notes are kept only when the slides are not already numbered by FOCON: --focon with
        // --focon-notes gives FOCON numbering and no notes.
        options.foconNotes = o.foconNotes && !o.focon && source.tab.hasFocon;
        // The first cover line serves as title; a script without a cover takes its title from the
        // file name.
        options.title = cover.isEmpty() ? exportBaseName(name) : cover.first();
        options.model = o.model.isEmpty() ? nullptr : &model;
        options.stamp = now;
        // With translations en and fr, --empilhar passes both, --lingua en passes only en, and
        // neither option passes an empty list. readArguments has already refused the two options
        // together.
        options.languages = o.stacked ? languages : o.language.isEmpty() ? QStringList() : QStringList{o.language};
        options.ownLanguage = script::scriptLanguages(source.blocks).own;
        // Written as it is laid out: a presentation of thousands of slides is
        // never held whole, and the file is whole or not there at all.
        QSaveFile file(o.output);
        if (!file.open(QIODevice::WriteOnly))
            return cli::report(io, cli::Failed, QStringLiteral("Não foi possível exportar: ") + file.errorString());
        // Items come from all the source blocks, with --hidden and the presence of FOCON numbers
        // passed along. On success the result is the number of slides, told in the closing
        // message.
        const Result<int> slides =
            writePptx(script::pptxItems(source.blocks, o.hidden, source.tab.hasFocon), cover, options, file);
        if (!slides)
            return cli::report(io, cli::Failed, QStringLiteral("Não foi possível exportar: ") + slides.error());
        // Until this call the target path is untouched; each earlier return drops the temporary
        // file when the QSaveFile is destroyed.
        if (!file.commit())
            return cli::report(io, cli::Failed, QStringLiteral("Não foi possível exportar: ") + file.errorString());
        io.out << done << QStringLiteral(" (%1 slides)").arg(*slides) << '\n';
        return cli::Ok;
    }
    // readArguments lets no such value through; the case keeps the switch covering the whole enum.
    case Format::None:
        break;
    }
    QString error;
    if (!writeFile(o.output, bytes, error))
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível exportar: ") + error);
    io.out << done << '\n';
    return cli::Ok;
}

// The value is not read anywhere; initialising it is what adds the command to the table before
// main starts.
const bool registered = cli::registerSubCommand(
    {QStringLiteral("export"),
     QStringLiteral("export --pptx|--final|--numbered|--docx FICHEIRO -o SAÍDA"),
     QStringLiteral("exporta o guião (--focon, --hidden, --focon-notes, --model M.pptx, --with-tira, --lingua L,"
                    " --empilhar)"),
     run});

} // namespace
