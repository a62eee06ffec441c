#pragma once
// Bytes of a script file to the text the script model works on.
#include <QByteArrayView>
#include <QString>

namespace ombrel::files {

struct DecodedScript {
    QString text;         // lines separated by "\n" only
    QString eol = QStringLiteral("\n"); // line end to write back: "\r\n" or "\n"
    bool bom = false;     // the file began with the UTF-8 byte-order mark
    bool focon = false;   // the bytes were a FOCON cue file, `text` is its conversion
    // The status message to show, empty when there is nothing to say.
    QString status;
};

// "Aviso: ficheiro não estava em UTF-8; lido como Windows-1252"
QString notUtf8Message();

// Never fails: any bytes are a script. UTF-8 when every sequence is valid,
// otherwise Windows-1252 (with `status` telling so).
DecodedScript decodeScriptBytes(QByteArrayView bytes);

} // namespace ombrel::files
