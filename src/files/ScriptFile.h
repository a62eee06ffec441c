#pragma once
// A script file opened and saved as text: the bytes decoded, the stored text
// read into the script with its meta state and number tags, and back.
#include "files/ScriptDecoding.h"
#include "script/FileState.h"
#include "script/ScriptText.h"

#include <QByteArrayView>
#include <QString>

namespace ombrel::script {
class AnchorStore;
}

namespace ombrel::files {

struct OpenedScript {
    DecodedScript decoded;
    script::LoadedScript loaded;  // loaded.text is the script
    script::FileState state;      // name, eol, bom, meta and number sorts
    QString upgradeMessage;       // the format upgrade's status message, or empty
};

// Opening `bytes` of the file `fileName`: a FOCON cue file becomes a converted
// script named by convertedFileName, with CR LF line ends, no byte-order mark
// and a quiet format upgrade. The number tags become anchors in `anchors`.
// Fails as decodeScriptBytes does, for bytes that are no script.
Result<OpenedScript> openScriptBytes(QByteArrayView bytes, const QString &fileName,
                             script::AnchorStore &anchors);

// The name of a converted cue file: without its last extension, then
// without a final ".FOCON" (any case): "Ato1.focon.txt" -> "Ato1_convertido.ombrel".
QString convertedFileName(const QString &sourceName);

// What saving writes: the stored text (meta lines and number tags) in its
// disk form, with the tab's line end and byte-order mark.
QString serialize(const script::FileState &tab, const QString &script,
                  script::AnchorStore &anchors);

} // namespace ombrel::files
