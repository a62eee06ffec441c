#pragma once
// Profile files: a projection profile travelling between computers as JSON.
#include "services/Json.h"
#include "script/Result.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace ombrel::presentation {

inline const QString profileFileType = QStringLiteral("Ombrel Vadoduzi: perfil da projeção");

struct ProfileFile {
    QString name;                  // `nome`, empty when absent
    std::shared_ptr<Json> profile; // `perfil` as it stands (not yet upgraded)
    std::shared_ptr<Json> origin;  // `origem`, null when absent
};

// Accepted when the bytes are JSON whose `tipo` is the profile file type and
// whose `perfil` is an object.
Result<ProfileFile> readProfileFile(const QByteArray &bytes);

} // namespace ombrel::presentation
