/*
 * Opens a package for the readers and turns each way it can fail into a message for the user. The
 * compound-file check comes first, since password-protected and old files are not ZIP archives;
 * the rest goes to readZip, whose fault code picks the message.
 */
#include "PresentationPackage.h"

#include "PptxModel.h"
#include "exchange/package/CompoundFile.h"

namespace ombrel::exchange {

namespace {

// Whole mebibytes, rounded down: 104857600 gives "100".
QString mebibytes(qint64 bytes) { return QString::number(bytes >> 20); }

} // namespace

Result<Package> unpackPresentation(const QByteArray &bytes, const ZipLimits &limits)
{
    switch (compoundKind(bytes)) {
    case CompoundKind::Encrypted: return fail(PasswordProtected);
    case CompoundKind::OldPowerPoint: return fail(OldPowerPoint);
    case CompoundKind::Other:
    case CompoundKind::NotCompound: break;
    }
    // Starts as Malformed, so a failure that sets no fault reads as not being a PowerPoint.
    ZipFault fault = ZipFault::Malformed;
    Result<Package> package = readZip(bytes, limits, &fault);
    if (!package) {
        switch (fault) {
        case ZipFault::DuplicateName:
            // Keeps what follows the first ": " of the ZIP error, as the part name.
            return fail(QStringLiteral("o PowerPoint está danificado: tem partes com o mesmo nome (")
                        + package.error().section(QStringLiteral(": "), 1) + u')');
        case ZipFault::PartTooLarge:
            return fail(QStringLiteral("o PowerPoint é demasiado grande: uma parte passa de ") + mebibytes(limits.maxPartSize)
                        + QStringLiteral(" MiB descomprimida"));
        case ZipFault::TooLarge:
            return fail(QStringLiteral("o PowerPoint é demasiado grande: passa de ") + mebibytes(limits.maxTotalSize)
                        + QStringLiteral(" MiB descomprimido"));
        case ZipFault::Malformed:
            return fail(NotPowerPoint);
        }
    }
    if (!package->contains(QStringLiteral("ppt/presentation.xml")))
        return fail(NotPowerPoint);
    return package;
}

} // namespace ombrel::exchange
