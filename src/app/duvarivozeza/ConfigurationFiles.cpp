/*
 * Keeps one named profile in step with the console, a JSON file and the settings. The stored copy
 * of that profile is the centre: start loads it, keepChanges writes the working values into it,
 * save builds its file from it, and open and reset replace it and then load it. The settings
 * record cfgInfo is shared by save and open, so the origin typed or read last fills the next save
 * form. Dialog answers arrive in callbacks, and each way out of save's and reset's callbacks and
 * of open ends in m_done, also after a cancel or a failure.
 */
#include "app/duvarivozeza/ConfigurationFiles.h"

#include "app/DialogAnswers.h"
#include "files/FS.h"
#include "presentation/Profile.h"
#include "presentation/Profiles.h"
#include "services/StatusMessage.h"
#include "services/log/EventLog.h"
#include "services/settings/Settings.h"
#include "services/widgets/Dialogs.h"
#include "services/widgets/Services.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <nlohmann/json.hpp>

namespace ombrel::app {

using namespace presentation;

namespace {

// Gives an empty string when the record is no object, the key is missing or the value is not a
// string, so a damaged settings entry or file cannot make the JSON library throw here.
QString field(const Json &record, const char *key)
{
    if (record.is_object())
        if (const auto it = record.find(key); it != record.end() && it->is_string())
            return QString::fromStdString(it->get<std::string>());
    return {};
}

} // namespace

ConfigurationFiles::ConfigurationFiles(Services &services, Profiles &profiles, const files::FS &fs,
                                       std::function<ScreenRecord()> screen, std::function<void()> done,
                                       QObject *parent)
    : QObject(parent), m_services(services), m_profiles(profiles), m_fs(fs), m_screen(std::move(screen)),
      m_done(std::move(done))
{
}

void ConfigurationFiles::start()
{
    // The built-in values are stored only when nothing is there yet; otherwise each start would
    // overwrite the user's configuration. Loading comes second because it needs the stored name.
    if (!m_profiles.isStored(configurationProfileName))
        m_profiles.storeProfile(configurationProfileName, defaultProfile());
    m_profiles.loadProfile(configurationProfileName);
}

void ConfigurationFiles::keepChanges()
{
    // The name check keeps the working values of another active profile from being stored under
    // this name, and the second check spares a write when nothing changed.
    if (m_profiles.activeName() == configurationProfileName && m_profiles.profileChanged())
        m_profiles.storeProfile(configurationProfileName, m_profiles.snapshotWorkingProfile());
}

void ConfigurationFiles::save()
{
    const Json info = m_services.settings.record().value("cfgInfo", Json::object());
    std::vector<FormField> fields{
        {QStringLiteral("sala"), QStringLiteral("Sala / local"), field(info, "sala"), false,
         QStringLiteral("ex.: CCB – Grande Auditório")},
        {QStringLiteral("tecnico"), QStringLiteral("Técnico (nome e contacto)"), field(info, "tecnico"), false, {}},
        {QStringLiteral("notas"), QStringLiteral("Notas"), field(info, "notas"), true,
         QStringLiteral("ex.: ledwall P2.6, 3840 × 768; projetor no balcão")}};
    FormOptions options;
    options.title = QStringLiteral("Gravar configuração");
    options.okText = QStringLiteral("Gravar…");
    m_services.dialogs
        .form(QStringLiteral("Estes dados vão com a configuração, para a Ombrel saber de onde vem."), fields, options)
        .then(this, [this](const std::optional<FormAnswer> &answer) {
            // No answer means the form was dismissed: nothing has been stored at this point, so
            // only the console is told.
            if (!answer)
                return m_done();
            ConfigurationOrigin origin;
            origin.venue = answer->value(QStringLiteral("sala")).trimmed();
            origin.technician = answer->value(QStringLiteral("tecnico")).trimmed();
            origin.notes = answer->value(QStringLiteral("notas")).trimmed();
            // Remembered before the file is chosen, so the typed details fill the form again even
            // when the save dialog is cancelled.
            m_services.settings.set("cfgInfo", Json{{"sala", origin.venue.toStdString()},
                                                    {"tecnico", origin.technician.toStdString()},
                                                    {"notas", origin.notes.toStdString()}});
            origin.version = QCoreApplication::applicationVersion();
            origin.savedAt = QDateTime::currentDateTimeUtc();
            origin.screen = m_screen();
            // Must come before the record is built: profileByName reads the stored profile, and
            // without this step the file would miss working changes not stored yet.
            keepChanges();
            const Json record = configurationFileRecord(
                m_profiles.profileByName(configurationProfileName).value_or(defaultProfile()), origin);
            const auto path = m_fs.pickSave(configurationFileName(origin.venue));
            // Covers both a failed dialog and one closed without a choice; no file is written,
            // though cfgInfo and the stored profile are already up to date.
            if (!path || !*path)
                return m_done();
            const Logger log = m_services.log.logger(LogChannel::Screen);
            const Status written = files::FS::writeBytes(**path, profileFileText(record));
            if (written) {
                const QString name = QFileInfo(**path).fileName();
                m_services.status.show(QStringLiteral("Configuração gravada: %1. Envie este ficheiro à Ombrel.").arg(name));
                log.info(QStringLiteral("Configuração gravada: ") + name);
            } else {
                log.error(QStringLiteral("Não foi possível gravar a configuração"), written.error());
                m_services.dialogs.alert(QStringLiteral("Não foi possível gravar a configuração: ") + written.error());
            }
            m_done();
        });
}

void ConfigurationFiles::open()
{
    const auto picked = m_fs.pickFile(files::FileType::Json);
    // The outer value tells whether picking worked, the inner one whether a file was chosen. A
    // cancel ends quietly here, while a failure goes on to the alert below.
    if (picked && !*picked)
        return m_done();
    if (!picked) {
        m_services.dialogs.alert(QStringLiteral("Este ficheiro não é uma configuração da projeção."));
        return m_done();
    }
    const auto file = readProfileFile((*picked)->bytes, ProfileReader::Configuration);
    if (!file) {
        m_services.dialogs.alert(file.error());
        return m_done();
    }
    // The file's profile goes under the fixed name whatever it was called, replacing the stored
    // one. This happens after reading has succeeded, so a refused file leaves the configuration as
    // it was.
    m_profiles.storeProfile(configurationProfileName, upgradeProfile(*file->profile));
    const Json &origin = *file->origin;
    QString venue = field(origin, "sala");
    // A file that names no venue lends its own name instead, so the next save form does not start
    // with an empty venue.
    if (venue.isEmpty())
        venue = file->name;
    m_services.settings.set("cfgInfo", Json{{"sala", venue.toStdString()},
                                            {"tecnico", field(origin, "tecnico").toStdString()},
                                            {"notas", field(origin, "notas").toStdString()}});
    // Storing alone does not change the working values; loading brings them in and makes the
    // profile active, which keepChanges checks for.
    m_profiles.loadProfile(configurationProfileName);
    if (file->repairs.isEmpty()) {
        m_services.status.show(QStringLiteral("Configuração aberta: ") + (*picked)->name);
    } else {
        // No question is asked on opening, so the message itself says what changed.
        const QString repairs = file->repairs.join(QStringLiteral("; "));
        m_services.status.show(
            QStringLiteral("Configuração aberta: %1 · valores corrigidos: %2").arg((*picked)->name, repairs));
        m_services.log.logger(LogChannel::Screen)
            .warn(QStringLiteral("Configuração aberta de %1 com valores corrigidos: %2").arg((*picked)->name, repairs));
    }
    m_done();
}

void ConfigurationFiles::reset()
{
    dangerConfirm(m_services.dialogs, this)(
        QStringLiteral("Voltar à Predefinição (como no slide do PowerPoint)? O que está agora perde-se, "
                       "se não o tiver gravado num ficheiro."),
        QStringLiteral("Repor"), QStringLiteral("Cancelar"), [this](bool yes) {
            if (yes) {
                m_profiles.storeProfile(configurationProfileName, defaultProfile());
                m_profiles.loadProfile(configurationProfileName);
                m_services.status.show(QStringLiteral("Configuração reposta: a Predefinição"));
            }
            m_done();
        });
}

} // namespace ombrel::app
