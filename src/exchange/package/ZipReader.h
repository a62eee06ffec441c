#pragma once
// Reads a ZIP archive from memory through its central directory (ZIP64
// records understood; stored and deflate entries only). Every size and
// offset is checked against the archive, every CRC verified, and the total
// inflated size capped, so hostile archives fail instead of exhausting memory.
#include "exchange/package/Package.h"
#include "script/Result.h"

#include <QByteArray>

namespace ombrel::exchange {

// A surtitle presentation of 2000 slides inflates to about 31 MiB, its
// largest part to well under 1 MiB: the caps leave room for four times such
// a deck and for a picture or two, and refuse a bomb long before it costs
// the memory it asks for.
struct ZipLimits {
    qint64 maxTotalSize = qint64(128) << 20; // all entries read, inflated
    qint64 maxEntries = 200000;
    qint64 maxPartSize = qint64(32) << 20;   // one entry inflated
    // Only the XML parts (".xml", ".rels") are read, and only they count
    // towards the caps: what a reader of text needs, without the media.
    bool markupOnly = false;
    // The parts laid side by side in a few large blocks the package holds,
    // instead of an allocation each, made on as many threads and let go one
    // by one: for a reader that is done with the package at once. The parts
    // are then views into those blocks: no byte array taken from the package
    // may outlive every copy of it.
    bool inBlocks = false;
};

enum class ZipFault {
    Malformed,     // not an archive, damaged, or a method or feature not read
    DuplicateName, // two entries of the same name (any case): readers differ on which counts
    PartTooLarge,  // one entry past ZipLimits::maxPartSize
    TooLarge,      // all entries together past ZipLimits::maxTotalSize
};

// The reason of a failure is technical (for the event log); callers turn it
// into the message of their format, telling `fault` apart when they want.
Result<Package> readZip(const QByteArray &archive, const ZipLimits &limits = {}, ZipFault *fault = nullptr);

} // namespace ombrel::exchange
