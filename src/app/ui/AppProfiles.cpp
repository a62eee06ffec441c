/*
 * Starts the projection profiles with callbacks into the settings, the status message and the
 * dialogs, and keeps a label showing the active one. The callbacks hold those three by reference,
 * so they must outlive the returned object, which belongs to `parent`.
 */
#include "app/ui/AppProfiles.h"

#include "app/StatusMessage.h"
#include "app/settings/Settings.h"
#include "app/widgets/Dialogs.h"
#include "presentation/Profiles.h"

#include <QLabel>

namespace ombrel::app {

presentation::Profiles *startProfiles(Settings &settings, StatusMessage &status, Dialogs &dialogs,
                                      QObject *parent)
{
    presentation::ProfileHost host{
        [&settings]() -> Json & { return settings.editableRecord(); },
        [&settings] { settings.save(); },
        [&status](const QString &message) { status.show(message); },
        [&dialogs, parent](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
            // Each button's index travels as the key of its choice: of two buttons the second has
            // key "1" and answers 1. Closing without a choice answers -1.
            std::vector<ChoiceEntry> entries;
            for (int i = 0; i < buttons.size(); ++i)
                entries.push_back({buttons[i], QString::number(i)});
            dialogs.choice(message, entries).then(parent, [answer = std::move(answer)](std::optional<QString> chosen) {
                answer(chosen ? chosen->toInt() : -1);
            });
        }};
    auto *profiles = new presentation::Profiles(std::move(host), parent);
    profiles->start();
    return profiles;
}

void followProfileLabel(QLabel &label, presentation::Profiles &profiles)
{
    label.setObjectName(QStringLiteral("sProf"));
    label.setTextFormat(Qt::PlainText);
    label.setToolTip(QStringLiteral("Perfil da projeção ativo: os avisos de linhas a mais e de linhas compridas "
                                    "medem-se na área e na letra dele (muda-se em Projeção → Perfil da projeção)"));
    // The text is set once by hand because the signal brings only later changes.
    label.setText(profiles.statusLabel());
    QObject::connect(&profiles, &presentation::Profiles::statusLabelChanged, &label, &QLabel::setText);
}

} // namespace ombrel::app
