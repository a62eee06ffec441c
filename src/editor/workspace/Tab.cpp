/*
 * Tells whether a tab has changes in its numbers, meta section or text, and makes random
 * ten-character ids for new tabs.
 */
#include "editor/workspace/Tab.h"

#include <QRandomGenerator>

namespace ombrel::editor {

bool Tab::isDirty() const
{
    return file.numDirty || file.metaDirty() || !doc->isClean(gen);
}

QString newTabId()
{
    QString id;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 10; ++i)
        id += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    return id;
}

} // namespace ombrel::editor
