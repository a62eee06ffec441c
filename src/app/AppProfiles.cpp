/*
 * Joins the projection profiles to the application through callbacks, so that they reach the
 * settings record, the status message and the choice dialog without knowing those classes.
 */
#include "app/AppProfiles.h"

#include "services/StatusMessage.h"
#include "services/settings/Settings.h"
#include "app/DialogAnswers.h"
#include "presentation/Profiles.h"

#include <QLabel>

namespace ombrel::app {

// The host's callbacks hold settings, status and dialogs by reference, so these must outlive the
// returned object, which belongs to parent.
presentation::Profiles *startProfiles(Settings &settings, StatusMessage &status, Dialogs &dialogs,
                                      QObject *parent)
{
    // The written return type keeps this a reference: without it the lambda would return a copy,
    // and edits would miss the record.
    presentation::ProfileHost host{
        [&settings]() -> Json & { return settings.editableRecord(); },
        [&settings] { settings.save(); },
        [&status](const QString &message) { status.show(message); },
        indexChoice(dialogs, parent)};
    auto *profiles = new presentation::Profiles(std::move(host), parent);
    profiles->start();
    return profiles;
}

void followProfileLabel(QLabel &label, presentation::Profiles &profiles)
{
    label.setObjectName(QStringLiteral("sProf"));
    // Plain text keeps a label containing markup characters from being rendered as rich text.
    label.setTextFormat(Qt::PlainText);
    label.setToolTip(QStringLiteral("Perfil da projeção ativo: os avisos de linhas a mais e de linhas compridas "
                                    "medem-se na área e na letra dele (muda-se em Projeção → Perfil da projeção)"));
    // The signal reports only later changes, so the present text is set by hand.
    label.setText(profiles.statusLabel());
    QObject::connect(&profiles, &presentation::Profiles::statusLabelChanged, &label, &QLabel::setText);
}

} // namespace ombrel::app
