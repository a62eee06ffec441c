#pragma once
// Which lines of a script are spell checked, and in which language: text
// lines in the script's own language, translation lines ("#[en] …") in
// theirs, from their text on. Notes, hidden lines, the header and "[TIRA]"
// are never checked. A line's own text decides it (the header is made of
// "#=" lines only), so the answer holds while the line is typed, before the
// next parse.
#include <QString>
#include <optional>

namespace ombrel::editor {

struct CheckedLine {
    QString lang;
    int offset = 0;   // where the checked text starts
};

std::optional<CheckedLine> checkedLine(const QString &line, const QString &ownLanguage);

} // namespace ombrel::editor
