/*
 * Opens script bytes into a loaded script with its file state, and turns a script back into its
 * disk form. Opening decodes, reads the text, adds the tag anchors and then adopts the script into
 * the state. The line end and byte-order mark found while decoding are put in that state, and
 * serialize passes on those of the state it is given.
 */
#include "files/ScriptFile.h"

#include "files/DiskForm.h"
#include "script/Anchors.h"

namespace ombrel::files {

Result<OpenedScript> openScriptBytes(QByteArrayView bytes, const QString &fileName,
                                     script::AnchorStore &anchors)
{
    Result<DecodedScript> decoded = decodeScriptBytes(bytes);
    // A refused file returns before the anchors are touched.
    if (!decoded)
        return fail(decoded.error());
    OpenedScript opened;
    opened.decoded = std::move(decoded).value();
    opened.loaded = script::readScriptText(opened.decoded.text);
    script::addTagAnchors(anchors, opened.loaded);

    script::FileState &state = opened.state;
    const bool focon = opened.decoded.focon;
    state.name = focon ? convertedFileName(fileName) : fileName;
    state.autoName = false;
    state.eol = opened.decoded.eol;
    state.bom = opened.decoded.bom;
    opened.upgradeMessage = script::adoptLoadedScript(state, opened.loaded, false, focon);
    return opened;
}

QString convertedFileName(const QString &sourceName)
{
    QStringView name = sourceName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.first(dot);
    // For "Ato.FOCON.txt" the first cut leaves "Ato.FOCON" and this one "Ato", giving
    // "Ato_convertido.ombrel"; 6 is the length of ".FOCON".
    if (name.endsWith(u".FOCON", Qt::CaseInsensitive))
        name.chop(6);
    return name + QStringLiteral("_convertido.ombrel");
}

QString serialize(const script::FileState &tab, const QString &script,
                  script::AnchorStore &anchors)
{
    return diskForm(script::withNums(tab, script, anchors), tab.eol, tab.bom);
}

} // namespace ombrel::files
