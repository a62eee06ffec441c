/*
 * Picks out the blocks that carry messages and turns them into list entries, a summary, a status
 * text or the block to jump to. The warn list alone decides whether a block counts.
 */
#include "editor/warnings/WarningEntries.h"

#include "script/Numbering.h"

namespace ombrel::editor {

namespace {

bool hasMessages(const script::Block &b) { return !b.warn.isEmpty(); }

} // namespace

QList<WarningEntry> warningEntries(const script::Blocks &blocks, script::NumMode mode)
{
    QList<WarningEntry> entries;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const script::Block &b = blocks[i];
        if (!hasMessages(b))
            continue;
        WarningEntry e;
        e.block = int(i);
        e.number = b.numbered() ? script::displayNumber(b, mode) : QStringLiteral("–");
        if (!b.err.isEmpty())
            e.errors = QStringLiteral("✖ ") + b.err.join(QStringLiteral(" · "));
        // The messages in err are taken to stand at the head of warn: with three in warn and one
        // in err, the last two are the warnings.
        const QStringList rest = b.warn.mid(b.err.size());
        if (!rest.isEmpty())
            e.warnings = QStringLiteral("⚠ ") + rest.join(QStringLiteral(" · "));
        e.rows = (b.text.isEmpty() ? b.raw : b.text).mid(0, 3);
        entries << e;
    }
    return entries;
}

QString warningSummary(int count, const QString &profile)
{
    return QStringLiteral("%1 %2 com avisos · medidas na projeção do perfil \"%3\"")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("legenda") : QStringLiteral("legendas"), profile);
}

int nextWarning(const script::Blocks &blocks, int line, bool forward)
{
    int first = -1, last = -1, found = -1;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const script::Block &b = blocks[i];
        if (!hasMessages(b))
            continue;
        if (first < 0)
            first = int(i);
        last = int(i);
        // Forward keeps the first hit and backward the latest one, which is the nearest as long as
        // blocks are in line order. A block holding the line is passed over: with messages in
        // blocks 1, 4 and 7 and the cursor in 4, forward gives 7 and backward 1.
        if (forward && found < 0 && b.start > line)
            found = int(i);
        if (!forward && b.end < line)
            found = int(i);
    }
    if (found >= 0)
        return found;
    return forward ? first : last;
}

QString warningStatus(const script::Block &block)
{
    return QStringLiteral("Aviso: ") + block.warn.join(QStringLiteral(" · "));
}

} // namespace ombrel::editor
