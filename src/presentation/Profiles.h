#pragma once
// The projection profiles of the application: the stored profiles and the
// active one in the settings record, the working profile being edited (its
// six working keys) and the projection state every surface draws from.
#include "services/Json.h"
#include "presentation/ProjectionState.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace ombrel::presentation {

// What the application lends the profiles: its settings record, the writing
// of it, the status message and the choice dialog.
struct ProfileHost {
    std::function<Json &()> settings;
    std::function<void()> writeSettings;
    std::function<void(const QString &message)> status;
    // Answers the index of the chosen button, or -1 when the dialog is cancelled.
    std::function<void(const QString &message, const QStringList &buttons,
                       std::function<void(int)> answer)>
        choose;
};

class Profiles : public QObject {
    Q_OBJECT
public:
    static constexpr int fitDelayMs = 250;

    explicit Profiles(ProfileHost host, QObject *parent = nullptr);

    // At start, after the settings migration: the working profile from the
    // stored active profile, then the projection state from the working keys.
    void start();

    QString activeName() const;
    QStringList storedNames() const;
    bool isStored(const QString &name) const;
    // The stored record, a fresh default record for "Predefinição", or nothing.
    std::optional<Json> profileByName(const QString &name) const;

    void loadProfile(const QString &name);
    // Stores `record` (completed) under `name`, replacing a stored one of
    // that name; the settings record is written.
    void storeProfile(const QString &name, const Json &record);
    // Removes a stored profile; the settings record is written.
    void removeProfile(const QString &name);
    // The active stored profile takes `name` in its place in the list; the
    // working values are kept.
    void renameActive(const QString &name);
    void saveProfile();
    void revertProfile();
    bool profileChanged() const;
    // Answers true when the caller may go on (after saving or dropping the changes).
    void confirmProfileChanges(std::function<void(bool)> done);
    Json snapshotWorkingProfile() const;

    const ProjectionState &projectionState() const { return m_state; }
    // The configuration panel's edits: the working keys stored and the
    // projection state following them.
    void setWorkingArea(const Area &area);
    void setWorkingLook(const Look &look);
    void setWorkingLetter(const SurtitleLetter &letter);
    void setWorkingOutline(const Outline &outline);
    // How a second language stacked below the first is drawn.
    void setWorkingSecond(const SecondLook &second);
    // `area` and `look` are merged field by field; `debug`, `test`, `grid` and
    // `outline` replaced when present.
    void updateProjectionState(const Json &partial);
    // Debug contours and test grid off, as after a presentation.
    void endPresentation();

    // The current surtitle letter, from the working keys.
    SurtitleLetter letter() const;
    // The area being measured against: the working area completed with defaults.
    Area workingArea() const;

    // "Perfil: {name}", for the editor's status bar.
    QString statusLabel() const;

    // Writes the settings record after any change of a profile, of the active
    // name or of a working value, and tells the parts that follow profiles.
    void writeSettings();
    // The carried or system fonts changed: measurements made before are wrong.
    void fontsLoaded();

Q_SIGNALS:
    void projectionStateChanged();
    void letterChanged();
    // A profile became active: the console shows its name and redraws.
    void profileLoaded(const QString &name);
    // After saving: the configuration panel's unsaved-changes buttons follow.
    void profileSaved(const QString &name);
    void profileMenuChanged();
    // The active profile took another name; its values did not change.
    void profileRenamed(const QString &name);
    void statusLabelChanged(const QString &label);
    // The area, letter family or weight changed (250 ms after the change):
    // warnings must be measured again.
    void fitChanged();

private:
    Json &settings() const { return m_host.settings(); }
    void checkFit();

    ProfileHost m_host;
    ProjectionState m_state;
    QTimer m_fitTimer;
    std::optional<std::tuple<Area, QStringList, int>> m_measuredFor;
};

} // namespace ombrel::presentation
