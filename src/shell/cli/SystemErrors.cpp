/*
 * Puts known English system error texts into Portuguese by plain text replacement. The table pairs
 * each English phrase with its translation, and inPortuguese runs every pair over the message in
 * table order. A phrase missing from the table passes through in English.
 */
#include "shell/cli/SystemErrors.h"

namespace ombrel::cli {

namespace {

struct Said {
    const char *system;
    const char *portuguese;
};

// The texts of the C library and of Qt's file access a file command can meet.
const Said said[] = {
    {"No such file or directory", "o ficheiro ou a pasta não existe"},
    {"Permission denied", "o sistema não dá autorização"},
    {"Operation not permitted", "o sistema não permite esta operação"},
    {"Is a directory", "é uma pasta, não um ficheiro"},
    {"Not a directory", "uma parte do caminho não é uma pasta"},
    {"No space left on device", "o disco está cheio"},
    {"Disk quota exceeded", "a quota do disco está esgotada"},
    {"Read-only file system", "o disco só deixa ler"},
    {"File exists", "o ficheiro já existe"},
    {"File name too long", "o nome do ficheiro é comprido demais"},
    {"Too many open files", "há ficheiros abertos demais"},
    {"Input/output error", "erro de leitura ou escrita no disco"},
    {"Device or resource busy", "o ficheiro está ocupado"},
    {"Text file busy", "o ficheiro está ocupado"},
    {"Invalid argument", "pedido inválido ao sistema"},
    {"No file name specified", "falta o nome do ficheiro"},
    {"Unknown error", "erro desconhecido"},
};

} // namespace

QString inPortuguese(QString message)
{
    // Matches inside longer messages too, whatever their case: "Unknown error 5" becomes "erro
    // desconhecido 5". The translations hold accented letters and so are read as UTF-8, while the
    // English keys are plain ASCII.
    for (const Said &s : said)
        message.replace(QLatin1String(s.system), QString::fromUtf8(s.portuguese), Qt::CaseInsensitive);
    return message;
}

} // namespace ombrel::cli
