#pragma once
// Reads a ZIP archive from memory through its central directory (ZIP64
// records understood; stored and deflate entries only). Every size and
// offset is checked against the archive, every CRC verified, and the total
// inflated size capped, so hostile archives fail instead of exhausting memory.
#include "exchange/package/Package.h"
#include "script/Result.h"

#include <QByteArray>

namespace ombrel::exchange {

struct ZipLimits {
    qint64 maxTotalSize = qint64(512) << 20; // all entries inflated
    qint64 maxEntries = 200000;
};

// The reason of a failure is technical (for the event log); callers turn it
// into the message of their format.
Result<Package> readZip(const QByteArray &archive, const ZipLimits &limits = {});

} // namespace ombrel::exchange
