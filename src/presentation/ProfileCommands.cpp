/*
 * Carries out the commands on projection profiles: choosing, creating, duplicating, renaming,
 * deleting, exporting and importing. Each command is a chain of questions whose answers arrive
 * through callbacks, with m_profiles holding the records and m_asks giving the dialogs, messages
 * and file access. Every path, cancelled or failed ones too, must end in one call of finish(),
 * which tells the caller that the command is over. The callbacks hold `this`, so the object must
 * outlive an open question.
 */
#include "presentation/ProfileCommands.h"

#include "presentation/Profile.h"
#include "presentation/ProfileFile.h"
#include "presentation/ProfileNames.h"
#include "presentation/Profiles.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <nlohmann/json.hpp>

namespace ombrel::presentation {

namespace {

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

} // namespace

// `done` may be unset, and so may logWarning; the other functions of m_asks are called without a
// check.
void ProfileCommands::finish()
{
    if (m_asks.done)
        m_asks.done();
}

// Calls `answer` with a usable name, or with nothing when the question was cancelled, left blank
// or answered with a taken name. A taken name is reported in the status and not asked again, so
// the command ends there. `ownName` is the one name allowed although it is taken, for renaming; an
// empty one makes no exception. The stored names are read before the prompt opens, so the check
// uses that list.
void ProfileCommands::askProfileName(const QString &question, const QString &proposal, const QString &ownName,
                                     std::function<void(std::optional<QString>)> answer)
{
    const QStringList stored = m_profiles.storedNames();
    m_asks.prompt(question, proposal, [this, stored, ownName, answer = std::move(answer)](std::optional<QString> typed) {
        const QString name = typed ? collapsedName(*typed) : QString();
        if (name.isEmpty()) {
            answer(std::nullopt);
            return;
        }
        if (name != ownName && !takenName(name, stored).isEmpty()) {
            m_asks.status(QStringLiteral("Já há um perfil ") + quoted(name));
            answer(std::nullopt);
            return;
        }
        answer(name);
    });
}

void ProfileCommands::choose(const QString &name)
{
    m_profiles.confirmProfileChanges([this, name](bool go) {
        // Looked up only after the answer, because the profile may no longer be there by then; in
        // that case nothing is loaded and the command just ends.
        if (go && m_profiles.profileByName(name)) {
            m_profiles.loadProfile(name);
            m_asks.status(QStringLiteral("Perfil: ") + name);
        }
        finish();
    });
}

void ProfileCommands::create()
{
    m_profiles.confirmProfileChanges([this](bool go) {
        if (!go)
            return finish();
        askProfileName(QStringLiteral("Nome do perfil novo (por exemplo, a sala):"), QString(), QString(),
                       [this](std::optional<QString> name) {
                           if (name) {
                               // Stored before it is loaded, since loadProfile is given nothing
                               // but the name.
                               m_profiles.storeProfile(*name, defaultProfile());
                               m_profiles.loadProfile(*name);
                               m_asks.status(QStringLiteral("Perfil novo: ") + *name);
                           }
                           finish();
                       });
    });
}

void ProfileCommands::duplicate()
{
    m_profiles.confirmProfileChanges([this](bool go) {
        if (!go)
            return finish();
        // Read after the question about changes, so the copy is made from the profile that is
        // active once it is settled. For an active "Sala" the proposal is "Sala (cópia)".
        const QString active = m_profiles.activeName();
        askProfileName(QStringLiteral("Nome da cópia:"), active + QStringLiteral(" (cópia)"), QString(),
                       [this, active](std::optional<QString> name) {
                           if (name) {
                               // The copy is taken from the record kept under the name, or from
                               // the defaults if there is none.
                               m_profiles.storeProfile(*name, m_profiles.profileByName(active).value_or(defaultProfile()));
                               m_profiles.loadProfile(*name);
                               // Both names go into one arg call, which fills the places in a
                               // single pass: a profile name that itself contains %2 stays as
                               // typed.
                               m_asks.status(QStringLiteral("Perfil novo: %1 (cópia de %2)").arg(*name, active));
                           }
                           finish();
                       });
    });
}

// Needs a stored profile, so with any other active one the command ends without a question. Unlike
// create and duplicate, it does not ask about pending changes first.
void ProfileCommands::rename()
{
    const QString active = m_profiles.activeName();
    if (!m_profiles.isStored(active))
        return finish();
    askProfileName(QStringLiteral("Novo nome do perfil:"), active, active, [this, active](std::optional<QString> name) {
        // askProfileName lets the present name through, and this test turns that answer into no
        // change and no message.
        if (name && *name != active) {
            m_profiles.renameActive(*name);
            m_asks.status(QStringLiteral("Perfil %1 passa a chamar-se %2").arg(quoted(active), quoted(*name)));
        }
        finish();
    });
}

void ProfileCommands::remove()
{
    const QString active = m_profiles.activeName();
    if (!m_profiles.isStored(active))
        return finish();
    m_asks.confirm(QStringLiteral("Apagar o perfil %1? Não se pode desfazer.").arg(quoted(active)),
                   QStringLiteral("Apagar"), [this, active](bool yes) {
                       if (yes) {
                           m_profiles.removeProfile(active);
                           // Loading the built-in profile at once keeps the active name from
                           // pointing at the record just removed.
                           m_profiles.loadProfile(builtInProfileName);
                           m_asks.status(QStringLiteral("Perfil %1 apagado; ativo: %2").arg(quoted(active), builtInProfileName));
                       }
                       finish();
                   });
}

void ProfileCommands::exportProfile()
{
    m_profiles.confirmProfileChanges([this](bool go) {
        if (!go)
            return finish();
        const QString name = m_profiles.activeName();
        // The file is made from the record found under the name, which is why pending changes are
        // asked about first. It is put together before the save dialog opens.
        const Json record = profileFileRecord(name, m_profiles.profileByName(name).value_or(defaultProfile()));
        const std::optional<QString> path = m_asks.pickSave(profileFileName(name));
        if (!path)
            return finish();
        const Status written = m_asks.write(*path, profileFileText(record));
        if (written) {
            m_asks.status(QStringLiteral("Perfil %1 exportado: %2").arg(quoted(name), QFileInfo(*path).fileName()));
        } else {
            // The error goes both to the log and to the user, and the command still ends normally.
            m_asks.logFailure(QStringLiteral("Não foi possível exportar o perfil"), written.error());
            m_asks.alert(QStringLiteral("Não foi possível exportar o perfil: ") + written.error());
        }
        finish();
    });
}

void ProfileCommands::importProfile()
{
    m_profiles.confirmProfileChanges([this](bool go) {
        if (!go)
            return finish();
        // The result has two layers: an error means the file could not be taken as a profile and
        // is announced, while an empty value means nothing was picked and ends quietly.
        const auto picked = m_asks.pickJson();
        if (!picked) {
            m_asks.alert(QStringLiteral("Este ficheiro não é um perfil da projeção."));
            return finish();
        }
        if (!*picked)
            return finish();
        const auto file = readProfileFile((*picked)->bytes);
        if (!file) {
            m_asks.alert(file.error());
            return finish();
        }
        // Shared, because the callbacks below are copied into one another and would otherwise copy
        // the whole record each time. Upgrading here means that an old file is stored as version
        // 2.
        const auto profile = std::make_shared<Json>(upgradeProfile(*file->profile));
        QString question = QStringLiteral("Nome do perfil importado (por exemplo, a sala):");
        for (const QString &information : {importInformation(*file->origin), repairsText(file->repairs)})
            if (!information.isEmpty())
                question += QStringLiteral("\n\n") + information;
        // Copied out of `file` and `picked`, which are local to this callback and may be gone when
        // the name is answered.
        const QStringList repairs = file->repairs;
        const QString fileName = (*picked)->name;
        // The last step of every successful import. It does not check the name, so callers must
        // pass one that is free or has just been freed.
        const auto store = [this, profile, repairs, fileName](const QString &name) {
            m_profiles.storeProfile(name, *profile);
            m_profiles.loadProfile(name);
            if (repairs.isEmpty()) {
                m_asks.status(QStringLiteral("Perfil importado: ") + name);
            } else {
                m_asks.status(QStringLiteral("Perfil importado: %1 (com valores corrigidos)").arg(name));
                if (m_asks.logWarning)
                    m_asks.logWarning(QStringLiteral("Perfil %1 importado de %2 com valores corrigidos: %3")
                                          .arg(quoted(name), fileName, repairs.join(QStringLiteral("; "))));
            }
            finish();
        };
        // Goes through askProfileName, so the second name is checked against a fresh list of
        // stored names. If that one is taken too, the import ends without storing anything.
        const auto otherName = [this, store](const QString &answer) {
            askProfileName(QStringLiteral("Nome do perfil importado:"), answer + QStringLiteral(" (importado)"),
                           QString(), [this, store](std::optional<QString> name) {
                               if (name)
                                   store(*name);
                               else
                                   finish();
                           });
        };
        m_asks.prompt(question, importProposal(*file, (*picked)->name),
                      [this, store, otherName](std::optional<QString> typed) {
                          const QString answer = typed ? collapsedName(*typed) : QString();
                          if (answer.isEmpty())
                              return finish();
                          const QString taken = takenName(answer, m_profiles.storedNames());
                          if (taken.isEmpty())
                              return store(answer);
                          // The built-in profile cannot be replaced, so the choice is skipped and
                          // another name is asked for straight away.
                          if (taken == builtInProfileName)
                              return otherName(answer);
                          m_asks.choose(QStringLiteral("Já há um perfil %1.").arg(quoted(taken)),
                                        {QStringLiteral("Importar com outro nome"),
                                         QStringLiteral("Substituir ") + quoted(taken)},
                                        [this, store, otherName, answer, taken](int chosen) {
                                            // The numbers follow the order of the two buttons
                                            // above, and any other value cancels. With "Sala"
                                            // taken, 0 asks again and proposes "Sala (importado)",
                                            // while 1 removes the old record and stores the new
                                            // one under the name takenName returned, not the one
                                            // typed.
                                            if (chosen == 1) {
                                                m_profiles.removeProfile(taken);
                                                store(taken);
                                            } else if (chosen == 0) {
                                                otherName(answer);
                                            } else {
                                                finish();
                                            }
                                        });
                      });
    });
}

QStringList profileListNames(const QStringList &stored)
{
    QStringList names = stored;
    // Portuguese order puts accented letters beside their plain ones: "Teatro", "Átrio", "Sala"
    // are listed as "Átrio", "Sala", "Teatro".
    QCollator collator{QLocale(QLocale::Portuguese, QLocale::Portugal)};
    std::sort(names.begin(), names.end(), collator);
    // Added after the sort so that it stays on top. `stored` must not contain it, or it would be
    // listed twice.
    names.prepend(builtInProfileName);
    return names;
}

bool profileMenuEnabled(int profiles, bool presenting, bool testMode)
{
    // With a single profile there is nothing to choose. During a presentation the menu is locked
    // unless test mode is on: 3 profiles while presenting give false, and true in test mode.
    return profiles > 1 && (!presenting || testMode);
}

} // namespace ombrel::presentation
