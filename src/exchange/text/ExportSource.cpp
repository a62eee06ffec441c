#include "ExportSource.h"

#include "script/Anchors.h"
#include "script/Header.h"
#include "script/Numbering.h"
#include "script/Parser.h"
#include "script/ScriptText.h"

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
    script::refreshNumbers(anchors, source.blocks, source.tab);
    return source;
}

QStringList coverLinesOf(const script::Blocks &blocks)
{
    if (blocks.isEmpty() || !blocks.first().head)
        return {};
    return script::coverLines(*blocks.first().head);
}

} // namespace ombrel::exchange
