// ombrel import: a PowerPoint presentation as a stored script, as the
// application's import gives it before the first save.
#include "exchange/pptx/PptxImport.h"
#include "files/DiskForm.h"
#include "shell/cli/Cli.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using namespace ombrel;
using namespace ombrel::exchange;
using ombrel::cli::Io;

// Reads the slides, turns them into script text and writes that in its disk form. Both paths are
// required, and the order of input and -o does not matter.
int run(const QStringList &args, Io &io)
{
    QString input, output;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // A final -o with no value fails this test and the next one, so it is reported as an
        // unexpected argument. A repeated -o keeps the last path.
        if (args[i] == u"-o" && i + 1 < args.size())
            output = args[++i];
        else if (!args[i].startsWith(u'-') && input.isEmpty())
            input = args[i];
        else
            return cli::report(io, cli::Usage, QStringLiteral("argumento inesperado: ") + args[i]);
    }
    if (input.isEmpty() || output.isEmpty())
        return cli::report(io, cli::Usage, QStringLiteral("uso: ombrel import PPTX -o SAÍDA.ombrel"));

    const QString name = QFileInfo(input).fileName();
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível abrir o PowerPoint: ") + in.errorString());
    // Not const, so that the slides can be moved out below.
    Result<QList<ImportedSlide>> slides = readSlides(in.readAll());
    if (!slides)
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível importar o PowerPoint: ") + slides.error());
    // Handed over, not shared: the import drops the cover, which would copy every slide.
    const ImportResult result = importResult(std::move(slides).value());
    // Checked before the output is opened, so a presentation that yields no items neither creates
    // a file nor replaces one.
    if (result.items.isEmpty())
        return cli::report(io, cli::Failed, u'"' + name + QStringLiteral("\" não tem legendas."));

    // A new tab writes carriage return and line feed, without byte-order mark.
    const QByteArray bytes = files::diskBytes(importScriptText(result, QDate::currentDate()), u"\r\n", false);
    // The target is replaced only by a successful commit; a short write or an error leaves any
    // earlier file there intact.
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return cli::report(io, cli::Failed, QStringLiteral("Não foi possível gravar: ") + out.errorString());

    int subs = 0, tiras = 0, hidden = 0;
    // The nested conditional picks the counter to raise, and every kind other than Tira and Hidden
    // counts as a surtitle: five items with one of each give 3, 1 and 1.
    for (const ImportItem &item : result.items)
        (item.kind == script::Kind::Tira ? tiras : item.kind == script::Kind::Hidden ? hidden : subs) += 1;
    io.out << QStringLiteral("PowerPoint importado: %1 legendas, %2 TIRA, %3 escondidas → ").arg(subs).arg(tiras).arg(hidden)
           << QFileInfo(output).fileName() << '\n';
    return cli::Ok;
}

const bool registered = cli::registerSubCommand(
    {QStringLiteral("import"), QStringLiteral("import PPTX -o SAÍDA.ombrel"),
     QStringLiteral("importa um PowerPoint para um guião"), run});

} // namespace
