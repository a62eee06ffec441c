/*
 * Turns a script's blocks into the texts, the Word document and the file names of the exports.
 * Blocks may first go through blocksInLanguage; then finalText gives the plain reading text, while
 * numberedItems builds one list that both numberedText and numberedDocx render. Nothing is kept
 * between calls, and the blocks passed in stay unchanged. The two texts use "\n" and have no final
 * line end, since textExportBytes puts in the tab's own line ends through files::diskBytes.
 */
#include "TextExports.h"

#include "exchange/word/DocxWriter.h"
#include "files/DiskForm.h"
#include "script/Markup.h"
#include "script/Numbering.h"
#include "script/Translations.h"

#include <QRegularExpression>

namespace ombrel::exchange {

script::Blocks blocksInLanguage(const script::Blocks &blocks, const QString &lang)
{
    const QString own = script::scriptLanguages(blocks).own;
    if (lang.isEmpty() || lang == own)
        return blocks;
    script::Blocks out = blocks;
    for (script::Block &block : out) {
        // A hidden block carries its lines in `hid`, not `text`, so each of the two kinds is
        // filled in its own field; other kinds pass through unchanged.
        if (block.kind == script::Kind::Sub)
            block.text = script::linesIn(block, lang, own);
        else if (block.kind == script::Kind::Hidden)
            block.hid = script::linesIn(block, lang, own);
    }
    return out;
}

QStringList exportLanguages(const script::Blocks &blocks)
{
    // One block with translations is enough to offer the script's whole list of languages.
    for (const script::Block &block : blocks)
        if (!block.translations.isEmpty())
            return script::scriptLanguages(blocks).all;
    return {};
}

QString languageBaseName(const QString &base, const QString &lang)
{
    return lang.isEmpty() ? base : base + u'_' + lang;
}

QString finalText(const script::Blocks &blocks)
{
    // Surtitles without lines must not become empty parts: the join would then put two separators,
    // four line ends, between their neighbours.
    QStringList parts;
    for (const script::Block &block : blocks) {
        if (block.kind == script::Kind::Tira) {
            parts.append(QStringLiteral("[TIRA]"));
        } else if (block.kind == script::Kind::Sub && !block.text.isEmpty()) {
            QStringList lines;
            for (const QString &line : block.text)
                lines.append(script::fmt::plain(line));
            parts.append(lines.join(u'\n'));
        }
    }
    return parts.join(QStringLiteral("\n\n"));
}

QList<NumberedItem> numberedItems(const script::Blocks &blocks, script::NumMode numbering, bool withTira)
{
    QList<NumberedItem> items;
    for (const script::Block &block : blocks) {
        // Unlike in finalText, a surtitle without lines stays in the list, so a missing
        // translation still shows its number.
        if (block.kind == script::Kind::Sub)
            items.append({script::displayNumber(block, numbering), block.text});
        else if (block.kind == script::Kind::Tira && withTira)
            items.append({script::displayNumber(block, numbering), {QStringLiteral("[TIRA]")}});
    }
    return items;
}

QString numberedText(const QList<NumberedItem> &items)
{
    QStringList parts;
    for (const NumberedItem &item : items) {
        QStringList lines = {item.num};
        for (const QString &line : item.lines)
            lines.append(script::fmt::plain(line));
        parts.append(lines.join(u'\n'));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QByteArray numberedDocx(const QList<NumberedItem> &items, const QString &title, const QDateTime &stamp)
{
    QList<DocxItem> docx;
    docx.reserve(items.size());
    for (const NumberedItem &item : items) {
        DocxItem out{item.num, {}};
        for (const QString &line : item.lines) {
            QList<DocxRun> runs;
            for (const script::fmt::Run &run : script::fmt::analyse(line)->runs)
                runs.append({run.t, run.b, run.i});
            out.lines.append(runs);
        }
        docx.append(std::move(out));
    }
    return buildDocx(docx, title, stamp);
}

QByteArray textExportBytes(const QString &text, const script::FileState &tab)
{
    return files::diskBytes(text, tab.eol, tab.bom);
}

QString withoutScriptExtension(const QString &tabName)
{
    // Just the last extension goes: "A.txt.ombrel" gives "A.txt".
    static const QRegularExpression extension(QStringLiteral("\\.(txt|ombrel)$"), QRegularExpression::CaseInsensitiveOption);
    return QString(tabName).remove(extension);
}

QString exportBaseName(const QString &tabName)
{
    // The suffix is anchored to the end of the name, so the extension has to go first:
    // "X_provisorio.TXT" becomes "X_provisorio", then "X".
    static const QRegularExpression provisional(QStringLiteral("_PROVISORIO$"), QRegularExpression::CaseInsensitiveOption);
    return withoutScriptExtension(tabName).remove(provisional);
}

} // namespace ombrel::exchange
