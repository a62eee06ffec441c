#pragma once
// What an OLE compound file holds, told from the names in its directory.
// The old Office formats are such files, and so is an Office document saved
// with a password: its package is kept there encrypted, as the stream
// "EncryptedPackage". Enough to tell the owner why a file is no package.
#include <QByteArray>

namespace ombrel::exchange {

enum class CompoundKind {
    NotCompound,   // not an OLE compound file (or too damaged to say)
    Encrypted,     // holds "EncryptedPackage": a package protected by a password
    OldPowerPoint, // holds "PowerPoint Document": a .ppt
    Other,         // another old format (.doc, .xls, ...)
};

CompoundKind compoundKind(const QByteArray &bytes);

} // namespace ombrel::exchange
