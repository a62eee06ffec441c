#pragma once
// How pasted and typed text is cleaned before it stays in the script.
#include <QString>
#include <QStringList>

namespace ombrel::editor {

struct PasteSettings {
    bool quotes = true;   // « » “ ” „ become a straight double quote
    bool trim = true;     // spaces at line ends go
};

void normalisePasted(QStringList &lines, const PasteSettings &settings);

// True when `line` holds a combining accent (U+0300..U+036F) that NFC could
// join with its letter.
bool hasCombiningMark(QStringView line);

// The line in NFC and where a cursor at `column` lands in it.
std::pair<QString, int> composedLine(const QString &line, int column);

} // namespace ombrel::editor
