/*
 * Shrinks a replacement to the characters that really differ, and plays a list of replacements
 * over a text.
 */
#include "editor/commands/EditPlan.h"

namespace ombrel::editor {

Replacement narrowed(const QString &text, Replacement edit)
{
    const QStringView old = QStringView(text).mid(edit.from, edit.to - edit.from);
    qsizetype prefix = 0;
    const qsizetype shortest = std::min(old.size(), edit.text.size());
    while (prefix < shortest && old[prefix] == edit.text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach back into the prefix: "aa" becoming "aaa" matches 2 in front and 0
    // behind, so a single "a" is inserted at the end.
    while (suffix < shortest - prefix
           && old[old.size() - 1 - suffix] == edit.text[edit.text.size() - 1 - suffix])
        ++suffix;
    edit.from += int(prefix);
    edit.to -= int(suffix);
    edit.text = edit.text.mid(prefix, edit.text.size() - prefix - suffix);
    return edit;
}

QString applied(QString text, const QList<Replacement> &edits)
{
    for (const Replacement &e : edits)
        text.replace(e.from, e.to - e.from, e.text);
    return text;
}

} // namespace ombrel::editor
