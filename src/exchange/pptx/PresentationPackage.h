#pragma once
// Unpacks a PowerPoint package for the readers, or says why it cannot: a
// file saved with a password or in the old format gets told so, as does a
// package that names a part twice or is too large to be a presentation.
#include "exchange/package/ZipReader.h"
#include "script/Result.h"

#include <QByteArray>

namespace ombrel::exchange {

// Fails with one of the messages below or with NotPowerPoint (PptxModel.h),
// also for a package without ppt/presentation.xml.
Result<Package> unpackPresentation(const QByteArray &bytes, const ZipLimits &limits = {});

inline const QString PasswordProtected = QStringLiteral(
    "o PowerPoint está protegido por palavra-passe: abra-o no PowerPoint, retire a palavra-passe e guarde-o de novo");
inline const QString OldPowerPoint = QStringLiteral(
    "o ficheiro é um PowerPoint antigo (.ppt): guarde-o como .pptx no PowerPoint ou no LibreOffice e use esse");

} // namespace ombrel::exchange
