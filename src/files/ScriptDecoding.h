#pragma once
// Bytes of a script file to the text the script model works on.
#include "script/Result.h"

#include <QByteArrayView>
#include <QString>

namespace ombrel::files {

struct DecodedScript {
    QString text;         // lines separated by "\n" only
    QString eol = QStringLiteral("\n"); // line end to write back: "\r\n" or "\n"
    bool bom = false;     // the file began with a byte-order mark (UTF-8's or UTF-16's); written back with UTF-8's
    bool focon = false;   // the bytes were a FOCON cue file, `text` is its conversion
    // The status message to show, empty when there is nothing to say.
    QString status;
};

// "Aviso: ficheiro não estava em UTF-8; lido como " and the encoding read.
QString notUtf8Message(QStringView readAs = u"Windows-1252");

// The reason a refused file is given: "não é um guião (parece um ficheiro binário)".
QString notAScriptReason();
// How a refused file is told about: the name in double quotes, the reason, a full stop.
QString refusedFileText(const QString &fileName, const QString &reason);

// A FOCON cue file becomes its conversion. Other bytes are UTF-16 when they
// start with its byte-order mark (either order), UTF-8 when every sequence
// is valid, otherwise Windows-1252; `status` tells when they were not UTF-8.
// Fails with notAScriptReason() for bytes, or converted cues, that no script
// holds (looksBinary): a program or a picture must never open as text that
// a save writes over it. A script that opened, once saved, opens again.
Result<DecodedScript> decodeScriptBytes(QByteArrayView bytes);

} // namespace ombrel::files
