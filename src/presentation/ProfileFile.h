#pragma once
// Profile files: a projection profile travelling between computers as JSON,
// either exported from the editor or saved by the venue's technician as a
// configuration file that says where it comes from.
#include "services/Json.h"
#include "script/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

namespace ombrel::presentation {

inline const QString profileFileType = QStringLiteral("Ombrel Vadoduzi: perfil da projeção");
inline const QString configurationAppName = QStringLiteral("Ombrel Duvarivozeza");

// Profile files are a few hundred bytes; anything far larger is not one and
// is refused before it is parsed.
constexpr qint64 profileFileMaxBytes = 1024 * 1024;

struct ProfileFile {
    QString name;                  // `nome`, empty when absent
    std::shared_ptr<Json> profile; // `perfil` within the panel's limits (not yet upgraded)
    QStringList repairs;           // what was brought within them: "Margem de cima: 180 % → 90 %"
    std::shared_ptr<Json> origin;  // `origem`, null when absent
};

// Which edition reads: the two tell the same faults in their own words.
enum class ProfileReader { Import, Configuration };

// Accepted when the bytes are JSON whose `tipo` is the profile file type and
// whose `perfil` is an object of a version this program knows. Values the
// panel could not have set are repaired (see repairProfile) and listed.
Result<ProfileFile> readProfileFile(const QByteArray &bytes,
                                    ProfileReader reader = ProfileReader::Import);

// "Valores corrigidos (estavam fora dos limites do painel):" and one repair
// a line; empty when nothing was repaired.
QString repairsText(const QStringList &repairs);

// The monitor a configuration was made on.
struct ScreenRecord {
    QString name;
    int width = 0;  // physical pixels
    int height = 0;
    double scale = 1;
    bool secondScreen = false;
};

struct ConfigurationOrigin {
    QString version;
    QDateTime savedAt;
    QString venue;
    QString technician;
    QString notes;
    ScreenRecord screen;
};

// `tipo`, `nome`, `perfil` (completed).
Json profileFileRecord(const QString &name, const Json &profile);
// The same with `origem`; `nome` is the venue, or "Sala".
Json configurationFileRecord(const Json &profile, const ConfigurationOrigin &origin);
// Two spaces per level, the keys in their order, a final line feed.
QByteArray profileFileText(const Json &record);

// "Perfil {name}.json" and "Configuração {venue or Sala}.json", with the
// characters file systems refuse replaced by "-".
QString profileFileName(const QString &profileName);
QString configurationFileName(const QString &venue);

} // namespace ombrel::presentation
