/*
 * Parses stored script text into blocks with their file state for the exports, and reads the cover
 * lines off the header block. exportSource loads the text once, then takes both the state and the
 * number anchors from that one result. coverLinesOf passes the version through versionOnCover
 * before the lines are built.
 */
#include "ExportSource.h"

#include "script/Anchors.h"
#include "script/Header.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"

#include <QRegularExpression>

namespace ombrel::exchange {

ExportSource exportSource(const QString &stored, const QString &name, const QString &eol, bool bom)
{
    ExportSource source;
    const script::LoadedScript loaded = script::readScriptText(stored);
    source.tab.name = name;
    source.tab.autoName = false;
    source.tab.eol = eol;
    source.tab.bom = bom;
    script::adoptLoadedScript(source.tab, loaded, false, true);
    script::LineAnchors anchors;
    script::addTagAnchors(anchors, loaded);
    source.script = loaded.text;
    source.blocks = script::parse(loaded.text);
    // Comes last because it works from the filled anchors and the parsed blocks.
    script::refreshNumbers(anchors, source.blocks, source.tab);
    return source;
}

QString versionOnCover(const QString &version)
{
    // Only the first two characters count: "V2b" stays, "version 2" becomes "versão version 2".
    static const QRegularExpression vForm(QStringLiteral("^[vV]\\d"));
    if (version.isEmpty() || vForm.match(version).hasMatch())
        return version;
    return QStringLiteral("versão ") + version;
}

QStringList coverLinesOf(const script::Blocks &blocks)
{
    if (blocks.isEmpty() || !blocks.first().head)
        return {};
    // Changed on a copy, as the blocks belong to the caller.
    script::HeadFields head = *blocks.first().head;
    if (head.contains(QStringLiteral("versao")))
        head.set(QStringLiteral("versao"), versionOnCover(head.value(QStringLiteral("versao"))));
    return script::coverLines(head);
}

} // namespace ombrel::exchange
